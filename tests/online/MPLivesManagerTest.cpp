/*
 * Checks the countdown that gives lives back to a player who has none, with each moment passed in
 * as a value so that no test waits. Init decides from the lives, the stored counter and the stored
 * pause time whether a countdown runs and from where; StartCounter and one Tick per second then
 * run it down to a refill. A pause writes the counter and the time to the store, and the next Init
 * takes off the time that passed between. Most tests use a store in memory; the restart test goes
 * through a preference file.
 */
#include "online/MPLivesManager.h"

#include "online/PrefsLivesStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace online {
namespace {

using namespace std::chrono_literals;
using Clock = MPLivesManager::Clock;

// Keeps the two stored values in public fields, so a test can set up what an earlier run left
// behind and read what the manager wrote.
class MemoryStore : public LivesStore {
public:
    float counter() const override { return counter_; }
    void set_counter(float seconds) override { counter_ = seconds; }
    std::string exit_time() const override { return exit_; }
    void set_exit_time(const std::string& text) override { exit_ = text; }

    float counter_ = 0.0F;
    std::string exit_;
};

const Clock::time_point noon = Clock::from_time_t(1'798'372'800); // 2026-12-27 12:00:00 UTC

// Ticks the countdown until it refills; the seconds it took, or -1 after `limit`.
int seconds_to_refill(MPLivesManager& lives, int limit) {
    // The countdown is started here, so callers only need Init before it. The limit ends the loop
    // if no refill comes.
    lives.StartCounter();
    for (int second = 1; second <= limit; ++second) {
        if (lives.Tick()) {
            return second;
        }
    }
    return -1;
}

TEST(MPLivesManager, FullCountdownRefillsFiveAfterTimerPlusOneSeconds) {
    MemoryStore store;
    MPLivesManager lives(store, 3.0F);
    // The store starts with a counter of 0 and no pause time, which gives a full countdown,
    // written to the store at once.
    ASSERT_TRUE(lives.Init(0, noon));
    EXPECT_EQ(lives.lifeState(), LifeState::inRestore);
    EXPECT_FLOAT_EQ(store.counter_, 3.0F);

    lives.StartCounter();
    // From 3 the ticks leave 2, 1 and 0, and reaching 0 does not refill yet: the tick after it
    // does. A timer of n seconds so takes n + 1 ticks.
    for (float left : {2.0F, 1.0F, 0.0F}) {
        EXPECT_FALSE(lives.Tick());
        EXPECT_FLOAT_EQ(store.counter_, left); // kept every second
    }
    EXPECT_TRUE(lives.Tick()); // the fourth second
    EXPECT_EQ(lives.lifeState(), LifeState::none);
    EXPECT_FLOAT_EQ(store.counter_, 0.0F);
    EXPECT_EQ(lives.Lives(), 5);
    EXPECT_FALSE(lives.Tick()); // ended: counts no more
}

TEST(MPLivesManager, NoCountdownWhilePlayerHasLives) {
    MemoryStore store;
    store.counter_ = 100.0F;
    MPLivesManager lives(store, 600.0F);
    EXPECT_FALSE(lives.Init(3, noon));
    EXPECT_FALSE(lives.counting());
    // Init leaves the stored counter alone when it starts no countdown.
    EXPECT_FLOAT_EQ(store.counter_, 100.0F);
}

TEST(MPLivesManager, LosingTheLastLifeStartsTheCountdownAndZeroStaysZero) {
    MemoryStore store;
    MPLivesManager lives(store, 600.0F);
    int record = 1;
    // The record is passed by reference and changed in place. The second call finds it at 0 and
    // must not take it below.
    lives.RemoveLife(record, noon);
    EXPECT_EQ(record, 0);
    EXPECT_TRUE(lives.counting());
    lives.RemoveLife(record, noon);
    EXPECT_EQ(record, 0);
}

TEST(MPLivesManager, ResumeTakesOffTheTimeSinceThePause) {
    MemoryStore store;
    store.counter_ = 600.0F;
    store.exit_ = MPLivesManager::FormatExitTime(noon);
    MPLivesManager lives(store, 600.0F);
    // 600 s stored less the 240 s since the pause leaves 360. The state is Restored here, against
    // inRestore for a countdown that starts afresh.
    ASSERT_TRUE(lives.Init(0, noon + 4min));
    EXPECT_EQ(lives.lifeState(), LifeState::Restored);
    EXPECT_FLOAT_EQ(lives.currentTimer(), 360.0F);
}

TEST(MPLivesManager, PauseLongerThanTheCountdownRefillsAfterOneSecond) {
    MemoryStore store;
    store.counter_ = 60.0F;
    store.exit_ = MPLivesManager::FormatExitTime(noon);
    MPLivesManager lives(store, 600.0F);
    // 60 s less an hour is far below zero, yet Init still reports a countdown: the refill comes
    // from the first tick, not from Init itself.
    ASSERT_TRUE(lives.Init(0, noon + 1h));
    EXPECT_EQ(seconds_to_refill(lives, 10), 1);
}

TEST(MPLivesManager, StoredPauseTimesThatAreOddOrMissing) {
    // The stored counter is 300 in every case and only the pause time differs. For the time in the
    // future, taking off minus 3600 s would give 3900, which is held to the full 600.
    struct Case {
        const char* what;
        std::string exit_time;
        bool counts;
        float timer;
    };
    const std::vector<Case> cases = {
        {"unreadable: no countdown", "yesterday", false, 0.0F},
        {"trailing text is unreadable", MPLivesManager::FormatExitTime(noon) + "x", false, 0.0F},
        // No pause recorded (the app ended without one): the counter runs on from where it was.
        {"none", "", true, 300.0F},
        // The clock went back: never more than a full countdown.
        {"in the future", MPLivesManager::FormatExitTime(noon + 1h), true, 600.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStore store;
        store.counter_ = 300.0F;
        store.exit_ = c.exit_time;
        MPLivesManager lives(store, 600.0F);
        EXPECT_EQ(lives.Init(0, noon), c.counts);
        EXPECT_EQ(lives.counting(), c.counts);
        EXPECT_FLOAT_EQ(lives.currentTimer(), c.timer);
    }
}

TEST(MPLivesManager, PauseKeepsCounterAndTimeAndAsksForANotification) {
    MemoryStore store;
    MPLivesManager lives(store, 600.0F);
    // The pause time is written even when there is no countdown; only the returned delay for the
    // notification is missing.
    EXPECT_EQ(lives.OnApplicationPause(noon), std::nullopt); // nothing counts down
    EXPECT_EQ(MPLivesManager::ParseExitTime(store.exit_), noon);

    lives.Init(0, noon);
    lives.StartCounter();
    // No tick has run, yet the pause keeps 599 and not 600, and the value returned equals the
    // value stored.
    EXPECT_EQ(lives.OnApplicationPause(noon + 1s), std::optional(599.0F));
    EXPECT_FLOAT_EQ(store.counter_, 599.0F);
}

// A countdown started with no panel to tick it (the last life lost in a match) is kept as
// stored: a pause later does not stamp the unmoved counter with its own time.
TEST(MPLivesManager, ACountdownKeptOnlyInTheStoreIsNotStretchedByAPause) {
    MemoryStore store;
    MPLivesManager lives(store, 600.0F);
    ASSERT_TRUE(lives.Init(0, noon));
    store.exit_ = MPLivesManager::FormatExitTime(noon);
    lives.KeepStoredOnly();
    // The returned delay allows for the 100 s gone, but the store keeps 600 together with the
    // earlier time. Had the pause written its own time beside the 600, the next Init would find no
    // time passed and start from 600 instead of 500.
    EXPECT_EQ(lives.OnApplicationPause(noon + 100s), std::optional(500.0F));
    EXPECT_FLOAT_EQ(store.counter_, 600.0F);

    MPLivesManager next(store, 600.0F);
    ASSERT_TRUE(next.Init(0, noon + 100s));
    EXPECT_FLOAT_EQ(next.currentTimer(), 500.0F);
}

TEST(MPLivesManager, VideoLifeEndsTheCountdown) {
    MemoryStore store;
    MPLivesManager lives(store, 600.0F);
    lives.Init(0, noon);
    lives.StartCounter();
    lives.LifeFromVideo();
    EXPECT_FALSE(lives.counting());
    EXPECT_FLOAT_EQ(lives.currentTimer(), 0.0F);
    EXPECT_FLOAT_EQ(store.counter_, 0.0F);
    // A video gives one life, not the five of a refill, and the stored counter is cleared so that
    // a later Init has no old countdown to resume.
    EXPECT_EQ(lives.Lives(), 1);
}

TEST(MPLivesManager, LivesBelowZeroRefillToFive) {
    MemoryStore store;
    MPLivesManager lives(store, 1.0F);
    lives.Init(-1, noon);
    // A timer of 1 s refills on the second tick. The refill sets the lives to five; adding five to
    // -1 would give 4.
    EXPECT_EQ(seconds_to_refill(lives, 5), 2);
    EXPECT_EQ(lives.Lives(), 5);
}

// Quitting is a pause; the next run starts with nothing in memory and the preference file only.
TEST(MPLivesManager, CountdownSurvivesARestart) {
    // The process id in the name keeps test processes that run at the same time off each other's
    // file, and removing it first drops what an earlier run may have left.
    const auto file = std::filesystem::temp_directory_path() /
                      ("quorvel-lives-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    {
        // The inner scope ends the first run's manager, store and preferences before the second
        // run reads the file, so only what was saved can carry over.
        engine::PreferenceStore prefs(file);
        PrefsLivesStore store(prefs);
        MPLivesManager lives(store, 600.0F);
        lives.Init(0, noon);
        lives.StartCounter();
        for (int i = 0; i < 100; ++i) {
            lives.Tick();
        }
        lives.OnApplicationPause(noon + 100s);
        ASSERT_TRUE(prefs.save());
    }
    engine::PreferenceStore prefs(file);
    PrefsLivesStore store(prefs);
    // A hundred ticks take 600 to 500, and the pause during a running countdown keeps one second
    // less, 499. Two minutes away then leave 379.
    EXPECT_FLOAT_EQ(prefs.get_float("LivesCounter"), 499.0F);
    EXPECT_FALSE(prefs.get_string("ExitGameTime").empty());
    MPLivesManager lives(store, 600.0F);
    ASSERT_TRUE(lives.Init(0, noon + 100s + 2min));
    EXPECT_FLOAT_EQ(lives.currentTimer(), 379.0F);
    std::filesystem::remove(file);
}

TEST(MPLivesManager, TimerCounterShowsWholeMinutesAndSeconds) {
    // The seconds are made whole before they are split: 59.6 becomes 60 and shows as 01:00, not
    // 00:60. Values below zero show as 00:00, and the minutes may grow past two digits.
    for (auto [seconds, text] : {std::pair{125.0F, "02:05"},
                                 {0.0F, "00:00"},
                                 {600.0F, "10:00"},
                                 {59.6F, "01:00"},
                                 {-1.0F, "00:00"},
                                 {6000.0F, "100:00"}}) {
        EXPECT_EQ(MPLivesManager::TimerCounter(seconds), text) << seconds;
    }
}

} // namespace
} // namespace online

#include "match/Game_Statistic.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/services/Services.h"
#include "services/Play_Game_Services.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the first analytics service's events.
struct EventLog : services::Analytics {
    std::vector<std::string> events;
    void log_event(const std::string& name, const std::string& parameter,
                   const services::EventValue& value) override {
        std::string text = name;
        // Only text values are added to the entry; for any other type the event's name alone is
        // kept.
        if (auto* s = std::get_if<std::string>(&value)) {
            text += " " + parameter + "=" + *s;
        }
        events.push_back(text);
    }
    void set_current_screen(const std::string&, const std::string&) override {}
    void set_collection_enabled(bool) override {}
};

// A data folder that outlives single runs of the game, and a clock for the day of the year.
class StatisticsTest : public ::testing::Test {
protected:
    StatisticsTest() {
        dir_ = quorvel_test::fresh_data_folder("stats");
        services::Services::analytics().attach(events_);
        // The hook reads today_ at each call, so start_on() can move the date without installing
        // it again.
        match::Game_Statistic::day_of_year = [this] { return today_; };
    }
    ~StatisticsTest() override {
        services::Services::analytics().detach(events_);
        // The hook is static and captures this fixture, so it must be cleared before the fixture
        // goes away.
        match::Game_Statistic::day_of_year = nullptr;
        std::filesystem::remove_all(dir_);
    }

    // One start of the game on `day`: the statistics wake, `play` runs, the counters are saved.
    template <class F>
    void start_on(int day, F&& play) {
        // The day has to be set before the statistics are fetched, because they work out the
        // streak from it when they wake.
        today_ = day;
        engine::EngineOptions options;
        options.data_dir = dir_;
        // Local to this call, so every start gets its own engine, and the saving below happens
        // while it still exists.
        engine::Engine engine(options);
        auto* stats = match::Game_Statistic::Instance();
        play(*stats);
        stats->save_all_statistic();
    }

    std::filesystem::path dir_;
    int today_ = 1;
    std::shared_ptr<EventLog> events_ = std::make_shared<EventLog>();
};

TEST_F(StatisticsTest, DailyStreakGrowsOnTheNextDayAndRestartsAcrossTheYearEnd) {
    // Starts at -1, so that the final 0 must come from the statistics. The callback copies the
    // value out because the engine is gone when start_on() returns.
    int streak = -1;
    auto read = [&](match::Game_Statistic& s) { streak = s.number_play_days_in_the_row; };
    start_on(100, read);
    start_on(101, read);
    EXPECT_EQ(streak, 1);
    start_on(101, read); // a second start on the same day
    EXPECT_EQ(streak, 1);
    start_on(102, read);
    EXPECT_EQ(streak, 2);
    start_on(365, read);
    start_on(1, read); // a new year: day 1 is not the day after 365 by this count
    EXPECT_EQ(streak, 0);
}

// A count that passed a threshold between two checks (15 matches played, a streak of 4)
// still unlocks its achievement, in table order; each is reported once, across restarts.
TEST_F(StatisticsTest, AchievementsUnlockOnceTheirThresholdsAreReachedInTableOrder) {
    game_services::Play_Game_Services::isLogin = true;
    start_on(50, [](match::Game_Statistic& s) {
        s.number_all_played_rounds = 15;
        s.number_win_rounds_in_the_row = 4;
        s.check_achivements();
    });
    EXPECT_EQ(events_->events,
              (std::vector<std::string>{"level_up AchivementsName=Play10Rounds",
                                        "level_up AchivementsName=Win3RoundsInTheRow"}));
    events_->events.clear();
    start_on(50, [this](match::Game_Statistic& s) {
        EXPECT_EQ(s.number_all_played_rounds, 15); // saved by the check
        s.number_win_rounds_in_the_row = 0;
        s.check_achivements();
        EXPECT_TRUE(events_->events.empty());
        s.number_all_played_rounds = 20;
        s.check_achivements();
    });
    game_services::Play_Game_Services::isLogin = false;
    EXPECT_EQ(events_->events, (std::vector<std::string>{"level_up AchivementsName=Play20Rounds"}));
}

// Records what reaches the game services.
struct GameServicesLog : services::GameServices {
    std::vector<std::string> calls;
    void sign_in(PlayerCallback) override {}
    void sign_out() override {}
    std::optional<services::GamesPlayer> local_player() const override { return std::nullopt; }
    void update_profile(const std::string&, const std::string&, PlayerCallback) override {}
    void request_server_auth_code(CodeCallback) override {}
    // The completion callback is dropped, so callers get no answer; only the call itself is
    // recorded.
    void unlock_achievement(const std::string& id, DoneCallback) override {
        calls.push_back("unlock " + id);
    }
    void submit_score(const std::string& id, std::int64_t score, DoneCallback) override {
        calls.push_back("score " + id + " " + std::to_string(score));
    }
    void load_scores(const std::string&, int, int, services::LeaderboardTimeSpan,
                     services::LeaderboardCollection, ScoresCallback) override {}
    void load_player_centered_scores(const std::string&, int, services::LeaderboardTimeSpan,
                                     services::LeaderboardCollection, CenteredCallback) override {}
    void load_achievements(AchievementsCallback) override {}
    void load_profiles(const std::vector<std::string>&, ProfilesCallback) override {}
};

TEST_F(StatisticsTest, ReportsReachTheGameServicesOnlyWhileSignedIn) {
    auto backend = std::make_shared<GameServicesLog>();
    services::Services::set_game_services(backend);
    start_on(7, [](match::Game_Statistic& s) {
        s.number_all_played_rounds = 10;
        s.check_achivements();
    });
    EXPECT_TRUE(backend->calls.empty());

    // The first run saved 10 played rounds while signed out. This run loads them, so its check
    // meets the threshold again and the unlock is now reported without setting the counter.
    game_services::Play_Game_Services::isLogin = true;
    start_on(7, [](match::Game_Statistic& s) {
        s.number_3x3_win = 4;
        s.check_achivements();
    });
    // Both globals are put back before the assertions, since a failing ASSERT_GE leaves the test
    // at once and would carry them into later tests.
    game_services::Play_Game_Services::isLogin = false;
    services::Services::set_game_services(nullptr);
    // The achievement, then the five win leaderboards of each save (the check's and the end's).
    ASSERT_GE(backend->calls.size(), 6U);
    EXPECT_EQ(backend->calls[0], "unlock achievement.Play10Rounds");
    // Index 0 is the unlock and index 1 another leaderboard, so this is the second score of the
    // check's own save.
    EXPECT_EQ(backend->calls[2], "score leaderboard.number_3x3_win 4");
}

} // namespace

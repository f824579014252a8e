#pragma once

#include "online/LifeState.h"
#include "online/LivesStore.h"

#include <chrono>
#include <optional>
#include <string>

namespace online {

// The rules of online lives: a lost match costs one, and with none left a countdown of
// TimerPerLife seconds refills five at once. The countdown is kept in a LivesStore each second
// and at every pause, and a later start of the lives panel resumes it, taking off the time
// that passed since the last pause; so it survives a restart.
//
// The lives panel drives it: Init when the panel starts, StartCounter and then Tick once a
// second of game time while counting() holds, OnApplicationPause on the switch to the
// background. Time is passed in, never read here, so tests step it by hand.
class MPLivesManager {
public:
    using Clock = std::chrono::system_clock;

    static constexpr int LivesPerRefill = 5;
    // A full countdown: ten minutes.
    static constexpr float DefaultTimerPerLife = 600.0F;

    MPLivesManager(LivesStore& store, float timerPerLife = DefaultTimerPerLife);

    LifeState lifeState() const { return lifeState_; }
    float currentTimer() const { return currentTimer_; }
    float TimerPerLife() const { return timerPerLife_; }
    // The player's lives as the countdown last saw them.
    int Lives() const { return lives_; }
    bool counting() const { return lifeState_ != LifeState::none; }

    // Logs the stored counter; once per app run.
    void OnAppStart() const;
    // Every start of the lives panel forgets the running countdown, so the stored one is read.
    void OnPanelStart() { lifeState_ = LifeState::none; }

    // Starts (or resumes from the store) a countdown when the player has no lives left.
    // True when a countdown runs afterwards.
    bool Init(int playerLives, Clock::time_point now);
    // Resumes the stored counter less the time since the last pause. False, with no countdown,
    // when the stored pause time cannot be read.
    bool SetTimeAfterBackToTheGame(Clock::time_point now);
    // Counts down the time the game's server says is left until it refills (its own clock's,
    // never this device's), instead of what this device kept. Nothing while one runs.
    void FollowServer(int playerLives, float secondsLeft);
    // The server gave lives while a countdown ran: it ends.
    void EndCountdown();

    // The first second of the countdown routine begins.
    void StartCounter();
    // One second of game time has passed. True when it refilled the lives: the caller then
    // sets the player's lives to Refilled(lives) and the countdown has ended.
    bool Tick();
    static int Refilled(int lives);

    // The guarded loss of a life: one less when there is one, and a countdown from zero.
    void RemoveLife(int& lives, Clock::time_point now);
    // A life earned by a video ends the countdown; the caller adds the life.
    void LifeFromVideo();
    // A countdown started while no panel is shown to count it (a match just lost): it lives
    // in the store alone, and the panel's next start resumes it less the time that passed.
    void KeepStoredOnly();
    // The panel closed: keep the counter where it is.
    void OnCloseLivesPanel();
    // The app went to the background: keep the counter and the time. Returns the seconds until
    // the refill when a notification should announce it.
    std::optional<float> OnApplicationPause(Clock::time_point now);

    // Replaces every notification this game scheduled with the refill's, `afterSec` seconds
    // from `now`, on the lives channel. Nothing (with a log line) while no notification
    // service is wired.
    static void SetAndroidNotification(float afterSec, Clock::time_point now);
    // The notification channel of lives, a build setting.
    static constexpr const char* NotificationChannelId = "quorvel_lives";

    // "mm:ss" of a countdown, whole seconds, never below zero: 125 gives "02:05".
    static std::string TimerCounter(float seconds);
    // The pause time as it is stored ("2026-12-24 05:30:00", UTC), and back.
    static std::string FormatExitTime(Clock::time_point time);
    static std::optional<Clock::time_point> ParseExitTime(const std::string& text);

private:
    std::optional<float> kept_remaining(Clock::time_point now) const;
    void BeginSecond() { currentTimer_ -= 1.0F; }

    LivesStore& store_;
    float timerPerLife_;
    LifeState lifeState_ = LifeState::none;
    float currentTimer_ = 0.0F;
    int lives_ = 0;
};

} // namespace online

#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace online {

// The out-of-lives panel: how many lives the player has, the countdown to the refill of five
// while there are none, a life for a rewarded video, and the ways back. It drives the run's
// countdown (MPLivesKeeper::lives()) a second of game time at a time while it is shown.
//
// While a countdown runs, the lives label reads "New lives in: mm:ss"; otherwise it shows the
// lives ("5 LIVES").
class LivesPanelManager final : public engine::Component {
public:
    engine::Text* couterLabel = nullptr;
    // Seconds of a full countdown.
    float TimerPerLife = 600.0F;
    // The player's lives when the countdown was started or resumed.
    int Lives = 0;
    engine::Text* ButtonLabel = nullptr;
    engine::Button* OneLifeButton = nullptr;
    engine::Button* btnIWanWait = nullptr;
    // The panel's title and its close button's label follow the lives: out of them and back,
    // or ready and play.
    engine::Text* TitleLabel = nullptr;
    engine::Text* CloseLabel = nullptr;
    // The screen shown again when the panel closes with lives left.
    engine::GameObject* UIParent = nullptr;
    // The screen's way back: leaves the room, or goes to the menu outside one.
    std::function<void()> BackAction;
    // What closing with lives left leads to, after the screen is shown again.
    std::function<void()> OnClosedWithLives;

    void start() override;
    void update() override;
    void on_destroy() override;

    void Init();
    void RefreshPlayerLifes(const std::string& counter);
    // The guarded loss of a life: one less when there is one, and the countdown from zero.
    void RemoveLife();
    static std::string TimerCounter(float seconds);
    void AdButton();
    void CloseLivesPanel();
    void OnCloseLivesPanel();
    void IWantWaitButton();
    static void EnableUi(engine::GameObject* panel);
    static void DisableUi(engine::GameObject* panel);

private:
    engine::Routine CountDown();
    void refilled();
    void take_video_life();
    void video_life_given();
    void check_zero_lives_event();
    void show_countdown(bool shown);
    // The server's record was read: its lives stand over the countdown of this device.
    void follow_server_record();

    bool video_asked_ = false;
    bool redeeming_ = false;
    int record_token_ = 0;
};

} // namespace online

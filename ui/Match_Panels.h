#pragma once

#include "platform/engine/Component.h"
#include "ui/Listening.h"

namespace engine {
class GameObject;
}
namespace match {
class Game_Engine;
}

namespace ui {

// The panels of the single-device match screen, shown and hidden as the match controller's
// events say: the rules panel at the start, the end card once the result is shown (with NEXT
// LEVEL after a won level), the wait for a rewarded video and its "no video" notice, and the
// way the screen opens its skin list and settings. The controller decides when; this view
// writes the widgets.
class Match_Panels : public engine::Component {
public:
    // Wired by the scene builder.
    match::Game_Engine* GE = nullptr;
    engine::GameObject* game_ui = nullptr;
    engine::GameObject* top_menu_ui = nullptr;
    engine::GameObject* selector_ui = nullptr;
    engine::GameObject* win_ui = nullptr;
    engine::GameObject* lose_ui = nullptr;
    engine::GameObject* draw_ui = nullptr;
    engine::GameObject* skin_unlocked_ui = nullptr;
    engine::GameObject* skins_ui = nullptr;
    engine::GameObject* settings_ui = nullptr;
    engine::GameObject* info_ui = nullptr;
    engine::GameObject* reward_ui = nullptr;
    // "No video right now": a video was asked for and none is loaded or on its way.
    engine::GameObject* no_video_ui = nullptr;

    void start() override;
    void on_destroy() override;

private:
    void on_match_ended();
    void on_result_shown();
    void on_end_card_left();
    void on_reward_wait_changed();
    void on_no_video();

    Listening listening_;
};

} // namespace ui

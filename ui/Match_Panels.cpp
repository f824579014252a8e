#include "ui/Match_Panels.h"

#include "match/Game_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Camera.h"
#include "platform/engine/widgets/Panel.h"
#include "platform/engine/widgets/ParticleSystem.h"

#include <string>

namespace ui {

using engine::GameObject;

namespace {

void show_end_panel(GameObject* panel, const std::string& animation_state) {
    engine::show_panel(panel);
    if (!panel) {
        return;
    }
    if (auto* animator = panel->get_component<engine::Animator>()) {
        animator->play(animation_state);
    }
}

} // namespace

void Match_Panels::start() {
    if (!GE) {
        return;
    }
    // The rules panel shows only when the win length differs from the last match's.
    if (!GE->settings.new_win_length && info_ui) {
        info_ui->rect().scale = {0.0F, 0.0F};
    }
    listening_.listen(GE->match_ended, [this] { on_match_ended(); });
    listening_.listen(GE->result_shown, [this] { on_result_shown(); });
    listening_.listen(GE->end_card_left, [this] { on_end_card_left(); });
    listening_.listen(GE->reward_wait_changed, [this] { on_reward_wait_changed(); });
    listening_.listen(GE->no_video, [this] { on_no_video(); });
}

void Match_Panels::on_destroy() {
    listening_.stop();
}

// A line brightens the screen for the end card.
void Match_Panels::on_match_ended() {
    if (GE->rules.state == "draw") {
        return;
    }
    if (auto* camera = engine::SceneManager::find_object_of_type<engine::Camera>()) {
        camera->allow_hdr = true;
    }
}

void Match_Panels::on_result_shown() {
    const std::string& state = GE->rules.state;
    if (state == "win") {
        // NEXT LEVEL is the way on from a won level; any other win has play again alone.
        if (win_ui) {
            win_ui->visit([this](GameObject& o) {
                if (o.name() == "next_level_bt") {
                    o.set_active(GE->settings.adventure);
                }
            });
        }
        show_end_panel(win_ui, "win_animation");
        if (win_ui) {
            if (auto* ps = win_ui->get_component_in_children<engine::ParticleSystem>()) {
                ps->play();
            }
        }
    } else if (state == "lose") {
        show_end_panel(lose_ui, "lose_animation");
    } else {
        show_end_panel(draw_ui, "draw_animation");
    }
    engine::hide_panel(selector_ui); // the final board stays in sight above the card
}

void Match_Panels::on_end_card_left() {
    engine::hide_panel(win_ui);
    engine::hide_panel(lose_ui);
    engine::hide_panel(draw_ui);
}

void Match_Panels::on_reward_wait_changed() {
    if (GE->waiting_for_video()) {
        engine::show_panel(reward_ui);
    } else {
        engine::hide_panel(reward_ui);
    }
}

void Match_Panels::on_no_video() {
    engine::show_panel(no_video_ui);
}

} // namespace ui

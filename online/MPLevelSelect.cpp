/*
 * Runs the choice of board size for online play and builds the panel it is made on. The builder
 * wires four size buttons to ChooseBoard, which records the size in match::GameConstants and,
 * after a delay, loads the connecting scene. Apart from that, enabling and disabling the component
 * add and remove a handler on the remote-configuration event, through which CheckButton sets the
 * online button from a flag in the same GameConstants.
 */
#include "online/MPLevelSelect.h"

#include "match/GameConstants.h"
#include "online/MultiPlayerConnectingScene.h"
#include "online/MultiplayerButton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"

#include <string>

namespace online {

void MPLevelSelect::awake() {
    if (FadeInAnimation && FadeInAnimation->game_object().active_in_hierarchy() &&
        FadeInAnimation->has_clip("start")) {
        FadeInAnimation->play("start");
    }
}

void MPLevelSelect::on_enable() {
    // The component may be enabled again after a choice; were the flag left true, the size buttons
    // would do nothing from then on.
    leaving_ = false;
    // A token of 0 stands for "not subscribed", so a second enable without a disable between adds
    // no second handler.
    if (remote_config_complete && token_ == 0) {
        token_ = remote_config_complete->add([this] { CheckButton(); });
    }
    // Checked at once as well, because an event raised while this was disabled did not reach it.
    CheckButton();
}

void MPLevelSelect::on_disable() {
    // The handler captures this component, so it is taken off here; the token goes back to 0 to
    // let the next on_enable subscribe again.
    if (remote_config_complete && token_ != 0) {
        remote_config_complete->remove(token_);
    }
    token_ = 0;
}

void MPLevelSelect::CheckButton() {
    if (!multiplayer_button) {
        return;
    }
    bool enabled = match::GameConstants::isMultiplayerEnable;
    multiplayer_button->SetActive(enabled);
    engine::Log::info(enabled ? "Button Multi aktywny" : "Button Multi nieaktywny");
    if (!enabled) {
        engine::Log::info(MultiplayerButton::switched_off_text);
    }
}

void MPLevelSelect::ChooseBoard(int size) {
    // The first press wins: a press on 9 during the delay after a press on 3 would otherwise
    // change the stored size and schedule a second scene load.
    if (leaving_) {
        return;
    }
    leaving_ = true;
    match::GameConstants::board_size = size;
    if (FadeInAnimation && FadeInAnimation->game_object().active_in_hierarchy() &&
        FadeInAnimation->has_clip("end")) {
        FadeInAnimation->play("end");
    }
    // The 0.8 s delay outlasts the 0.5 s "end" clip, which leaves the fade time to finish before
    // the scene is replaced.
    engine::Engine::current().schedule(&game_object(), leave_delay, [] {
        MultiPlayerConnectingScene::isFromGame = false;
        engine::SceneManager::load_scene(MultiPlayerConnectingScene::scene_name);
    });
}

namespace {

using engine::GameObject;
using part = ui::skin_look::part;

GameObject* look(GameObject* o, part role) {
    o->add_component<ui::skin_look>().role = role;
    return o;
}

GameObject* size_button(GameObject* panel, const std::string& name, const std::string& text,
                        float y, std::function<void()> action) {
    GameObject* o =
        look(ui::kit::button(panel, name, std::move(action), {0.0F, y}, {600.0F, 140.0F}, text),
             part::button);
    if (auto* label = o->get_component_in_children<engine::Text>(true)) {
        label->font_size = 56.0F;
    }
    return o;
}

} // namespace

MPLevelSelect& build_level_select(GameObject* canvas, std::function<void()> back) {
    GameObject* panel = look(ui::kit::panel(canvas, "mp_level_ui", false), part::screen);
    auto& fade = *panel->get_component<engine::Animation>();
    fade.add_clip("start", 0.5F, engine::ClipEffect::appear);
    fade.add_clip("end", 0.5F, engine::ClipEffect::disappear);
    GameObject* heading =
        look(ui::kit::label(panel, "mp_title", "ONLINE", {0.0F, 700.0F}), part::label);
    heading->rect().size = {1000.0F, 140.0F};
    heading->get_component<engine::Text>()->font_size = 96.0F;

    // The chooser itself stays active with the menu, so the online button follows the remote
    // switch while the panel is closed too.
    auto& select = GameObject::create("MPLevelSelect", canvas)->add_component<MPLevelSelect>();
    select.panel = panel;
    select.FadeInAnimation = &fade;
    auto* s = &select;
    // This list and the slots below run in parallel and must keep the same order: index 2 is size
    // 9 and fills mode9. The heights step by 180, which leaves 40 between buttons 140 high.
    const std::pair<int, float> sizes[] = {{3, 400.0F}, {6, 220.0F}, {9, 40.0F}, {11, -140.0F}};
    engine::Button** slots[] = {&select.mode3, &select.mode6, &select.mode9, &select.mode11};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto size = sizes[i].first;
        const auto y = sizes[i].second;
        std::string n = std::to_string(size);
        // The size is captured by value, since the press comes long after this loop's variable is
        // gone.
        GameObject* b =
            size_button(panel, "mode" + n, n + " x " + n, y, [s, size] { s->ChooseBoard(size); });
        *slots[i] = b->get_component<engine::Button>();
    }
    size_button(panel, "mp_back_bt", "BACK", -600.0F, std::move(back))
        ->set_tag(engine::Input::back_tag);
    return select;
}

} // namespace online

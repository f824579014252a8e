/*
 * Assembles the panel's object tree under the canvas and hands the labels and buttons that change
 * later to LivesPanelManager, which fills them in as lives and time move on. Each helper creates
 * an object through ui::kit and gives it a skin_look role. The returned component sits on the
 * panel object, so it is the panel that keeps it alive, not the caller.
 */
#include "online/LivesPanelManagerBuilder.h"

#include "online/LivesPanelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"

#include <string>

namespace online {

namespace {

using engine::GameObject;
using part = ui::skin_look::part;

// Returns the object it was given, so a creation call can be wrapped in place.
GameObject* look(GameObject* o, part role) {
    o->add_component<ui::skin_look>().role = role;
    return o;
}

engine::Text* text_line(GameObject* parent, const std::string& name, const std::string& text,
                        engine::Vec2 position, float size, part role = part::label) {
    GameObject* o = look(ui::kit::label(parent, name, text, position), role);
    // The box height follows the font: size 80 gives 860 by 192, and size 200 gives 860 by 480.
    o->rect().size = {860.0F, size * 2.4F};
    auto* t = o->get_component<engine::Text>();
    t->font_size = size;
    return t;
}

engine::Button* button(GameObject* parent, const std::string& name, const std::string& label,
                       engine::Vec2 position, std::function<void()> on_click,
                       engine::Vec2 size = {720.0F, 140.0F}) {
    GameObject* o = look(ui::kit::button(parent, name, std::move(on_click), position, size, label),
                         part::button);
    o->get_component_in_children<engine::Text>(true)->font_size = 46.0F;
    return o->get_component<engine::Button>();
}

} // namespace

LivesPanelManager& build_lives_panel(GameObject* canvas) {
    GameObject* panel = look(ui::kit::panel(canvas, "lives_panel", false), part::screen);
    auto& lives = panel->add_component<LivesPanelManager>();
    GameObject* card =
        look(ui::kit::node(panel, "lives_card", {0.0F, 120.0F}, {900.0F, 1180.0F}), part::card);
    card->add_component<engine::Image>();

    lives.TitleLabel = text_line(card, "lives_title", "OUT OF LIVES", {0.0F, 470.0F}, 80.0F);
    text_line(card, "heart_txt", "\u2665", {0.0F, 280.0F}, 200.0F, part::cross);
    lives.ButtonLabel = text_line(card, "lives_info_txt", "", {0.0F, 90.0F}, 56.0F);
    lives.couterLabel = text_line(card, "counter_txt", "", {0.0F, -40.0F}, 96.0F, part::circle);

    // The handler is empty on purpose: LivesPanelManager::start() replaces it with AdButton().
    lives.OneLifeButton =
        button(card, "one_life_bt", "+1 LIFE: WATCH A VIDEO", {0.0F, -250.0F}, [] {});
    // The captured pointer stays valid for as long as the button can be pressed, because the
    // button is a descendant of the object that holds the component.
    lives.btnIWanWait = button(card, "wait_bt", "I WILL WAIT", {0.0F, -420.0F},
                               [l = &lives] { l->IWantWaitButton(); });
    // Where the screens' own way back sits (the connecting screen's cancel), covering it.
    engine::Button* back = button(panel, "lives_back_bt", "BACK", {0.0F, -640.0F},
                                  [l = &lives] { l->CloseLivesPanel(); }, {600.0F, 140.0F});
    back->game_object().set_tag(engine::Input::back_tag);
    // Kept because the wording changes with the lives: RefreshPlayerLifes() turns it into "PLAY"
    // when there are some and "BACK" when there are none.
    lives.CloseLabel = back->game_object().get_component_in_children<engine::Text>(true);
    return lives;
}

} // namespace online

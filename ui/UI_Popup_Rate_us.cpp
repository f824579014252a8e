/*
 * Builds the rating panel and handles its two answers. The build step adds the clip that Show
 * plays and wires the buttons to the click handlers. Both handlers end in the inherited Hide,
 * which saves the flag and moves the popup queue on.
 */
#include "ui/UI_Popup_Rate_us.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Services.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"

// The game's page in the store, a build setting (-DQUORVEL_STORE_PAGE=... at configure time).
#ifndef QUORVEL_STORE_PAGE
#define QUORVEL_STORE_PAGE "https://quorvel.example/store"
#endif

namespace ui {

// Replaces the base "ui_in" clip with the one build registers under this same name; the two
// strings must match.
void UI_Popup_Rate_us::Show() {
    play("rate_panel_animation");
}

void UI_Popup_Rate_us::click_yes() {
    services::Services::analytics().log_event("RateUsPopupClick");
    engine::Application::open_url(QUORVEL_STORE_PAGE);
    // Must come before Hide, which stores the flag: false is written as 1, and the popup is no
    // longer queued.
    showing = false;
    Hide();
}

// Leaves showing as it is, so a request that is still due is saved as 0 and can be queued again.
void UI_Popup_Rate_us::click_no() {
    engine::Prefs::set_int("rate_us_session_to_show", engine::Prefs::get_int("sessions_number"));
    Hide();
}

namespace {

// Hands back the object it was given, so that calls can be nested around the kit builders.
engine::GameObject* dressed(engine::GameObject* o, skin_look::part role) {
    o->add_component<skin_look>().role = role;
    return o;
}

} // namespace

UI_Popup_Rate_us& UI_Popup_Rate_us::build(engine::GameObject* parent) {
    using engine::GameObject;
    GameObject* panel = dressed(kit::panel(parent, popup_id, false), skin_look::part::screen);
    // The result is used unchecked, so this relies on kit::panel giving the panel an Animation.
    panel->get_component<engine::Animation>()->add_clip("rate_panel_animation", 0.5F,
                                                        engine::ClipEffect::appear);
    GameObject* title =
        dressed(kit::label(panel, "rate_ui_title", "ENJOYING THE GAME?", {0.0F, 300.0F}),
                skin_look::part::label);
    title->rect().size = {1000.0F, 130.0F};
    title->get_component<engine::Text>()->font_size = 80.0F;
    GameObject* ask = dressed(
        kit::label(panel, "rate_ui_txt", "A RATING IN THE STORE HELPS US A LOT", {0.0F, 150.0F}),
        skin_look::part::label);
    ask->rect().size = {1000.0F, 90.0F};
    ask->get_component<engine::Text>()->font_size = 48.0F;
    // Added before the buttons because their handlers capture this component by reference; it must
    // outlive them.
    auto& popup = panel->add_component<UI_Popup_Rate_us>();
    dressed(kit::button(
                panel, "rate_ui_yes_bt", [&popup] { popup.click_yes(); }, {0.0F, -100.0F},
                {500.0F, 150.0F}, "RATE"),
            skin_look::part::button);
    // "Later" is the panel's way back, so the back key reaches it too.
    dressed(kit::button(
                panel, "rate_ui_no_bt", [&popup] { popup.click_no(); }, {0.0F, -300.0F},
                {500.0F, 150.0F}, "LATER"),
            skin_look::part::button)
        ->set_tag(engine::Input::back_tag);
    return popup;
}

} // namespace ui

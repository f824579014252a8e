/*
 * Fills a given panel with a heading, a row for music, a row for effects and a close button.
 * fill_settings_panel calls switch_row for each channel, which takes the first look from the state
 * sound_switch reports and leaves a sound_switch component on the toggle, knowing its channel and
 * the shared sound control. Nothing here clears the panel, so a second call on the same one adds a
 * second set.
 */
#include "ui/settings_panel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"
#include "ui/sound_switch.h"

#include <string>

namespace ui {

using engine::GameObject;

namespace {

GameObject* dressed(GameObject* o, skin_look::part role) {
    o->add_component<skin_look>().role = role;
    return o;
}

// A caption on the left and the channel's switch on the right.
void switch_row(GameObject* panel, const std::string& name, const std::string& caption, float y,
                sound_switch::channel of, sounds_control* sound) {
    GameObject* row = kit::node(panel, name + "_row", {0.0F, y}, {760.0F, 150.0F});
    GameObject* text =
        dressed(kit::label(row, "caption", caption, {-130.0F, 0.0F}), skin_look::part::label);
    text->rect().size = {480.0F, 100.0F};
    text->get_component<engine::Text>()->font_size = 60.0F;
    GameObject* sw = kit::node(row, name + "_toggle", {270.0F, 0.0F}, {130.0F, 130.0F});
    // Icon and toggle both start from the channel's present state, so they agree when the row
    // first appears.
    sw->add_component<engine::Image>().sprite = sound_switch::icon(of, sound_switch::is_on(of));
    dressed(sw, skin_look::part::icon);
    sw->add_component<engine::Toggle>().set_is_on(sound_switch::is_on(of), false);
    // The component is created without arguments and gets its channel and sound control only
    // afterwards, so its constructor cannot use them.
    auto& state = sw->add_component<sound_switch>();
    state.of = of;
    state.sound = sound;
}

} // namespace

void fill_settings_panel(GameObject* panel, sounds_control* sound, std::function<void()> close) {
    GameObject* heading = dressed(kit::label(panel, "settings_title", "SETTINGS", {0.0F, 500.0F}),
                                  skin_look::part::label);
    heading->rect().size = {1000.0F, 130.0F};
    heading->get_component<engine::Text>()->font_size = 90.0F;
    // Rows are 150 high and 200 apart (220 and 20), which leaves a gap of 50.
    switch_row(panel, "music", "MUSIC", 220.0F, sound_switch::channel::music, sound);
    switch_row(panel, "sounds", "SOUNDS", 20.0F, sound_switch::channel::effects, sound);
    GameObject* bt = dressed(kit::button(panel, "close_settings_bt", std::move(close),
                                         {0.0F, -300.0F}, {400.0F, 140.0F}, "CLOSE"),
                             skin_look::part::button);
    bt->get_component_in_children<engine::Text>(true)->font_size = 56.0F;
    bt->set_tag(engine::Input::back_tag);
}

} // namespace ui

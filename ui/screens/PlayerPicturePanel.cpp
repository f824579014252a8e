/*
 * Lets the player set or clear their picture through Play_Game_Services and previews the one in
 * use. build_player_picture_panel creates the widgets and fills the component's pointers, so it
 * has to come before open or a button press. A press shows a waiting text and starts a request,
 * whose callback goes through answered to write the outcome and refresh the preview. The alive_
 * token ties each callback to the component's lifetime.
 */
#include "ui/screens/PlayerPicturePanel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/Text.h"
#include "services/Play_Game_Services.h"
#include "ui/SceneKit.h"

namespace ui::screens {

using engine::GameObject;
using game_services::Play_Game_Services;
using part = skin_look::part;

void PlayerPicturePanel::open() {
    if (transitions.show) {
        transitions.show(panel);
    }
    feedback->text = Play_Game_Services::isLogin ? "" : "SIGN IN TO THE GAME SERVICES FIRST";
    show_current();
}

void PlayerPicturePanel::close() {
    if (path) {
        path->blur();
    }
    if (transitions.hide) {
        transitions.hide(panel);
    }
}

void PlayerPicturePanel::show_current() {
    // Instance is asked for only once exists has said there is one. Without a service, or before
    // its icon is ready, source stays null and the picture is cleared, which leaves the "avatar"
    // sprite.
    auto* gps = Play_Game_Services::exists() ? Play_Game_Services::Instance() : nullptr;
    engine::Image* source = gps && gps->czy_ikona_gotowa() ? gps->get_player_image() : nullptr;
    preview->picture = source ? source->picture : nullptr;
    preview->sprite = "avatar";
    if (auto* look = preview->game_object().get_component<skin_look>()) {
        look->redress();
    }
}

void PlayerPicturePanel::answered(engine::Result<void> result, const std::string& success) {
    feedback->text = result ? success : result.error();
    show_current();
}

void PlayerPicturePanel::use_file() {
    // Written before the request, so an answer that comes at once replaces this text and not the
    // other way round.
    feedback->text = "SAVING...";
    Play_Game_Services::Instance()->set_player_picture(
        path->text(), [this, alive = std::weak_ptr<int>(alive_)](engine::Result<void> result) {
            // The lambda holds this as a bare pointer. Once the component and its alive_ are gone
            // the weak pointer has expired, and a late answer is dropped before this is touched.
            if (!alive.expired()) {
                answered(std::move(result), "PICTURE SAVED");
            }
        });
}

void PlayerPicturePanel::use_drawn_portrait() {
    feedback->text = "SAVING...";
    Play_Game_Services::Instance()->clear_player_picture(
        [this, alive = std::weak_ptr<int>(alive_)](engine::Result<void> result) {
            if (!alive.expired()) {
                answered(std::move(result), "DRAWN PORTRAIT RESTORED");
            }
        });
}

PlayerPicturePanel& build_player_picture_panel(GameObject* canvas, Transitions transitions) {
    // The screen component is added to the panel this call returns, so it cannot be part of the
    // back action yet. An empty action goes in, and the real close is added to the button
    // afterwards, found by the name screen_panel forms: "picture_ui" + "_back_bt".
    GameObject* panel = screen_panel(canvas, "picture_ui", "YOUR PICTURE", [] {});
    auto* screen = &panel->add_component<PlayerPicturePanel>();
    panel->find_child("picture_ui_back_bt")
        ->get_component<engine::Button>()
        ->add_listener([screen] { screen->close(); });
    screen->panel = panel;
    screen->transitions = std::move(transitions);
    GameObject* frame =
        dressed(kit::node(panel, "picture_frame", {0.0F, 380.0F}, {440.0F, 440.0F}), part::card);
    frame->add_component<engine::Image>();
    GameObject* preview = kit::node(frame, "picture_preview", {}, {400.0F, 400.0F});
    screen->preview = &preview->add_component<engine::Image>();
    screen->preview->sprite = "avatar";
    dressed(preview, part::portrait);
    text_line(panel, "picture_path_caption", "PNG FILE ON THIS COMPUTER", {0.0F, 60.0F},
              {1000.0F, 60.0F}, 40.0F);
    GameObject* field =
        dressed(kit::node(panel, "picture_path", {0.0F, -40.0F}, {900.0F, 120.0F}), part::card);
    field->add_component<engine::Image>().sprite = "rounded";
    field->add_component<engine::Button>();
    auto& input = field->add_component<engine::InputField>();
    input.placeholder = "/home/you/picture.png";
    input.character_limit = 1024;
    input.text_component = text_line(field, "text", "", {}, {860.0F, 100.0F}, 36.0F);
    input.placeholder_component =
        text_line(field, "placeholder", input.placeholder, {}, {860.0F, 100.0F}, 36.0F, part::hint);
    screen->path = &input;
    screen->feedback = text_line(panel, "picture_feedback", "", {0.0F, -150.0F}, {1000.0F, 70.0F},
                                 36.0F, part::cross);
    wide_button(panel, "picture_set_bt", "USE THIS FILE", {0.0F, -300.0F},
                [screen] { screen->use_file(); });
    wide_button(panel, "picture_clear_bt", "DRAWN PORTRAIT", {0.0F, -460.0F},
                [screen] { screen->use_drawn_portrait(); });
    return *screen;
}

} // namespace ui::screens

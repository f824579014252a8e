/*
 * Registers two builder functions with the popup controller, one for the e-mail account panel and
 * one for the question which progress to keep. Each builder receives a bare root object, turns it
 * into a panel, adds the component that runs the popup, and then creates the child widgets and
 * stores their pointers in that component. The small helpers in between wrap the scene kit's
 * blocks and give each drawn part a skin role, so that the popups follow the selected skin.
 */
#include "ui/SignInPopups.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/Text.h"
#include "ui/AccountConflictPopUp.h"
#include "ui/EmailSignInPrefab.h"
#include "ui/SceneKit.h"
#include "ui/UIController.h"
#include "ui/skin_look.h"

#include <string>

namespace ui {

using engine::GameObject;
using engine::Vec2;

namespace {

using part = skin_look::part;

// Every drawn part takes its colours from the selected skin, as the menu's do.
GameObject* look(GameObject* o, part role) {
    // Returns the object it was given, so the call can be wrapped around a kit function and the
    // result used further.
    o->add_component<skin_look>().role = role;
    return o;
}

// The popup's own object as a panel: a backdrop that catches presses below it, and the
// clips it comes and goes with.
void make_panel(GameObject& root) {
    root.rect().size = {1080.0F, 1920.0F};
    auto& image = root.add_component<engine::Image>();
    image.sprite = "panel";
    root.add_component<engine::InputBlocker>();
    look(&root, part::screen);
    auto& clips = root.add_component<engine::Animation>();
    clips.add_clip("ui_in", 0.5F);
    clips.add_clip("ui_out", 0.5F);
}

engine::Text* text_line(GameObject* parent, const std::string& name, const std::string& text,
                        Vec2 position, float size, part role = part::label) {
    GameObject* o = look(kit::label(parent, name, text, position), role);
    // Replaces the fixed 600 by 80 box that the kit gives a label: the height follows the font, so
    // size 34 gives 54.4, and the width of 900 leaves room for a full sentence.
    o->rect().size = {900.0F, size * 1.6F};
    auto* label = o->get_component<engine::Text>();
    label->font_size = size;
    return label;
}

engine::InputField* input_field(GameObject* parent, const std::string& name,
                                const std::string& placeholder, Vec2 position, bool password) {
    GameObject* o = kit::node(parent, name, position, {820.0F, 120.0F});
    auto& box = o->add_component<engine::Image>();
    box.sprite = "rounded";
    look(o, part::card);
    o->add_component<engine::Button>();
    auto& field = o->add_component<engine::InputField>();
    field.content_type = password ? engine::InputField::ContentType::Password
                                  : engine::InputField::ContentType::Standard;
    field.placeholder = placeholder;
    // The typed text and the placeholder are two separate child labels, both centred on the field;
    // the field needs both pointers to work with them.
    field.text_component = text_line(o, "text", "", {}, 44.0F);
    field.placeholder_component = text_line(o, "placeholder", placeholder, {}, 40.0F, part::hint);
    return &field;
}

engine::Button* panel_button(GameObject* parent, const std::string& name, const std::string& text,
                             Vec2 position, std::function<void()> action) {
    return look(kit::button(parent, name, std::move(action), position, {600.0F, 130.0F}, text),
                part::button)
        ->get_component<engine::Button>();
}

void build_email_panel(GameObject& root, const std::string& first_scene) {
    make_panel(root);
    auto& panel = root.add_component<EmailSignInPrefab>();
    panel.first_scene = first_scene;
    text_line(&root, "title", "ACCOUNT", {0.0F, 720.0F}, 64.0F);
    panel.AccountLabel = text_line(&root, "account_txt", "", {0.0F, 600.0F}, 36.0F);
    text_line(&root, "email_txt", "E-MAIL", {0.0F, 440.0F}, 34.0F);
    panel.EmailInput = input_field(&root, "EmailInput", "you@example.com", {0.0F, 350.0F}, false);
    text_line(&root, "password_txt", "PASSWORD", {0.0F, 220.0F}, 34.0F);
    panel.PasswordInput =
        input_field(&root, "PasswordInput", "at least 6 characters", {0.0F, 130.0F}, true);
    panel.FeedbackLabel = text_line(&root, "FeedbackLabel", "", {0.0F, 10.0F}, 34.0F, part::cross);
    // The handlers below copy this pointer. The buttons are children of the object that holds the
    // component, so they belong to the same popup as the component they call.
    EmailSignInPrefab* p = &panel;
    // The field names and the captions differ: SignInButton reads SIGN UP and creates a user,
    // while LogInButton reads SIGN IN and logs an existing one in.
    panel.SignInButton = panel_button(&root, "SignInButton", "SIGN UP", {0.0F, -140.0F},
                                      [p] { p->CreateNewUser(); });
    panel.LogInButton =
        panel_button(&root, "LogInButton", "SIGN IN", {0.0F, -300.0F}, [p] { p->LogIn(); });
    panel.LogOutButton =
        panel_button(&root, "LogOutButton", "SIGN OUT", {0.0F, -460.0F}, [p] { p->LogOut(); });
    panel_button(&root, "account_back_bt", "BACK", {0.0F, -720.0F}, [p] { p->Hide(); })
        ->game_object()
        .set_tag("Back");
}

void build_conflict_popup(GameObject& root) {
    make_panel(root);
    auto& popup = root.add_component<AccountConflictPopUp>();
    text_line(&root, "title", "WHICH PROGRESS?", {0.0F, 400.0F}, 56.0F);
    text_line(&root, "question_txt", "This device and your account hold different progress.",
              {0.0F, 260.0F}, 34.0F);
    // Both answers are built with an empty action, so pressing them does nothing until a listener
    // is added through the pointers kept in the popup component.
    popup.RestoreAccountFromFirebaseButton =
        panel_button(&root, "RestoreAccountFromFirebaseButton", "USE ACCOUNT", {0.0F, 40.0F}, {});
    popup.PairAccountFromDeviceButton =
        panel_button(&root, "PairAccountFromDeviceButton", "USE THIS DEVICE", {0.0F, -120.0F}, {});
}

} // namespace

void register_sign_in_popups(UIController& controller, const char* first_scene) {
    // The scene name is copied into a string owned by the builder, so the caller's pointer need
    // not outlive this call. It must not be null, since a string is constructed from it. The
    // popup's name is given twice, as the database key and inside the template.
    controller.UIDatabase.add(
        {"EmailSingInPrefab",
         {"EmailSingInPrefab", {}, [scene = std::string(first_scene)](GameObject& root) {
              build_email_panel(root, scene);
          }}});
    controller.UIDatabase.add(
        {"AccountConflictPopUp", {"AccountConflictPopUp", {}, build_conflict_popup}});
}

} // namespace ui

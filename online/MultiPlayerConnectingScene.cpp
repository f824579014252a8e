/*
 * Builds the connecting screen and runs its controller. Two static flags choose the way in: a
 * rematch reconnects first, a player back from a room goes to the menu, and otherwise a fresh
 * connection is made. The first and last of these end in start_matchmaking after a delay, while
 * the launcher reports progress and failure through callbacks. A failure sets failed_, which
 * freezes the status line, blocks matchmaking and turns the cancel button into a way back to the
 * menu.
 */
#include "online/MultiPlayerConnectingScene.h"

#include "match/GameConstants.h"
#include "online/LivesPanelManager.h"
#include "online/LivesPanelManagerBuilder.h"
#include "online/MPLauncher.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "services/FirebaseSceneEvent.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"
#include "ui/theme_holder.h"

#include <optional>

namespace online {

namespace {

// The reverse of the mode's board side. A size outside the four gives no mode, and
// start_matchmaking then starts nothing.
std::optional<match::GameMode> mode_of_board(int size) {
    switch (size) {
    case 3:
        return match::GameMode::MODE_3;
    case 6:
        return match::GameMode::MODE_6;
    case 9:
        return match::GameMode::MODE_9;
    case 11:
        return match::GameMode::MODE_11;
    default:
        return std::nullopt;
    }
}

} // namespace

void MultiPlayerConnectingScene::start() {
    MPLauncher* launcher = MPLauncher::Instance();
    // Both callbacks are set before Connect is called, so a report made during that call already
    // reaches the screen.
    launcher->OnStatus = [this](const std::string& text) { show_status(text); };
    launcher->OnFailure = [this](const std::string& text) { show_failure(text); };
    // The rematch flag is tested first: isFromGame stays true after a room was left, and would
    // otherwise send a rematch to the menu. Clearing isRematch makes the request count once.
    if (isRematch) {
        isRematch = false;
        engine::Log::info("Start Rematch");
        start_routine(rematch());
    } else if (isFromGame) {
        engine::SceneManager::load_scene("MenuScene");
        engine::Log::info("Start LoadMenu");
    } else {
        engine::Log::info("Start Main Game");
        show_status("Connecting");
        launcher->Connect();
        // The launcher connects during this delay; a failure reported meanwhile sets failed_, and
        // the delayed call then does nothing.
        engine::Engine::current().schedule(&game_object(), start_delay,
                                           [this] { start_matchmaking(); });
    }
}

// The callbacks capture this screen, so they are cleared before it goes; a late report would
// otherwise reach a destroyed object.
void MultiPlayerConnectingScene::on_destroy() {
    if (MPLauncher::exists()) {
        MPLauncher* launcher = MPLauncher::Instance();
        launcher->OnStatus = nullptr;
        launcher->OnFailure = nullptr;
    }
}

// A new random matchmaking for the same board size, on a fresh connection.
engine::Routine MultiPlayerConnectingScene::rematch() {
    show_status("Connecting");
    if (services::Rooms* rooms = services::Services::rooms()) {
        rooms->disconnect();
    }
    // The waits add up to 3.5 seconds: 0.5 after the disconnect, 2.5 after Connect, then
    // rematch_delay of 0.5.
    co_await engine::wait_seconds(0.5);
    MPLauncher::Instance()->Connect();
    co_await engine::wait_seconds(2.5);
    engine::Log::info("Start Main Game from Rematch");
    co_await engine::wait_seconds(rematch_delay);
    start_matchmaking();
}

void MultiPlayerConnectingScene::start_matchmaking() {
    if (failed_) {
        return;
    }
    // Lives are checked after the delay, not on entry, so a life gained or lost during the wait
    // counts. Without one, StartMultiplayer is not reached.
    if (player::PlayerData::Lives <= 0) {
        // The match scene shows the out-of-lives panel; without it, this screen says so.
        if (engine::SceneManager::has_scene(MPLauncher::match_scene)) {
            engine::SceneManager::load_scene(MPLauncher::match_scene);
        } else if (lives_panel) {
            LivesPanelManager::EnableUi(lives_panel);
        } else {
            show_failure("No lives left. Come back when a life has refilled.");
        }
        return;
    }
    if (auto mode = mode_of_board(match::GameConstants::board_size)) {
        MPLauncher::Instance()->StartMultiplayer(*mode);
    }
}

// Once a failure is showing, later status texts are dropped so they can't appear beside it.
void MultiPlayerConnectingScene::show_status(const std::string& text) {
    if (status && !failed_) {
        status->text = services::translate(text);
    }
}

// Nothing in this class resets failed_, so the screen stays stopped until it is left. A second
// failure just replaces the message.
void MultiPlayerConnectingScene::show_failure(const std::string& text) {
    failed_ = true;
    if (status) {
        status->text = "";
    }
    if (message) {
        message->text = services::translate(text);
        message->game_object().set_active(true);
    }
    if (cancel_label) {
        cancel_label->text = services::translate("BACK");
    }
}

void MultiPlayerConnectingScene::CancelButton() {
    if (failed_) {
        // Nothing is waiting any more: the way back is the menu.
        engine::Log::info("Leave from lobby");
        engine::SceneManager::load_scene("MenuScene");
        return;
    }
    // The wait is still on, so the launcher has to end it; loading the menu alone would leave its
    // matchmaking untold.
    MPLauncher::Instance()->Cancel();
}

namespace {

using engine::GameObject;
using part = ui::skin_look::part;

// Returns the object it was given, so a call can wrap the creation of a node.
GameObject* look(GameObject* o, part role) {
    o->add_component<ui::skin_look>().role = role;
    return o;
}

engine::Text* text_line(GameObject* parent, const std::string& name, const std::string& text,
                        engine::Vec2 position, float size) {
    GameObject* o = look(ui::kit::label(parent, name, text, position), part::label);
    // The box height follows the font: size 56 gets 134.4 units, and the 96 of the title gets
    // 230.4.
    o->rect().size = {1000.0F, size * 2.4F};
    auto* t = o->get_component<engine::Text>();
    t->font_size = size;
    return t;
}

void build_connecting_scene() {
    game_services::FirebaseSceneEvent::place(MultiPlayerConnectingScene::scene_name);
    GameObject::create("theme_holder")->add_component<ui::theme_holder>();
    GameObject* canvas = ui::kit::screen();
    GameObject* background = ui::kit::node(canvas, "background", {}, {1080.0F, 1920.0F});
    background->add_component<engine::Image>().sprite = "background";
    look(background, part::background);

    GameObject* controller = GameObject::create("MultiPlayerConnectingScene");
    // The button and panel handlers below keep a raw pointer to this component, so it must live as
    // long as they can be called.
    auto& scene = controller->add_component<MultiPlayerConnectingScene>();

    GameObject* card =
        look(ui::kit::node(canvas, "card", {0.0F, 80.0F}, {900.0F, 900.0F}), part::card);
    card->add_component<engine::Image>();
    text_line(card, "title", "ONLINE", {0.0F, 320.0F}, 96.0F);
    std::string size = std::to_string(match::GameConstants::board_size);
    text_line(card, "board", size + " x " + size, {0.0F, 180.0F}, 56.0F);
    scene.status = text_line(card, "status_txt", "", {0.0F, 0.0F}, 56.0F);
    scene.message = text_line(card, "message_txt", "", {0.0F, -160.0F}, 44.0F);
    // Hidden until show_failure fills and activates it.
    scene.message->game_object().set_active(false);

    GameObject* cancel = look(ui::kit::button(
                                  canvas, "cancel_bt", [s = &scene] { s->CancelButton(); },
                                  {0.0F, -640.0F}, {600.0F, 140.0F}, "CANCEL"),
                              part::button);
    // The tag ties the back key to this button, so both take the same path through CancelButton.
    cancel->set_tag(engine::Input::back_tag);
    scene.cancel_label = cancel->get_component_in_children<engine::Text>(true);
    scene.cancel_label->font_size = 56.0F;

    LivesPanelManager& lives = build_lives_panel(canvas);
    lives.UIParent = card;
    lives.BackAction = [s = &scene] { s->CancelButton(); };
    // Lives again (refilled while waiting here): straight back to matchmaking.
    lives.OnClosedWithLives = [] { MPLauncher::Instance()->PlayAgain(); };
    // Gives start_matchmaking the panel it falls back on when the match scene is not registered.
    scene.lives_panel = &lives.game_object();
}

} // namespace

// Has to run before the scene is loaded by its name, since this is what ties the name to its
// builder.
void register_connecting_scene() {
    engine::SceneManager::register_scene(MultiPlayerConnectingScene::scene_name,
                                         build_connecting_scene);
}

} // namespace online

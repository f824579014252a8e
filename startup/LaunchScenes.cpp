/*
 * Builds the object trees of the launch, start-up and hand-over scenes in code, in place of scene
 * files. register_launch_scenes ties each builder to a scene name, and SceneManager is then able
 * to load it by that name. The launch and hand-over scenes share the helpers for the loading bar
 * and version label, while the start-up scene draws nothing of its own beyond the bare screen and
 * creates the managers, where the order of creation matters.
 */
#include "startup/LaunchScenes.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Text.h"
#include "player/FirebaseController.h"
#include "player/FirebaseDatabaseManager.h"
#include "player/MainGameParametrData.h"
#include "player/PlayerManager.h"
#include "services/FacebookInitManager.h"
#include "services/FirebaseInstanceToken.h"
#include "services/FirebaseSceneEvent.h"
#include "services/GameAnalyticsEngine.h"
#include "startup/InitSceneManager.h"
#include "startup/InitialiazeFirebase.h"
#include "startup/LIVE.h"
#include "startup/MainDataLoader.h"
#include "startup/Messages.h"
#include "startup/QuorvelLauncher.h"
#include "startup/VersionLabel.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"
#include "ui/slider_handle.h"
#include "ui/theme_holder.h"

namespace startup {

using engine::GameObject;
using player::MainGameParametrData;
namespace kit = ui::kit;

namespace {

// Hands back the object it was given, so a call can wrap the creation of a node and still be
// chained or returned.
GameObject* dress(GameObject* o, ui::skin_look::part role) {
    o->add_component<ui::skin_look>().role = role;
    return o;
}

// The loading bar: a faint track and its fill growing with the load.
engine::Slider& loading_bar(GameObject* canvas) {
    GameObject* bar = kit::node(canvas, "loading_slider", {0.0F, -300.0F}, {800.0F, 40.0F});
    dress(kit::node(bar, "track", {}, {800.0F, 40.0F}), ui::skin_look::part::track)
        ->add_component<engine::Image>();
    GameObject* fill = kit::node(bar, "fill", {}, {800.0F, 40.0F});
    auto& fill_image = fill->add_component<engine::Image>();
    dress(fill, ui::skin_look::part::fill);
    auto& slider = bar->add_component<engine::Slider>();
    slider.min_value = 0.0F;
    // InitSceneManager expects a bar from 0 to 100, whereas LIVE scales by max_value and would
    // follow another range.
    slider.max_value = 100.0F;
    // The bar only displays progress, so the player must not be able to drag it.
    slider.interactable = false;
    bar->add_component<ui::slider_handle>().fill = &fill_image;
    return slider;
}

// The text starts empty because the scene's own component fills it in: InitSceneManager in the
// launch scene, VersionLabel in the hand-over scene.
GameObject* version_label(GameObject* canvas) {
    GameObject* label = kit::label(canvas, "version_txt", "", {0.0F, -900.0F});
    label->get_component<engine::Text>()->font_size = 32.0F;
    return dress(label, ui::skin_look::part::label);
}

} // namespace

void build_launch_scene() {
    game_services::FirebaseSceneEvent::place(first_scene);
    // The loading screen wears the selected skin, as the menu after it does.
    GameObject::create("theme_holder")->add_component<ui::theme_holder>().report_play = false;
    GameObject* canvas = kit::screen();
    GameObject* background = kit::node(canvas, "background", {}, {1080.0F, 1920.0F});
    background->add_component<engine::Image>().sprite = "background";
    dress(background, ui::skin_look::part::background);
    dress(kit::label(canvas, "title", "QUORVEL", {0.0F, 300.0F}), ui::skin_look::part::label);
    auto& manager = GameObject::create("InitSceneManager")->add_component<InitSceneManager>();
    // The manager finds neither widget by name; both pointers are handed over here, and the slider
    // and label belong to this scene's canvas.
    manager.loading_slider = &loading_bar(canvas);
    manager.version_txt = version_label(canvas)->get_component<engine::Text>();
}

void build_init_scene() {
    game_services::FirebaseSceneEvent::place("InitScene");
    kit::screen();
    auto parameters = MainGameParametrData::load("MainGameData");
    auto& launcher = GameObject::create("QuorvelLauncher")->add_component<QuorvelLauncher>();
    // If the asset cannot be loaded, the launcher keeps its default-constructed parameters and the
    // scene is still built.
    if (parameters) {
        launcher.MainGameParametrData = *parameters;
    }
    // The template's lambda copies the parameters at this moment, so they have to be set above; a
    // later change to the launcher's field would not reach the MainDataLoader it makes.
    launcher.MainDataLoader = {
        "MainDataLoader", {}, [data = launcher.MainGameParametrData](GameObject& host) {
            host.add_component<MainDataLoader>(data);
        }};
    // Created ahead of InitialiazeFirebase, whose start() asks whether a PlayerManager exists and
    // is still starting up. Without one it would fetch the remote values at once instead of
    // waiting for the sign-in.
    GameObject::create("PlayerManager")->add_component<player::PlayerManager>();
    GameObject::create("FirebaseDatabaseManager")->add_component<player::FirebaseDatabaseManager>();
    GameObject::create("FirebaseController")->add_component<player::FirebaseController>();
    // Messages listens for the cloud suite's start, so it starts before it.
    GameObject::create("Messages")->add_component<Messages>();
    GameObject::create("FirebaseInstanceToken")
        ->add_component<game_services::FirebaseInstanceToken>();
    GameObject::create("FacebookInitManager")->add_component<game_services::FacebookInitManager>();
    GameObject::create("InitialiazeFirebase")->add_component<InitialiazeFirebase>();
    GameObject::create("GameAnalytics")->add_component<game_services::GameAnalyticsEngine>();
}

// Repeats the launch scene's background, title and bar positions, so the change of scene keeps the
// same picture; only the components that drive the label and the bar differ.
void build_main_scene() {
    game_services::FirebaseSceneEvent::place("Main");
    GameObject::create("theme_holder")->add_component<ui::theme_holder>().report_play = false;
    GameObject* canvas = kit::screen();
    GameObject* background = kit::node(canvas, "background", {}, {1080.0F, 1920.0F});
    background->add_component<engine::Image>().sprite = "background";
    dress(background, ui::skin_look::part::background);
    dress(kit::label(canvas, "title", "QUORVEL", {0.0F, 300.0F}), ui::skin_look::part::label);
    version_label(canvas)->add_component<VersionLabel>();
    // LIVE fills this bar from 0 to 100 over its fixed delay, so it starts again from empty here.
    GameObject::create("LIVE")->add_component<LIVE>().loading_slider = &loading_bar(canvas);
}

void register_launch_scenes() {
    // build_init_scene loads "MainGameData" by name, so the asset has to be registered before that
    // scene is built.
    MainGameParametrData::register_build_asset();
    engine::SceneManager::register_scene(first_scene, build_launch_scene);
    engine::SceneManager::register_scene("InitScene", build_init_scene);
    engine::SceneManager::register_scene("Main", build_main_scene);
}

} // namespace startup

/*
 * Starts the menu's load after one frame and holds its activation for the whole delay, so the menu
 * appears no sooner even when loading finishes early.
 */
#include "startup/LIVE.h"

#include "platform/engine/SceneManager.h"

namespace startup {

void LIVE::start() {
    start_routine(go_to_menu());
}

engine::Routine LIVE::go_to_menu() {
    co_await engine::next_frame();
    auto load = engine::SceneManager::load_scene_async("MenuScene");
    load->allow_scene_activation = false;
    co_await engine::wait_seconds(menu_delay);
    load->allow_scene_activation = true;
}

} // namespace startup

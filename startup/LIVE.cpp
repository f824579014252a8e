/*
 * Runs a timed wait: update() moves the bar by elapsed time, not load progress, while a coroutine
 * holds the menu back.
 */
#include "startup/LIVE.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Slider.h"

#include <algorithm>

namespace startup {

void LIVE::start() {
    start_routine(go_to_menu());
}

void LIVE::update() {
    waited_ += engine::Time::delta_time();
    if (loading_slider) {
        // After 1.25 of 2.5 seconds a 0 to 100 bar shows 50; the cap keeps it at full afterwards.
        loading_slider->set_value(
            static_cast<float>(std::min(waited_ / menu_delay, 1.0) * loading_slider->max_value));
    }
}

engine::Routine LIVE::go_to_menu() {
    co_await engine::next_frame();
    auto load = engine::SceneManager::load_scene_async("MenuScene");
    load->allow_scene_activation = false;
    co_await engine::wait_seconds(menu_delay);
    load->allow_scene_activation = true;
}

} // namespace startup

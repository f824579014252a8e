/*
 * Counts this start in the stored preferences, then runs a routine that loads the next scene in
 * the background and copies its progress to the bar once a frame.
 */
#include "startup/InitSceneManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Text.h"

#include <fmt/format.h>

namespace startup {

void InitSceneManager::start() {
    const int sessions = engine::Prefs::get_int("sessions_number") + 1;
    engine::Prefs::set_int("sessions_number", sessions);
    engine::Log::info(fmt::format("Session number {0}", sessions));
    // The game takes one finger at a time; the engine's input is single-touch already.
    engine::Application::set_target_frame_rate(60);
    if (version_txt) {
        version_txt->text = engine::Application::version();
    }
    start_routine(loading());
}

engine::Routine InitSceneManager::loading() {
    co_await engine::next_frame();
    auto load = engine::SceneManager::load_scene_async("InitScene");
    load->allow_scene_activation = false;
    while (!load->is_done) {
        if (loading_slider) {
            // Progress is a fraction while the bar runs from 0 to 100, so 0.45 shows as 45.
            loading_slider->set_value(load->progress * 100.0F);
        }
        // Activation stays off until the load reaches 0.9, so the new scene cannot replace this
        // one earlier.
        if (load->progress >= 0.9F) {
            load->allow_scene_activation = true;
        }
        co_await engine::next_frame();
    }
}

} // namespace startup

#pragma once

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;

struct EngineOptions {
    std::filesystem::path data_dir; // where preferences and saves live; empty: nothing persists
    std::optional<std::uint64_t> seed;
    double fixed_step = 0.02;
    std::string version = "0.1.0";
};

// The component runtime: scenes, the clock, the frame loop and the lifecycle dispatch, the
// preference store, the shared random generator, the log and the main-thread queue. One engine
// is current at a time; the static facades (Time, Prefs, Random, Log, SceneManager,
// Application) reach it. A backend (window or headless) owns it and steps its frames.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& current();
    static Engine* current_or_null();

    // One frame of `dt` seconds: queued main-thread work, pending starts, physics steps at the
    // fixed rate, updates, routines, timers, then destructions, scene loads and the
    // preference write at the end of the frame.
    void step_frame(double dt);
    bool in_frame() const { return in_frame_; }
    // True while lifecycle hooks or a press run outside a frame: scene loads and destructions
    // then wait until they are through.
    bool delivering() const { return delivering_ > 0; }

    void dispatch_focus(bool focused);
    void dispatch_pause(bool paused);
    void dispatch_quit();

    // Runs `task` after `delay` seconds of game time unless `owner` is destroyed first.
    // Returns an id for cancel().
    int schedule(GameObject* owner, double delay, std::function<void()> task);
    void cancel(int id);
    void cancel_for(GameObject* owner);

    // The end-of-frame work, run at once when nothing is in a frame (between script commands).
    void flush_end_of_frame();

    TimeState& time() { return time_; }
    PreferenceStore& prefs() { return *prefs_; }
    RandomSource& random() { return random_; }
    LogHub& log() { return log_; }
    std::shared_ptr<MainThreadQueue> main_queue() const { return queue_; }
    SceneState& scenes() { return scenes_; }
    const EngineOptions& options() const { return options_; }

    bool quit_requested() const { return quit_requested_; }
    void request_quit() { quit_requested_ = true; }
    bool focused() const { return focused_; }
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
    // Called by Application::open_url; a backend may hand the address to the system.
    std::function<void(const std::string&)> url_opener;
    // Called by Application::set_clipboard_text; the window puts the text on the system's
    // clipboard. Without one the text is only kept (headless: scripts read it back).
    std::function<void(const std::string&)> clipboard_writer;
    std::string clipboard_text;

    // Lifecycle hand-offs from objects and components.
    void on_component_added(Component& component);
    // Lifecycle hooks that run outside a frame go through here, so that an object destroyed by
    // its own hook is removed only after the hooks are through.
    template <class F>
    void deliver(F&& hooks) {
        ++delivering_;
        hooks();
        if (--delivering_ == 0 && !in_frame_ && !scenes_.building) {
            process_destroy_queue();
        }
    }
    void queue_destroy(GameObject* object);
    void perform_load(const std::string& name);

    // Every component of the loaded objects, active ones only, in execution order.
    std::vector<Component*> active_components();

private:
    void run_starts();
    void run_fixed_steps();
    void run_updates();
    void run_routines();
    void run_timers();
    void advance_async_loads();
    void process_destroy_queue();
    void deliver_scene_awake(Scene& scene);

    struct Timer {
        int id;
        GameObject* owner;
        double due;
        std::function<void()> task;
    };

    EngineOptions options_;
    Engine* previous_ = nullptr;
    TimeState time_;
    std::unique_ptr<PreferenceStore> prefs_;
    RandomSource random_;
    LogHub log_;
    std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
    SceneState scenes_;
    std::vector<GameObject*> destroy_queue_;
    std::vector<Timer> timers_;
    int next_timer_id_ = 1;
    bool in_frame_ = false;
    int delivering_ = 0; // lifecycle hooks running outside a frame: destruction waits
    bool quit_requested_ = false;
    bool focused_ = true;
    int target_frame_rate_ = 60;
};

} // namespace engine

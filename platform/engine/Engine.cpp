/*
 * Runs the frame loop and decides when scenes and objects come and go. Hooks are called through
 * raw pointers collected from the scene tree, so queue_destroy puts off deletion while a frame, a
 * delivery or a scene build is in progress. Timers hold raw owner pointers too and are cancelled
 * before their owner is deleted. Scene changes requested through pending_load wait for
 * flush_end_of_frame. Creating an engine makes it current and destroying it restores the previous
 * one, so nested engines must end in reverse order.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <initializer_list>
#include <random>
#include <stdexcept>

namespace engine {

namespace {
Engine* g_current = nullptr;

std::uint64_t fresh_seed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Collects the components of a subtree that the frame loop may call, in hierarchy order.
void collect(GameObject& object, std::vector<Component*>& out) {
    // Returning here leaves out the whole subtree, so children of an inactive object are not
    // collected even if they are active themselves.
    if (object.is_destroyed() || !object.active_self()) {
        return;
    }
    for (const auto& c : object.components()) {
        out.push_back(c.get());
    }
    for (const auto& child : object.children()) {
        collect(*child, out);
    }
}

// The components of the active objects of some scenes, in execution order, then hierarchy order.
std::vector<Component*> components_of(std::initializer_list<Scene*> scenes) {
    std::vector<Component*> all;
    for (Scene* scene : scenes) {
        for (std::size_t i = 0; i < scene->roots().size(); ++i) {
            collect(*scene->roots()[i], all);
        }
    }
    // The sort must be stable to keep hierarchy order among equals: orders 0, -5, 0 become -5,
    // then the first 0, then the second.
    std::stable_sort(all.begin(), all.end(), [](const Component* a, const Component* b) {
        return a->execution_order() < b->execution_order();
    });
    return all;
}

} // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), random_(options_.seed ? *options_.seed : fresh_seed()) {
    previous_ = g_current;
    g_current = this;
    time_.fixed_delta_time = options_.fixed_step;
    prefs_ = std::make_unique<PreferenceStore>(
        options_.data_dir.empty() ? std::filesystem::path{} : options_.data_dir / "prefs.json");
}

Engine::~Engine() {
    // Saves what is already set before any on_destroy hook runs; the second save below picks up
    // what those hooks change.
    prefs_->save();
    // Scenes go first, while the engine is still current for their on_destroy hooks.
    for (Scene* scene : {scenes_.active.get(), scenes_.kept.get()}) {
        for (const auto& root : scene->roots()) {
            root->deliver_destroy();
        }
    }
    scenes_.active.reset();
    scenes_.kept.reset();
    prefs_->save();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        throw std::logic_error("no engine is running");
    }
    return *g_current;
}

Engine* Engine::current_or_null() {
    return g_current;
}

std::vector<Component*> Engine::active_components() {
    return components_of({scenes_.active.get(), scenes_.kept.get()});
}

void Engine::on_component_added(Component& component) {
    if (scenes_.building) {
        return; // the scene's awake pass delivers it once the whole scene exists
    }
    GameObject& owner = component.game_object();
    if (!owner.is_destroyed() && owner.active_in_hierarchy()) {
        deliver([&] {
            component.deliver_awake();
            // awake may have destroyed the owner, in which case on_enable must not follow.
            if (!owner.is_destroyed()) {
                component.deliver_enable();
            }
        });
    }
}

void Engine::step_frame(double dt) {
    in_frame_ = true;
    time_.frame_count += 1;
    // Game time is scaled and unscaled_time is not: dt 0.02 at scale 0.5 adds 0.01 to time. At
    // scale 0, timers and physics steps stand still while updates still run.
    time_.delta_time = dt * time_.time_scale;
    time_.time += time_.delta_time;
    time_.unscaled_time += dt;

    queue_->run_pending();
    advance_async_loads();
    // Starts run before updates, and run_updates skips components without started_. One that is
    // added during an update therefore gets its first update in the next frame, after its start.
    run_starts();
    run_fixed_steps();
    run_updates();
    run_routines();
    run_timers();

    in_frame_ = false;
    flush_end_of_frame();
}

void Engine::run_starts() {
    for (Component* c : active_components()) {
        if (!c->started_ && c->awoken_ && c->is_active_and_enabled()) {
            c->started_ = true;
            c->start();
        }
    }
}

void Engine::run_fixed_steps() {
    time_.fixed_accumulator += time_.delta_time;
    // Unused time carries over to the next frame: with a step of 0.02, a delta of 0.05 gives two
    // steps and leaves 0.01. The small tolerance keeps rounding error from delaying a step that is
    // due. The step length must be above zero or the loop would not end.
    while (time_.fixed_accumulator + 1e-9 >= time_.fixed_delta_time) {
        time_.fixed_accumulator -= time_.fixed_delta_time;
        time_.in_fixed_step = true;
        for (Component* c : active_components()) {
            if (c->started_ && c->is_active_and_enabled()) {
                c->fixed_update();
            }
        }
        time_.in_fixed_step = false;
    }
}

void Engine::run_updates() {
    for (Component* c : active_components()) {
        // The list was taken before the loop, so the state is tested again: an earlier update may
        // have disabled or destroyed this component. Its pointer is still good because
        // queue_destroy deletes nothing during a frame.
        if (c->started_ && c->is_active_and_enabled()) {
            c->update();
        }
    }
}

void Engine::run_routines() {
    for (Component* c : active_components()) {
        // This tests the object and not enabled_, so the routines of a disabled component go on
        // while its object is active.
        if (!c->game_object().is_destroyed() && c->game_object().active_in_hierarchy()) {
            c->step_routines();
        }
    }
}

void Engine::run_timers() {
    // Timers due now run in the order they were scheduled; ones they add wait for later.
    std::vector<Timer> due;
    std::erase_if(timers_, [&](Timer& t) {
        if (t.due <= time_.time + 1e-9) {
            due.push_back(std::move(t));
            return true;
        }
        return false;
    });
    for (auto& t : due) {
        // An earlier task in this pass may have destroyed the owner. A timer with no owner runs
        // regardless.
        if (!t.owner || !t.owner->is_destroyed()) {
            t.task();
        }
    }
}

int Engine::schedule(GameObject* owner, double delay, std::function<void()> task) {
    int id = next_timer_id_++;
    // The due time is in scaled game time, so a changed time scale stretches or shortens the wait.
    timers_.push_back(Timer{id, owner, time_.time + delay, std::move(task)});
    return id;
}

void Engine::cancel(int id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

void Engine::cancel_for(GameObject* owner) {
    std::erase_if(timers_, [owner](const Timer& t) { return t.owner == owner; });
}

void Engine::advance_async_loads() {
    // Background loads run one at a time, in the order they were asked for.
    std::erase_if(scenes_.async_ops, [](const auto& op) { return op->is_done; });
    if (scenes_.async_ops.empty()) {
        return;
    }
    auto& op = scenes_.async_ops.front();
    // Progress from 0 goes 0.3, 0.6, 0.9, so a load is ready on its third frame. It then stays at
    // 0.9 until activation is allowed and no other load is pending, and meanwhile the loads behind
    // it wait too.
    op->progress = std::min(0.9F, op->progress + 0.3F);
    if (op->progress >= 0.9F && op->allow_scene_activation && scenes_.pending_load.empty()) {
        scenes_.pending_load = op->scene;
        op->progress = 1.0F;
        op->is_done = true;
    }
}

void Engine::queue_destroy(GameObject* object) {
    destroy_queue_.push_back(object);
    // With nothing in progress the object goes at once; otherwise the end of the frame, the
    // outermost deliver or the scene load empties the queue.
    if (!in_frame_ && !scenes_.building && delivering_ == 0) {
        process_destroy_queue();
    }
}

void Engine::process_destroy_queue() {
    // on_destroy hooks may queue more objects. Swapping the queue into a batch keeps the loops
    // below from iterating over a growing vector, and the outer loop picks up the newcomers.
    while (!destroy_queue_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(destroy_queue_);
        // The whole batch gets its hooks before anything is deleted, so a hook can still reach
        // other objects of the batch.
        for (GameObject* object : batch) {
            object->visit([this](GameObject& o) { cancel_for(&o); });
            object->deliver_destroy();
        }
        for (GameObject* object : batch) {
            // An object whose ancestor is also in the batch goes with that ancestor.
            bool inside_other = std::any_of(batch.begin(), batch.end(), [&](GameObject* other) {
                return other != object && object->is_descendant_of(*other);
            });
            if (!inside_other) {
                object->detach(); // the returned owner deletes it here
            }
        }
    }
}

void Engine::flush_end_of_frame() {
    process_destroy_queue();
    // The name is cleared before loading, so a load requested by the new scene's own hooks is kept
    // and handled by the next turn of the loop.
    while (!scenes_.pending_load.empty()) {
        std::string name = std::exchange(scenes_.pending_load, {});
        perform_load(name);
    }
    prefs_->save();
}

void Engine::perform_load(const std::string& name) {
    auto it = scenes_.builders.find(name);
    // An unknown name is ignored and the current scene stays.
    if (it == scenes_.builders.end()) {
        return;
    }
    // The old scene goes: every object's on_disable and on_destroy, then the objects.
    std::unique_ptr<Scene> old = std::move(scenes_.active);
    for (const auto& root : old->roots()) {
        root->mark_destroyed();
        root->visit([this](GameObject& o) { cancel_for(&o); });
        root->deliver_destroy();
    }
    // Queued objects of the old scene are about to be deleted with it, so their pointers must
    // leave the queue. Objects of the kept scene stay queued.
    std::erase_if(destroy_queue_, [&](GameObject* o) { return o->scene() == old.get(); });
    // A held background load belongs to the scene that asked for it.
    std::erase_if(scenes_.async_ops, [](const auto& op) { return !op->allow_scene_activation; });
    old.reset();

    scenes_.active = std::make_unique<Scene>(name);
    scenes_.loads += 1;
    // While this is set, on_component_added delivers nothing and destruction waits, so the builder
    // can finish the whole scene before any awake runs.
    scenes_.building = true;
    try {
        it->second();
    } catch (const std::exception& e) {
        scenes_.building = false;
        Log::error("scene '" + name + "' failed to build: " + e.what());
        throw;
    }
    scenes_.building = false;
    deliver_scene_awake(*scenes_.active);
    process_destroy_queue();
}

void Engine::deliver_scene_awake(Scene& scene) {
    std::vector<Component*> all = components_of({&scene});
    deliver([&] {
        for (Component* c : all) {
            if (!c->game_object().is_destroyed() && c->game_object().active_in_hierarchy()) {
                c->deliver_awake();
            }
            // The test is repeated because awake may have deactivated or destroyed the object.
            // Awake also goes to disabled components, while deliver_enable skips them.
            if (!c->game_object().is_destroyed() && c->game_object().active_in_hierarchy()) {
                c->deliver_enable();
            }
        }
    });
}

void Engine::dispatch_focus(bool focused) {
    // Set before the hooks, so code asking for the focus state inside them sees the new value.
    focused_ = focused;
    deliver([&] {
        for (Component* c : active_components()) {
            if (c->is_active_and_enabled()) {
                c->on_application_focus(focused);
            }
        }
    });
    flush_end_of_frame();
}

void Engine::dispatch_pause(bool paused) {
    deliver([&] {
        for (Component* c : active_components()) {
            if (c->is_active_and_enabled()) {
                c->on_application_pause(paused);
            }
        }
    });
    // Destructions and scene loads that the hooks asked for happen now instead of waiting for the
    // next frame, and preferences are saved, which matters if no frame follows the pause.
    flush_end_of_frame();
}

void Engine::dispatch_quit() {
    for (Component* c : active_components()) {
        if (c->is_active_and_enabled()) {
            c->on_application_quit();
        }
    }
    // Saving after the hooks includes the preferences they set while quitting.
    prefs_->save();
}

} // namespace engine

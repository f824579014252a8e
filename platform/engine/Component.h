#pragma once

#include "platform/engine/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {

class GameObject;

// Behaviour attached to a game object. The engine calls the lifecycle hooks:
// awake once when the object is first active; on_enable/on_disable as the component or its
// object becomes active or inactive; start once before the first update; update every frame;
// fixed_update every physics step; on_destroy when the object goes. Components run in order of
// execution_order (lower first), then in hierarchy order.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& game_object() const { return *owner_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool is_active_and_enabled() const;

    int execution_order() const { return execution_order_; }

    // Starts a routine owned by this component: its first step runs now. A routine cannot start
    // on an inactive object (it logs a warning and is dropped), and stops when the object is
    // deactivated or destroyed.
    void start_routine(Routine routine);
    void stop_all_routines();
    std::size_t routine_count() const;

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_application_focus(bool /*focused*/) {}
    virtual void on_application_pause(bool /*paused*/) {}
    virtual void on_application_quit() {}

protected:
    void set_execution_order(int order) { execution_order_ = order; }

private:
    friend class GameObject;
    friend class Engine;

    struct OwnedRoutine {
        Routine routine;
        bool cancelled = false;
    };

    void step_routines();
    void deliver_awake();
    void deliver_enable();
    void deliver_disable();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enable_delivered_ = false;
    bool started_ = false;
    bool destroy_delivered_ = false;
    bool stepping_routines_ = false;
    int execution_order_ = 0;
    std::vector<OwnedRoutine> routines_;
};

} // namespace engine

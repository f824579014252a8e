#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

#include <string>
#include <typeinfo>

namespace engine {

// A component that exists once for the whole run. The first instance to wake is kept across
// scene loads; a second one destroys its own object. Instance() finds the live one or creates
// it on a new kept object named after the type.
template <class T>
class MonoSingleton : public Component {
public:
    static T* Instance() {
        if (instance_ && !instance_->game_object().is_destroyed()) {
            return instance_;
        }
        if (T* found = SceneManager::find_object_of_type<T>()) {
            return found;
        }
        GameObject* object = GameObject::create(T::singleton_name());
        T& created = object->add_component<T>();
        return &created;
    }
    static bool exists() { return instance_ && !instance_->game_object().is_destroyed(); }

    void awake() override {
        if (instance_ && instance_ != this && !instance_->game_object().is_destroyed()) {
            GameObject::destroy(&game_object());
            return;
        }
        instance_ = static_cast<T*>(this);
        SceneManager::dont_destroy_on_load(&game_object());
        singleton_awake();
    }

    void on_destroy() override {
        if (instance_ == this) {
            instance_ = nullptr;
        }
        singleton_destroy();
    }

protected:
    // What a singleton does when it wakes as the one instance.
    virtual void singleton_awake() {}
    virtual void singleton_destroy() {}
    bool is_instance() const { return instance_ == this; }

private:
    static inline T* instance_ = nullptr;
};

} // namespace engine

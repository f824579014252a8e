#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

// A node of a scene: a name, a tag, an active flag, a rect transform, components and children.
// Objects are created into the active scene (or under a parent), and destroyed at the end of the
// frame in which destroy() was called.
class GameObject {
public:
    // Creates an object as a root of the active scene, or as the last child of `parent`.
    static GameObject* create(std::string name, GameObject* parent = nullptr);
    // Marks the object and its children for destruction at the end of the frame.
    static void destroy(GameObject* object);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool value);
    bool is_destroyed() const { return destroyed_; }
    // A number no other object of this run ever has: what a reference kept across frames holds
    // (see ObjectHandle), since the object may be freed meanwhile.
    std::uint64_t id() const { return id_; }

    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }

    GameObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    // Moves the object under another parent (or to the roots of its scene with nullptr).
    void set_parent(GameObject* parent);
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    std::size_t sibling_index() const;
    // Moves the object to the first place among its siblings (drawn first, below the others).
    void set_as_first_sibling();
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // The first direct child with this name, or nullptr.
    GameObject* find_child(std::string_view name) const;
    // A path below this object: names joined by '/', "#K" for the K-th child.
    GameObject* find(std::string_view path) const;
    // The path from the scene root, names joined by '/'.
    std::string path() const;
    bool is_descendant_of(const GameObject& ancestor) const;

    template <class T, class... Args>
    T& add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }

    template <class T>
    T* get_component() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }

    // Searches this object and then its children depth first (inactive ones too when asked).
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) {
            return nullptr;
        }
        if (auto* t = get_component<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (auto* t = child->get_component_in_children<T>(include_inactive)) {
                return t;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Every object of the subtree in depth-first order, this one first.
    template <class F>
    void visit(F&& f) {
        f(*this);
        for (std::size_t i = 0; i < children_.size(); ++i) {
            children_[i]->visit(f);
        }
    }

private:
    friend class Scene;
    friend class Engine;
    friend class SceneManager;

    GameObject(std::string name, Scene* scene);
    void attach(std::unique_ptr<Component> component);
    void propagate_activation(bool now_active);
    void mark_destroyed();
    void deliver_destroy();
    std::unique_ptr<GameObject> detach();

    std::string name_;
    std::uint64_t id_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool destroyed_ = false;
    RectTransform rect_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// A reference to an object that may be destroyed (or its scene unloaded) while it is held:
// it finds the object again among the live ones, and finds nothing once it is gone.
class ObjectHandle {
public:
    ObjectHandle() = default;
    explicit ObjectHandle(const GameObject* object) : id_(object ? object->id() : 0) {}

    // The live object, or nullptr.
    GameObject* get() const;
    bool empty() const { return id_ == 0; }
    void reset() { id_ = 0; }

private:
    std::uint64_t id_ = 0;
};

} // namespace engine

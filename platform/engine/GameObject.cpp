/*
 * Builds and changes the tree of scene objects. Each object is owned by one list, its parent's
 * children or its scene's roots, and moves by being taken out of one list and pushed onto another.
 * Activation changes run down the tree to the components. Destruction comes in steps: destroy()
 * marks the subtree and queues its top object with the engine, deliver_destroy() tells the
 * components, and the destructor frees them. ObjectHandle keeps an id instead of a pointer and
 * searches the live tree for it.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {
// Starts at 1 because an ObjectHandle holding 0 refers to nothing. The counter has no lock, so
// objects must be created on one thread.
std::uint64_t next_object_id = 1;
} // namespace

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), id_(next_object_id++), scene_(scene) {}

GameObject* ObjectHandle::get() const {
    if (id_ == 0) {
        return nullptr;
    }
    GameObject* found = nullptr;
    for (GameObject* root : SceneManager::roots()) {
        root->visit([&](GameObject& o) {
            // visit() cannot stop early, so the walk goes on after a match. An object already
            // marked destroyed counts as gone, even while it is still in memory.
            if (!found && o.id() == id_ && !o.is_destroyed()) {
                found = &o;
            }
        });
    }
    return found;
}

GameObject::~GameObject() {
    // Children first, then the components, so a component never outlives the objects below it.
    children_.clear();
    // Members are freed in reverse order of declaration, which would take the components before
    // the children; the explicit clears turn that order round.
    components_.clear();
}

GameObject* GameObject::create(std::string name, GameObject* parent) {
    Engine& engine = Engine::current();
    if (parent) {
        // The child joins its parent's scene, which need not be the active one. The constructor is
        // private, so make_unique could not call it.
        auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), parent->scene_));
        object->parent_ = parent;
        GameObject* raw = object.get();
        parent->children_.push_back(std::move(object));
        return raw;
    }
    // A root needs an active scene, since the pointer is dereferenced unchecked.
    Scene& scene = *engine.scenes().active;
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene));
    GameObject* raw = object.get();
    scene.roots_.push_back(std::move(object));
    return raw;
}

void GameObject::destroy(GameObject* object) {
    if (!object || object->destroyed_) {
        return;
    }
    object->mark_destroyed();
    Engine::current().queue_destroy(object);
}

void GameObject::mark_destroyed() {
    // The whole subtree is marked at once, so a later destroy() on a child returns early and
    // lookups by name skip it from now on.
    destroyed_ = true;
    for (auto& child : children_) {
        child->mark_destroyed();
    }
}

void GameObject::deliver_destroy() {
    for (auto& child : children_) {
        child->deliver_destroy();
    }
    for (auto& c : components_) {
        c->stop_all_routines();
        c->deliver_disable();
        // Only a component that was awoken hears on_destroy. The flag is set before the call, so a
        // second pass cannot deliver it again.
        if (c->awoken_ && !c->destroy_delivered_) {
            c->destroy_delivered_ = true;
            c->on_destroy();
        }
    }
}

// Hands ownership to the caller, who must store the result or the object is freed. scene_ stays as
// it was, which set_parent(nullptr) relies on to find the root list.
std::unique_ptr<GameObject> GameObject::detach() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& p) { return p.get() == this; });
    if (it == siblings.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

bool GameObject::active_in_hierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->active_self_) {
            return false;
        }
    }
    return true;
}

void GameObject::set_active(bool value) {
    if (active_self_ == value) {
        return;
    }
    // Components hear only of a change in the effective state. Under an inactive parent, switching
    // a child on leaves both values false, so nothing is delivered.
    bool was = active_in_hierarchy();
    active_self_ = value;
    bool now = active_in_hierarchy();
    if (was != now && !destroyed_ && !Engine::current().scenes().building) {
        Engine::current().deliver([&] { propagate_activation(now); });
    }
}

void GameObject::propagate_activation(bool now_active) {
    // A child that is itself switched off stays inactive when an ancestor comes on, so its subtree
    // is skipped.
    if (now_active && !active_self_) {
        return;
    }
    for (auto& c : components_) {
        if (now_active) {
            c->deliver_awake();
            c->deliver_enable();
        } else {
            c->deliver_disable();
            c->stop_all_routines();
        }
    }
    // Indexed because a handler may add children, and growing the vector would invalidate
    // iterators.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->propagate_activation(now_active);
    }
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // The owner is set before the engine is told, so the component can already reach its object
    // then.
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    Engine::current().on_component_added(ref);
}

void GameObject::set_parent(GameObject* parent) {
    // Moving an object below itself or one of its descendants would make a cycle that owns itself
    // and hangs from no root.
    if (parent == parent_ || parent == this || (parent && parent->is_descendant_of(*this))) {
        return;
    }
    bool was = active_in_hierarchy();
    std::unique_ptr<GameObject> self = detach();
    if (!self) {
        return;
    }
    if (parent) {
        parent_ = parent;
        scene_ = parent->scene_;
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    // The new parent may belong to another scene, so the whole subtree takes over its scene
    // pointer.
    visit([this](GameObject& o) { o.scene_ = scene_; });
    bool now = active_in_hierarchy();
    if (was != now && !destroyed_) {
        propagate_activation(now);
    }
}

void GameObject::set_as_first_sibling() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
    if (it != siblings.end()) {
        // Rotating keeps the order of the others: with c moved, a b c becomes c a b.
        std::rotate(siblings.begin(), it, it + 1);
    }
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t GameObject::sibling_index() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return i;
        }
    }
    return 0;
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (const auto& c : children_) {
        // Skipping marked children lets a replacement of the same name be found in the same frame.
        // child() does not skip them, so "#K" counts them too.
        if (!c->destroyed_ && c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

// Takes one segment a turn: "panel/#2/label" goes to the child named panel, then its third child,
// then the child named label. An empty path gives this object, and a failed step ends the loop
// with nullptr.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.size() > 1 && segment[0] == '#') {
            std::size_t index = 0;
            auto [end, ec] =
                std::from_chars(segment.data() + 1, segment.data() + segment.size(), index);
            // The number must fill the segment, so "#2x" is refused instead of read as 2. A lone
            // "#" is looked up as a name.
            if (ec != std::errc{} || end != segment.data() + segment.size()) {
                return nullptr;
            }
            at = at->child(index);
        } else {
            at = at->find_child(segment);
        }
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
    // Built from the bottom up and includes the root's own name, whereas find() expects names
    // below the object it is called on.
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) {
        p = o->name_ + "/" + p;
    }
    return p;
}

bool GameObject::is_descendant_of(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace engine

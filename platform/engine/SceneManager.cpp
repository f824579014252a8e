/*
 * Registers scene builders, starts or queues loads, and finds objects by name, path or tag.
 * Everything is static and works on the SceneState of the current Engine. The searches go through
 * roots(), which lists the active scene before the kept one, so on equal names an object of the
 * active scene is found first.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
SceneState& state() {
    return Engine::current().scenes();
}

GameObject* find_active_by_name(GameObject& root, std::string_view name) {
    GameObject* found = nullptr;
    // The lambda cannot stop the visit, so the !found test is what keeps the first match.
    root.visit([&](GameObject& o) {
        if (!found && !o.is_destroyed() && o.name() == name && o.active_in_hierarchy()) {
            found = &o;
        }
    });
    return found;
}
} // namespace

// Registering a name again replaces its builder.
void SceneManager::register_scene(const std::string& name, Builder builder) {
    state().builders[name] = std::move(builder);
}

bool SceneManager::has_scene(const std::string& name) {
    return state().builders.contains(name);
}

void SceneManager::load_scene(const std::string& name) {
    if (!has_scene(name)) {
        Log::error("Scene '" + name +
                   "' couldn't be loaded because it is not a scene of the build");
        return;
    }
    Engine& engine = Engine::current();
    // A load now would replace the scene under code that is still running, so only the name is
    // noted. There is one slot: a second request before it is served replaces the first.
    if (engine.in_frame() || engine.delivering() || state().building) {
        state().pending_load = name;
    } else {
        engine.perform_load(name);
    }
}

// Nothing is loaded here: the operation is queued and shared with the caller. For an unknown scene
// it comes back already done, so a caller waiting on is_done does not wait forever.
std::shared_ptr<AsyncOperation> SceneManager::load_scene_async(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    if (!has_scene(name)) {
        Log::error("Scene '" + name +
                   "' couldn't be loaded because it is not a scene of the build");
        op->is_done = true;
        return op;
    }
    state().async_ops.push_back(op);
    return op;
}

Scene& SceneManager::active_scene() {
    return *state().active;
}

Scene& SceneManager::kept_scene() {
    return *state().kept;
}

void SceneManager::dont_destroy_on_load(GameObject* object) {
    if (!object) {
        return;
    }
    while (object->parent()) {
        object = object->parent(); // only whole root objects are kept, as engines do
    }
    Scene& kept = *state().kept;
    if (object->scene() == &kept) {
        return;
    }
    // detach() hands over ownership of the object; it stays in self until the kept scene takes it.
    std::unique_ptr<GameObject> self = object->detach();
    if (!self) {
        return;
    }
    // Each object carries its own scene pointer, so the whole subtree has to be updated, not just
    // the root.
    self->visit([&](GameObject& o) { o.scene_ = &kept; });
    kept.roots_.push_back(std::move(self));
}

// The list is a snapshot: roots added while a caller iterates over it do not disturb the loop and
// are not seen by it.
std::vector<GameObject*> SceneManager::roots() {
    std::vector<GameObject*> all;
    for (Scene* scene : {state().active.get(), state().kept.get()}) {
        for (const auto& r : scene->roots()) {
            if (!r->is_destroyed()) {
                all.push_back(r.get());
            }
        }
    }
    return all;
}

GameObject* SceneManager::find(std::string_view name) {
    for (GameObject* root : roots()) {
        if (GameObject* found = find_active_by_name(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

// A plain name prefers an active object and falls back to an inactive one. A path with a slash or
// a leading '#' is resolved from the roots instead.
GameObject* SceneManager::find_path(std::string_view path) {
    if (path.find('/') == std::string_view::npos && path.find('#') != 0) {
        if (GameObject* active = find(path)) {
            return active;
        }
        // No active object of that name: an inactive one, so that queries can see it is off.
        GameObject* found = nullptr;
        for (GameObject* root : roots()) {
            root->visit([&](GameObject& o) {
                if (!found && !o.is_destroyed() && o.name() == path) {
                    found = &o;
                }
            });
        }
        return found;
    }
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // "Menu/Panel/Ok" splits into the root name "Menu" and the rest "Panel/Ok", which that root
    // resolves itself.
    std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    for (GameObject* root : roots()) {
        if (root->name() == first) {
            // Several roots may share the name, so a miss in one moves on to the next.
            if (GameObject* found = root->find(rest)) {
                return found;
            }
        }
    }
    return nullptr;
}

GameObject* SceneManager::find_with_tag(std::string_view tag) {
    GameObject* found = nullptr;
    for (GameObject* root : roots()) {
        root->visit([&](GameObject& o) {
            if (!found && !o.is_destroyed() && o.tag() == tag && o.active_in_hierarchy()) {
                found = &o;
            }
        });
        // Stops at the first root with a match, so the order of roots() decides between equal
        // tags.
        if (found) {
            break;
        }
    }
    return found;
}

} // namespace engine

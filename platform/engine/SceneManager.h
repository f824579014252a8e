#pragma once

#include "platform/engine/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A background scene load. Its progress climbs to 0.9 while it "loads"; it stops there while
// activation is held and completes (progress 1, done) once activation is allowed.
struct AsyncOperation {
    std::string scene;
    float progress = 0.0F;
    bool allow_scene_activation = true;
    bool is_done = false;
    int priority = 0;
};

// Scenes are built by code: a builder registered under a name creates the scene's objects.
// Loading replaces the active scene (objects kept across loads stay); a load asked for during a
// frame happens at the end of that frame, one asked for between frames happens at once.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void register_scene(const std::string& name, Builder builder);
    static bool has_scene(const std::string& name);
    static void load_scene(const std::string& name);
    static std::shared_ptr<AsyncOperation> load_scene_async(const std::string& name);
    static Scene& active_scene();
    // The scene that holds objects kept across loads.
    static Scene& kept_scene();
    static void dont_destroy_on_load(GameObject* object);

    // Roots of the active scene, then the kept roots.
    static std::vector<GameObject*> roots();
    // The first active object with this name, searching every loaded object depth first.
    static GameObject* find(std::string_view name);
    // A path from a root ("a/b/#2"), or a single name: the first active object of that name,
    // else the first inactive one.
    static GameObject* find_path(std::string_view path);
    static GameObject* find_with_tag(std::string_view tag);

    template <class T>
    static T* find_object_of_type() {
        for (GameObject* root : roots()) {
            if (auto* t = root->get_component_in_children<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    static std::vector<T*> find_objects_of_type(bool include_inactive = false) {
        std::vector<T*> found;
        for (GameObject* root : roots()) {
            root->visit([&](GameObject& o) {
                if (o.is_destroyed() || (!include_inactive && !o.active_in_hierarchy())) {
                    return;
                }
                for (const auto& c : o.components()) {
                    if (auto* t = dynamic_cast<T*>(c.get())) {
                        found.push_back(t);
                    }
                }
            });
        }
        return found;
    }
};

// What the engine keeps about scenes; reached through SceneManager.
struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::unique_ptr<Scene> active = std::make_unique<Scene>("");
    std::unique_ptr<Scene> kept = std::make_unique<Scene>("DontDestroyOnLoad");
    std::string pending_load;
    std::vector<std::shared_ptr<AsyncOperation>> async_ops;
    bool building = false;
    int loads = 0;
};

} // namespace engine

/*
 * Finds a scene's root by exact name; of several live ones the first created wins.
 */
#include "platform/engine/Scene.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::find_root(std::string_view name) const {
    for (const auto& root : roots_) {
        if (!root->is_destroyed() && root->name() == name) {
            return root.get();
        }
    }
    return nullptr;
}

} // namespace engine

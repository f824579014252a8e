#pragma once

#include "platform/engine/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A loaded scene: its name and its root objects in creation order.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* find_root(std::string_view name) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace engine

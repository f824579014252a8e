#pragma once

#include "platform/engine/GameObject.h"

#include <functional>
#include <string>

namespace engine {

// A template that makes objects: a name, a rectangle (which the game may resize, as it does
// with the mark templates) and the code that adds components and children to each copy.
struct Prefab {
    std::string name;
    RectTransform rect;
    std::function<void(GameObject&)> build;

    // Makes a copy under `parent` with the template's rectangle, then runs `build` on it.
    GameObject* instantiate(GameObject* parent) const {
        GameObject* object = GameObject::create(name, parent);
        object->rect() = rect;
        if (build) {
            build(*object);
        }
        return object;
    }
};

} // namespace engine

#pragma once

#include "platform/engine/Component.h"

#include <optional>

namespace engine {
class GameObject;
}

namespace ui {

// Places the menu's home arrows and sound options by screen resolution, in "MenuScene" only.
class menuscaller : public engine::Component {
public:
    engine::GameObject* ArrowHome = nullptr;
    engine::GameObject* ArrowHome2 = nullptr;
    engine::GameObject* soundoption = nullptr;
    engine::GameObject* soundoption2 = nullptr;
    engine::GameObject* soundoption3 = nullptr;
    engine::GameObject* gamebg = nullptr;

    // The x offset for a resolution; nullopt for resolutions it leaves alone. `wide` tells the
    // tablet layouts.
    static std::optional<float> offset_for(int width, int height, bool* wide = nullptr);

    void update() override;
};

} // namespace ui

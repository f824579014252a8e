#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace ui {

// Sends clouds across the background at random intervals, heights and sizes.
class CloudSpawner : public engine::Component {
public:
    std::vector<engine::Prefab> cloudsToSpawn;
    float cloudAppearingFreq = 10.0F;
    float startingYPos = 5.0F;
    float cloudSpeed = 1.0F;
    float percentSizeOfCloud = 0.7F;
    // Canvas units per world unit (heights are in world units).
    float units = 100.0F;
    engine::GameObject* background = nullptr;

    void start() override;
    void update() override;
    engine::GameObject* spawn();

private:
    engine::Vec2 origin_;
    float first_interval_ = 0.0F;
    float countdown_ = 0.0F;
};

} // namespace ui

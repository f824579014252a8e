#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

#include <string>

namespace engine {
class Image;
}

namespace ui {

// A full-screen fade drawn in front of everything: every frame its opacity moves by
// fadeSpeed x direction x frame time, within 0..1. A scene opens by fading in from the fade
// texture; a skin change flashes the skin-change texture and fades it away.
class Fading : public engine::Component {
public:
    std::string fadeOutTexture = "rect";
    std::string skin_change_texture = "glow:c2=ffffff";
    float fadeSpeed = 0.8F;
    int drawDepth = -1000;
    float alpha = 1.0F;
    int fadeDir = -1;
    engine::Color fade_color{0.0F, 0.0F, 0.0F, 1.0F};
    engine::Color flash_color{1.0F, 1.0F, 1.0F, 1.0F};

    void awake() override;
    void update() override;

    // Sets the direction (1 towards opaque, -1 towards clear); returns the fade speed.
    float BeginFade(int direction);
    void change_skin_flash(float speed);

private:
    void paint();
    engine::Image* overlay_ = nullptr;
    bool flashing_ = false;
};

} // namespace ui

#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace ui {

// The sound button's picture: "audiooff" when both the background music ("bgmusic") and the
// effects ("fxon") are off, "audioon" otherwise.
class soundbuttononof : public engine::Component {
public:
    std::string audioon = "audioon";
    std::string audiooff = "audiooff";

    void update() override;
    // Enables or disables every 2D box collider of the scene (the hit areas of the world-space
    // buttons) while a panel is over them.
    static void TurnBoxColiiders(bool isLaunched);
};

// A world-space hit area that soundbuttononof switches.
class BoxCollider2D : public engine::Component {};

} // namespace ui

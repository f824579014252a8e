#pragma once

#include "online/MPPlayer.h"
#include "platform/engine/Component.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace online {

class MPCanvasController;

// Announces the opponent; its OK marks the local player ready to start.
class MPJoinedPanel final : public engine::Component {
public:
    engine::Text* joinInfo = nullptr;
    engine::Button* okButton = nullptr;
    MPCanvasController* canvas = nullptr;

    void Show(const MPPlayer& seat);
};

} // namespace online

#pragma once

#include "platform/engine/Component.h"

namespace game_services {

// Starts the second analytics service when it starts; the service's settings are its own.
class GameAnalyticsEngine : public engine::Component {
public:
    void start() override;
};

} // namespace game_services

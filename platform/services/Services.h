#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"

#include <memory>

namespace services {

// Where game code finds the outside services. The application wires real backends into these
// at start; each stays usable (doing nothing) until a backend is attached.
class Services {
public:
    static AnalyticsFanout& analytics();
    static GameAnalyticsFanout& game_analytics();
    // The game-services backend (achievements, leaderboards), or nullptr while none is wired.
    static GameServices* game_services();
    static void set_game_services(std::shared_ptr<GameServices> backend);
};

} // namespace services

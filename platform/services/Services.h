#pragma once

#include "platform/services/Analytics.h"

namespace services {

// Where game code finds the outside services. The application wires real backends into these
// at start; each stays usable (doing nothing) until a backend is attached.
class Services {
public:
    static AnalyticsFanout& analytics();
    static GameAnalyticsFanout& game_analytics();
};

} // namespace services

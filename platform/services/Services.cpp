#include "platform/services/Services.h"

namespace services {

AnalyticsFanout& Services::analytics() {
    static AnalyticsFanout fanout;
    return fanout;
}

GameAnalyticsFanout& Services::game_analytics() {
    static GameAnalyticsFanout fanout;
    return fanout;
}

} // namespace services

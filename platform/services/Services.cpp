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

namespace {
std::shared_ptr<GameServices>& game_services_backend() {
    static std::shared_ptr<GameServices> backend;
    return backend;
}
} // namespace

GameServices* Services::game_services() {
    return game_services_backend().get();
}

void Services::set_game_services(std::shared_ptr<GameServices> backend) {
    game_services_backend() = std::move(backend);
}

} // namespace services

#pragma once

#include "platform/net/ClientContext.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Reachability.h"

#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>

namespace net {

// The network is reachable when the backend server answers its health check. The first check
// is awaited at construction (bounded by the client's timeout); later ones run every
// `interval` on the client's network thread. A change is logged on the main thread, so that a
// player's report (and a flow) says when the game lost its server and when it came back.
class NetReachability final : public services::Reachability {
public:
    static constexpr const char* lost_line = "The game's server cannot be reached";
    static constexpr const char* back_line = "The game's server can be reached again";

    explicit NetReachability(const ClientContext& context,
                             std::chrono::milliseconds interval = std::chrono::seconds(5));
    ~NetReachability() override;

    bool reachable() const override { return state_->reachable.load(); }

private:
    struct State {
        std::atomic<bool> reachable{false};
        std::atomic<bool> stopped{false};
    };
    struct Probe {
        std::shared_ptr<State> state;
        std::shared_ptr<boost::asio::steady_timer> timer;
        HttpClient* http;
        std::shared_ptr<engine::MainThreadQueue> queue;
        std::chrono::milliseconds interval;
    };
    static void probe_later(Probe probe);

    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<engine::MainThreadQueue> queue_;
    std::chrono::milliseconds interval_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<boost::asio::steady_timer> timer_;
};

} // namespace net

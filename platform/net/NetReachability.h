#pragma once

#include "platform/net/HttpClient.h"
#include "platform/services/Reachability.h"

#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>

namespace net {

// The network is reachable when the backend server answers its health check. The first check
// is awaited at construction (bounded by the client's timeout); later ones run every
// `interval` on the client's network thread.
class NetReachability final : public services::Reachability {
public:
    NetReachability(std::shared_ptr<HttpClient> http,
                    std::chrono::milliseconds interval = std::chrono::seconds(5));
    ~NetReachability() override;

    bool reachable() const override { return state_->reachable.load(); }

private:
    struct State {
        std::atomic<bool> reachable{false};
        std::atomic<bool> stopped{false};
    };
    static void probe_later(std::shared_ptr<State> state,
                            std::shared_ptr<boost::asio::steady_timer> timer, HttpClient* http,
                            std::chrono::milliseconds interval);

    std::shared_ptr<HttpClient> http_;
    std::chrono::milliseconds interval_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<boost::asio::steady_timer> timer_;
};

} // namespace net

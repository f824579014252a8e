/*
 * Keeps an atomic flag that tells whether the server's health check succeeds. The constructor sets
 * it with one blocking request, then hands over to a chain on the network thread: wait on the
 * timer, send a request, store the outcome, arm the timer again. The next wait begins only after
 * the reply, so probes never overlap and a slow answer widens the gap between them.
 */
#include "platform/net/NetReachability.h"

#include <boost/asio/post.hpp>

namespace net {

NetReachability::NetReachability(std::shared_ptr<HttpClient> http,
                                 std::chrono::milliseconds interval)
    : http_(std::move(http)), interval_(interval),
      timer_(std::make_shared<boost::asio::steady_timer>(http_->io())) {
    state_->reachable = static_cast<bool>(api_result(http_->request_and_wait("GET", "/v1/health")));
    boost::asio::post(http_->io(),
                      [state = state_, timer = timer_, http = http_.get(), interval = interval_] {
                          probe_later(state, timer, http, interval);
                      });
}

NetReachability::~NetReachability() {
    state_->stopped = true;
    // The timer is used on the network thread, so the cancel is posted there. The flag set above
    // covers what cancelling cannot stop: a wait that has already expired or a request in flight.
    boost::asio::post(http_->io(), [timer = timer_] { timer->cancel(); });
}

// Runs on the network thread only. Handlers test `stopped` before touching the client, which
// the owning object keeps alive until it is destroyed.
void NetReachability::probe_later(std::shared_ptr<State> state,
                                  std::shared_ptr<boost::asio::steady_timer> timer,
                                  HttpClient* http, std::chrono::milliseconds interval) {
    timer->expires_after(interval);
    timer->async_wait([state, timer, http, interval](boost::system::error_code ec) {
        if (ec || state->stopped) {
            return;
        }
        http->request("GET", "/v1/health", nullptr, {},
                      [state, timer, http, interval](engine::Result<HttpReply> reply) {
                          state->reachable = static_cast<bool>(api_result(std::move(reply)));
                          if (!state->stopped) {
                              probe_later(state, timer, http, interval);
                          }
                      });
    });
}

} // namespace net

/*
 * Keeps one flag that says whether the backend answers its health check. The constructor sets it
 * with a blocking request, then hands a timer to the network thread, where each probe stores its
 * result and arms the next. State and timer are shared with the pending handlers, so both outlive
 * the object while a handler still holds them.
 */
#include "platform/net/NetReachability.h"

#include "platform/engine/Log.h"

#include <boost/asio/post.hpp>

namespace net {

NetReachability::NetReachability(const ClientContext& context, std::chrono::milliseconds interval)
    : http_(context.http), queue_(context.queue), interval_(interval),
      timer_(std::make_shared<boost::asio::steady_timer>(http_->io())) {
    state_->reachable = static_cast<bool>(api_result(http_->request_and_wait("GET", "/v1/health")));
    boost::asio::post(http_->io(), [probe = Probe{state_, timer_, http_.get(), queue_, interval_}] {
        probe_later(probe);
    });
}

NetReachability::~NetReachability() {
    state_->stopped = true;
    // Cancelled on the network thread, which also arms the timer; the lambda holds its own
    // reference because it may run after this object is gone.
    boost::asio::post(http_->io(), [timer = timer_] { timer->cancel(); });
}

// Runs on the network thread only. Handlers test `stopped` before touching the client, which
// the owning object keeps alive until it is destroyed.
void NetReachability::probe_later(Probe probe) {
    probe.timer->expires_after(probe.interval);
    probe.timer->async_wait([probe](boost::system::error_code ec) {
        if (ec || probe.state->stopped) {
            return;
        }
        probe.http->request(
            "GET", "/v1/health", nullptr, {}, [probe](engine::Result<HttpReply> reply) {
                const bool now = static_cast<bool>(api_result(std::move(reply)));
                // exchange returns the previous value, so only a change is logged: answers true,
                // true, false give one line.
                if (probe.state->reachable.exchange(now) != now && probe.queue) {
                    probe.queue->post([now] { engine::Log::info(now ? back_line : lost_line); });
                }
                if (!probe.state->stopped) {
                    probe_later(probe);
                }
            });
    });
}

} // namespace net

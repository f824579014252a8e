/*
 * Turns analytics calls into JSON lines in a persistent queue and posts them to the server in
 * batches. `enqueue` stamps and stores an event, `send_next` sends a copy of the queue's front,
 * and `on_reply` removes what was stored, narrows the batch or schedules a retry. State that
 * outlasts a request lives in the shared `State`, used on the main thread, while the timer belongs
 * to the network thread. Replies and timer expiries therefore hop through the main-thread queue
 * before touching the client.
 */
#include "platform/net/NetAnalytics.h"

#include "platform/engine/DeviceId.h"
#include "platform/engine/Log.h"
#include "platform/protocol/RandomIds.h"

#include <boost/asio/post.hpp>

namespace net {

using Json = nlohmann::ordered_json;

// The later members read `context_` and `options_`, so those two must stay declared first. An
// empty data folder is passed on as an empty path, not as a relative file name.
NetAnalytics::NetAnalytics(ClientContext context, TokenSource token, Options options)
    : context_(std::move(context)), token_(std::move(token)), options_(options),
      state_(std::make_shared<State>(context_.data_dir, options_.limits)),
      timer_(std::make_shared<boost::asio::steady_timer>(context_.http->io())),
      device_(engine::DeviceId::load_or_create(context_.data_dir.empty()
                                                   ? context_.data_dir
                                                   : context_.data_dir / "analytics_device_id")),
      session_(protocol::random_id(16)) {
    // Set before the first send, because replies find the client through it.
    state_->owner = this;
    state_->backlog = state_->queue.size() > 0;
    send_next(); // what an earlier run left unsent
}

NetAnalytics::~NetAnalytics() {
    // Tasks already waiting in the main-thread queue see this and leave the destroyed owner alone.
    // The cancel is posted because the timer must not be touched from this thread, and the lambda
    // keeps the timer alive until then.
    state_->stopped = true;
    boost::asio::post(context_.http->io(), [timer = timer_] { timer->cancel(); });
}

void NetAnalytics::log_event(const std::string& name, const std::string& parameter,
                             const services::EventValue& value) {
    Json event{{"service", "analytics"}, {"kind", "event"}, {"name", name}};
    if (!parameter.empty()) {
        event["parameter"] = parameter;
    }
    // A value that is neither text nor an integer leaves the event without a "value" field.
    if (const auto* text = std::get_if<std::string>(&value)) {
        event["value"] = *text;
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        event["value"] = *number;
    }
    enqueue(event, true);
}

void NetAnalytics::set_current_screen(const std::string& screen, const std::string& screen_class) {
    enqueue({{"service", "analytics"},
             {"kind", "screen"},
             {"name", screen},
             {"screen_class", screen_class}},
            true);
}

void NetAnalytics::design_event(const std::string& id) {
    enqueue({{"service", "game_analytics"}, {"kind", "design"}, {"name", id}}, false);
}

void NetAnalytics::progression_event(services::ProgressionStatus status, const std::string& id) {
    enqueue({{"service", "game_analytics"},
             {"kind", "progression"},
             {"name", id},
             {"status", services::to_string(status)}},
            false);
}

void NetAnalytics::error_event(services::ErrorSeverity severity, const std::string& message) {
    enqueue({{"service", "game_analytics"},
             {"kind", "error"},
             {"name", message},
             {"severity", services::to_string(severity)}},
            false);
}

void NetAnalytics::ad_event(services::AdAction action, services::AdType type,
                            const std::string& network, const std::string& placement) {
    enqueue({{"service", "game_analytics"},
             {"kind", "ad"},
             {"name", placement},
             {"action", services::to_string(action)},
             {"ad_type", services::to_string(type)},
             {"network", network}},
            false);
}

void NetAnalytics::set_dimension(const std::string& key, std::int64_t value) {
    // Applies to events made from now on; those already queued keep the values they were stamped
    // with.
    dimensions_[key] = value;
}

// `first_service` marks events that obey the collection switch and carry no dimensions. Events of
// the other service are queued even while collection is off.
void NetAnalytics::enqueue(const Json& fields, bool first_service) {
    if (first_service && !collecting_) {
        return;
    }
    Json event = fields;
    if (!first_service) {
        for (const auto& [key, value] : dimensions_) {
            // A dimension called "name" does not replace the event's name. The id, time, device
            // and session are assigned afterwards, so they win over dimensions too.
            if (!event.contains(key)) {
                event[key] = value;
            }
        }
    }
    // Made before the event is stored, so a resend carries the same id.
    event["id"] = protocol::random_id(16);
    event["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    event["device"] = device_;
    event["session"] = session_;
    // Invalid UTF-8 in a name is replaced, not thrown: the server takes only valid JSON text.
    state_->queue.push(event.dump(-1, ' ', false, Json::error_handler_t::replace));
    send_next();
}

void NetAnalytics::send_next() {
    auto& state = *state_;
    // A second batch would start at the same front of the queue and repeat the first.
    if (state.in_flight) {
        return;
    }
    auto batch = state.queue.front(state.batch_limit);
    if (batch.empty()) {
        return;
    }
    // Asked for at each send, so a sign-in or a change of account takes effect on the next one.
    auto token = token_ ? token_() : std::string{};
    if (token.empty()) {
        retry_later(); // signed in later: the server refuses events without a token
        return;
    }
    Json events = Json::array();
    for (const auto& line : batch) {
        events.push_back(Json::parse(line));
    }
    state.in_flight = true;
    // The callback keeps the batch's size, since events made meanwhile lengthen the queue and must
    // not be removed with it.
    context_.http->request("POST", "/v1/analytics/events", Json{{"events", std::move(events)}},
                           token,
                           [state = state_, queue = context_.queue,
                            sent = batch.size()](engine::Result<HttpReply> reply) {
                               queue->post([state, sent, reply = std::move(reply)]() mutable {
                                   if (!state->stopped) {
                                       state->owner->on_reply(sent, std::move(reply));
                                   }
                               });
                           });
}

void NetAnalytics::on_reply(std::size_t sent, engine::Result<HttpReply> reply) {
    auto& state = *state_;
    // Cleared first, or the `send_next` at the end would return at once.
    state.in_flight = false;
    // A transport failure counts as status 0, which matches neither range below and leads to a
    // retry.
    int status = reply ? reply->status : 0;
    if (status >= 200 && status < 300) {
        state.queue.pop(sent);
        state.batch_limit = max_batch;
        if (state.backlog && state.queue.size() == 0) {
            state.backlog = false;
            engine::Log::info("Analytics: the events kept for the server are stored");
        }
    } else if (status == 400 || status == 413) {
        // Malformed for the server, which stores a batch whole or not at all: send one at a
        // time to find the event it refuses, and drop only that one.
        if (sent == 1) {
            engine::Log::warning("An analytics event the server refused was dropped: " +
                                 reply->body.dump(-1, ' ', false, Json::error_handler_t::replace));
            state.queue.pop(1);
        }
        // Suppose the second of three events is bad. The batch of 3 is refused, the first goes
        // alone and restores the full limit, and the remaining 2 are refused together. The second
        // is then refused alone and dropped, and the third goes through.
        state.batch_limit = 1;
    } else {
        // The batch stays queued. Returning without `send_next` avoids hammering a server that is
        // down or limiting requests.
        ++state.failed;
        state.backlog = true;
        retry_later();
        return;
    }
    send_next();
}

// The timer is armed on the network thread, which alone touches it.
void NetAnalytics::retry_later() {
    // Arming the timer again would cancel the wait under way, so frequent new events could keep
    // pushing the retry back.
    if (state_->retry_pending) {
        return;
    }
    state_->retry_pending = true;
    boost::asio::post(context_.http->io(), [timer = timer_, state = state_, queue = context_.queue,
                                            delay = options_.retry_after] {
        timer->expires_after(delay);
        timer->async_wait([state, queue](boost::system::error_code ec) {
            // The wait ends with an error when the destructor cancels the timer.
            if (ec) {
                return;
            }
            queue->post([state] {
                if (!state->stopped) {
                    // Reset before sending, so that another failure can arm the timer again.
                    state->retry_pending = false;
                    state->owner->send_next();
                }
            });
        });
    });
}

} // namespace net

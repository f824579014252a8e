/*
 * Fetches configuration values from the backend and answers lookups from layered maps. A fetch
 * leaves its result in a separate map, activate copies that map over the active one and saves it,
 * and get_string reads active values before defaults. Replies are moved from the network callback
 * to the main queue before they touch the state, which needs no lock for that reason. The client
 * id and the active values survive a restart through the file.
 */
#include "platform/net/NetRemoteConfig.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/protocol/RandomIds.h"

#include <nlohmann/json.hpp>

namespace net {

namespace {

using Clock = std::chrono::system_clock;

Clock::time_point from_ms(std::int64_t ms) {
    return Clock::time_point(std::chrono::milliseconds(ms));
}

std::int64_t to_ms(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Lookups return text, so a string is kept as it is and anything else becomes its JSON text: 3
// turns into "3" and true into "true".
std::map<std::string, std::string> text_values(const nlohmann::ordered_json& values) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : values.items()) {
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return out;
}

} // namespace

NetRemoteConfig::NetRemoteConfig(ClientContext context, TokenSource token)
    : context_(std::move(context)), token_(std::move(token)),
      file_(context_.data_dir / "remote-config.json") {
    load();
    // The id is empty on a first run and after load() has reset the state. It is saved at once so
    // that the next run presents the same id to the server.
    if (state_->client_id.empty()) {
        state_->client_id = protocol::random_id(16);
        save();
    }
}

// Merges into the defaults already registered: a repeated key takes the new value, the other keys
// stay.
void NetRemoteConfig::set_defaults(const std::map<std::string, std::string>& defaults) {
    for (const auto& [key, value] : defaults) {
        state_->defaults[key] = value;
    }
}

void NetRemoteConfig::fetch(std::chrono::seconds cache_expiration, DoneCallback done) {
    auto& info = state_->info;
    // With an expiration of 3600 s, values received 100 s ago are still fresh and no request is
    // made. An expiration of zero reaches the server each time, since no age is below zero.
    bool fresh = state_->fetched_at &&
                 std::chrono::steady_clock::now() - *state_->fetched_at < cache_expiration;
    if (fresh) {
        deliver_on(context_.queue, std::move(done), engine::Result<void>());
        return;
    }
    info.last_fetch_status = services::FetchStatus::Pending;
    // The reply may arrive after this object is gone; the weak pointer then fails to lock and the
    // callback is dropped uncalled.
    std::weak_ptr<State> weak = state_;
    auto queue = context_.queue;
    context_.http->request(
        "POST", "/v1/config/fetch", {{"client_id", state_->client_id}}, token_ ? token_() : "",
        [weak, queue, done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            queue->post([weak, reply = std::move(reply), done = std::move(done)]() mutable {
                if (auto state = weak.lock()) {
                    on_fetched(*state, std::move(reply), done);
                }
            });
        });
}

void NetRemoteConfig::on_fetched(State& state, engine::Result<HttpReply> reply,
                                 const DoneCallback& done) {
    auto& info = state.info;
    // Failure is assumed first; the throttled branch refines the reason and only the last branch
    // turns it into success, so an early outcome cannot leave the status at Pending.
    info.last_fetch_status = services::FetchStatus::Failure;
    info.last_failure_reason = services::FetchFailureReason::Error;
    engine::Result<void> outcome;
    // Tested before api_result takes the reply over, because the end of the throttling has to be
    // read from the error body.
    if (reply && reply->status == 429) {
        info.last_failure_reason = services::FetchFailureReason::Throttled;
        auto until = reply->body.is_object()
                         ? reply->body.value("/error/throttled_until"_json_pointer, std::int64_t{0})
                         : std::int64_t{0};
        info.throttled_end_time = from_ms(until);
        outcome = engine::Error{"fetching is throttled"};
    } else if (auto body = api_result(std::move(reply)); !body) {
        outcome = engine::Error{body.error()};
    } else if (!body->contains("values") || !(*body)["values"].is_object()) {
        outcome = engine::Error{"the server's configuration answer is malformed"};
    } else {
        state.fetched = text_values((*body)["values"]);
        state.fetched_at = std::chrono::steady_clock::now();
        info.last_fetch_status = services::FetchStatus::Success;
        info.last_failure_reason = services::FetchFailureReason::None;
        info.last_successful_fetch_time = from_ms(body->value("fetch_time", std::int64_t{0}));
    }
    if (done) {
        done(std::move(outcome));
    }
}

bool NetRemoteConfig::activate() {
    // Fetched values equal to the active ones count as no change, which spares the write and tells
    // the caller that nothing needs refreshing.
    if (!state_->fetched || *state_->fetched == state_->active) {
        return false;
    }
    state_->active = *state_->fetched;
    save();
    return true;
}

std::string NetRemoteConfig::get_string(const std::string& key) const {
    if (auto it = state_->active.find(key); it != state_->active.end()) {
        return it->second;
    }
    if (auto it = state_->defaults.find(key); it != state_->defaults.end()) {
        return it->second;
    }
    return {};
}

void NetRemoteConfig::load() {
    if (!std::filesystem::exists(file_)) {
        return;
    }
    auto text = engine::read_file(file_);
    // Parsing with exceptions off yields a discarded value for bad text; at() then throws on it,
    // so an unreadable file, broken JSON and a missing field all end in the same catch.
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    try {
        state_->client_id = doc.at("client_id").get<std::string>();
        state_->active = doc.at("active").get<std::map<std::string, std::string>>();
        auto last = doc.at("last_fetch_time").get<std::int64_t>();
        if (last > 0) {
            state_->info.last_successful_fetch_time = from_ms(last);
        }
    } catch (const std::exception&) {
        *state_ = State{};
        // The state was reset first, so no half-read values remain. The empty id then makes the
        // constructor create a new one and write a new file.
        engine::keep_aside(file_);
        engine::Log::warning("The stored remote configuration was unreadable and was set "
                             "aside; the defaults apply.");
    }
}

void NetRemoteConfig::save() const {
    nlohmann::json doc{{"client_id", state_->client_id},
                       {"active", state_->active},
                       {"last_fetch_time", to_ms(state_->info.last_successful_fetch_time)}};
    if (auto saved = engine::write_file_atomically(file_, doc.dump(2)); !saved) {
        engine::Log::warning("The remote configuration could not be kept: " + saved.error());
    }
}

} // namespace net

/*
 * Serves the pairs of a JSON file as text and limits how often one caller may ask for them. A
 * request goes from fetch through admit, which finds out whether the caller is over the limit, to
 * current_values, which copies the values out. The mutex guards the values and the file time and
 * size noted with them. reload_if_changed takes no lock itself, so its caller must hold the mutex,
 * except in the constructor, where no other thread has the object yet.
 */
#include "server/config/RemoteConfigService.h"

#include "platform/engine/AtomicFile.h"
#include "platform/protocol/JsonLimits.h"
#include "server/ServerLog.h"
#include "server/http/ApiError.h"

namespace server {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

std::optional<Json> values_as_text(const std::string& content, std::string& why) {
    auto doc = protocol::parse_json<Json>(content);
    if (!doc || !doc->is_object()) {
        why = doc ? "not a JSON object" : "the file " + doc.error();
        return std::nullopt;
    }
    Json values = Json::object();
    for (auto& [key, value] : doc->items()) {
        // A string is taken as it is, because dump() would keep its quotes; a number 3 becomes "3"
        // and true becomes "true".
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return values;
}

} // namespace

RemoteConfigService::RemoteConfigService(fs::path file, WindowLimit& throttle, Clock clock,
                                         std::shared_ptr<FetchThrottle> shared, WindowRule rule)
    : file_(std::move(file)), throttle_(throttle), shared_(std::move(shared)), rule_(rule),
      clock_(std::move(clock)) {
    reload_if_changed();
    if (!loaded_time_) {
        ServerLog::warning("remote-config-missing", {{"file", file_.string()}});
    }
}

std::optional<std::int64_t> RemoteConfigService::admit(const std::string& key, std::int64_t now) {
    if (shared_) {
        // An answer from the shared throttle is final; this node's own limit is asked only when
        // there is none.
        if (auto counted = shared_->admit(key, now, rule_)) {
            return *counted;
        }
    }
    return throttle_.admit(key, now);
}

Json RemoteConfigService::fetch(const ApiCall& call) {
    auto client = call.string_field("client_id", 128);
    if (client.empty()) {
        throw bad_request("field \"client_id\" must not be empty");
    }
    const auto& caller = call.caller();
    // The prefix keeps the kinds of id apart: user 7 and player 7 count separately, as "user:7"
    // and "player:7".
    auto key = caller.user_id        ? "user:" + *caller.user_id
               : caller.games_player ? "player:" + *caller.games_player
                                     : "address:" + caller.address;
    auto now = clock_();
    if (auto until = admit(key, now)) {
        throw throttled("fetching too often", *until);
    }
    return {{"values", current_values()}, {"fetch_time", now}};
}

Json RemoteConfigService::current_values() {
    std::lock_guard lock(mutex_);
    reload_if_changed();
    return values_;
}

void RemoteConfigService::reload_if_changed() {
    std::error_code ec;
    auto time = fs::last_write_time(file_, ec);
    auto size = ec ? 0 : fs::file_size(file_, ec);
    if (ec) {
        // Clearing the time logs a disappearance once, not at each fetch, and makes the file load
        // again when it comes back, even unchanged.
        if (loaded_time_) {
            ServerLog::warning("remote-config-missing", {{"file", file_.string()}});
            loaded_time_.reset();
        }
        return;
    }
    if (loaded_time_ == time && loaded_size_ == size) {
        return;
    }
    // Noted before the content is read, so a rejected file is reported once and not parsed again
    // until its time or size changes.
    loaded_time_ = time;
    loaded_size_ = size;
    auto content = engine::read_file(file_);
    std::string why = content ? "" : content.error();
    auto values = content ? values_as_text(*content, why) : std::nullopt;
    if (!values) {
        ServerLog::error("remote-config-rejected", {{"file", file_.string()}, {"reason", why}});
        return;
    }
    values_ = std::move(*values);
    ServerLog::info("remote-config-loaded", {{"file", file_.string()}, {"keys", values_.size()}});
}

} // namespace server

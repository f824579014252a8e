#pragma once

#include "server/Clock.h"
#include "server/config/FetchThrottle.h"
#include "server/http/ApiCall.h"
#include "server/limits/WindowLimit.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace server {

// Remote configuration: the values come from a JSON file of key-value pairs that is reloaded
// when it changes (checked at each fetch). A file that cannot be read or parsed leaves the
// values last loaded in force. Values are served as text, whatever JSON type the file uses.
class RemoteConfigService {
public:
    // `shared`, when several nodes share one (none: this node's `throttle` alone), counts
    // under `rule`, the rule of `throttle`.
    RemoteConfigService(std::filesystem::path file, WindowLimit& throttle, Clock clock,
                        std::shared_ptr<FetchThrottle> shared = nullptr, WindowRule rule = {});

    // {"client_id"} -> {"values": {...}, "fetch_time": ms}; 429 with "throttled_until".
    // Fetches are counted per signed-in account (or game-services player), else per address:
    // the client id is the client's own choice and would let it fetch as often as it liked.
    nlohmann::ordered_json fetch(const ApiCall& call);
    nlohmann::ordered_json current_values();

private:
    void reload_if_changed();
    std::optional<std::int64_t> admit(const std::string& key, std::int64_t now);

    std::filesystem::path file_;
    WindowLimit& throttle_;
    std::shared_ptr<FetchThrottle> shared_;
    WindowRule rule_;
    Clock clock_;
    std::mutex mutex_;
    std::optional<std::filesystem::file_time_type> loaded_time_;
    std::uintmax_t loaded_size_ = 0;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

} // namespace server

#pragma once

#include "platform/engine/Result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace services {

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

// The outcome of the last fetch, as the remote-configuration service reports it.
struct FetchInfo {
    using TimePoint = std::chrono::system_clock::time_point;
    FetchStatus last_fetch_status = FetchStatus::NoFetchYet;
    FetchFailureReason last_failure_reason = FetchFailureReason::None;
    TimePoint throttled_end_time{};         // meaningful when the failure reason is Throttled
    TimePoint last_successful_fetch_time{}; // epoch before the first successful fetch
};

// Remote configuration: registered defaults, fetched values, and the active values that game
// code reads. Fetched values take effect only when activated; activated values stay on the
// device. Callbacks run on the game's main thread.
class RemoteConfig {
public:
    using DoneCallback = std::function<void(engine::Result<void>)>;

    virtual ~RemoteConfig() = default;
    virtual void set_defaults(const std::map<std::string, std::string>& defaults) = 0;
    // Asks the server for values unless the last successful fetch is younger than
    // `cache_expiration`. A throttled fetch fails and sets the throttle end in info().
    virtual void fetch(std::chrono::seconds cache_expiration, DoneCallback done) = 0;
    virtual FetchInfo info() const = 0;
    // Makes the last fetched values active; false when there was nothing new to activate.
    virtual bool activate() = 0;

    // The active value of `key` as text: the activated value, else the default, else "".
    virtual std::string get_string(const std::string& key) const = 0;
    engine::Result<std::int64_t> get_int(const std::string& key) const;
    engine::Result<bool> get_bool(const std::string& key) const;
};

// Conversions of a remote value's text. Integers are whole decimal 64-bit numbers; booleans
// accept 1/true/t/yes/y/on and 0/false/f/no/n/off/"" in any letter case.
engine::Result<std::int64_t> remote_text_to_int(const std::string& text);
engine::Result<bool> remote_text_to_bool(const std::string& text);

} // namespace services

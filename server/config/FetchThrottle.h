#pragma once

#include "platform/engine/Result.h"
#include "server/limits/WindowLimit.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server {

// Counts remote-configuration fetches in a store that several server nodes share, so a caller
// cannot multiply its allowance by reaching different nodes. When the store cannot answer, the
// node counts the fetch itself (RemoteConfigService), so a lost store never stops the fetches.
class FetchThrottle {
public:
    virtual ~FetchThrottle() = default;
    // Counts a fetch by `key` at `now_ms`, or returns the end of its refusal.
    virtual engine::Result<std::optional<std::int64_t>>
    admit(const std::string& key, std::int64_t now_ms, WindowRule rule) = 0;
};

} // namespace server

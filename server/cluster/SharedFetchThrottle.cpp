/*
 * Counts fetches per caller in one Redis sorted set through a single Lua script, so trimming,
 * counting and adding happen as one step for all nodes.
 */
#include "server/cluster/SharedFetchThrottle.h"

namespace cluster {

namespace {

// The caller's key comes from the server (an account, a player, an address) and goes as ARGV.
constexpr const char* admit_script = R"lua(
local key = 'quorvel:fetch:' .. ARGV[1]
local now, window = tonumber(ARGV[2]), tonumber(ARGV[3])
redis.call('ZREMRANGEBYSCORE', key, '-inf', now - window)
if redis.call('ZCARD', key) >= tonumber(ARGV[4]) then
  local oldest = redis.call('ZRANGE', key, 0, 0, 'WITHSCORES')
  return tonumber(oldest[2]) + window
end
redis.call('ZADD', key, now, ARGV[5])
redis.call('PEXPIRE', key, window)
return -1
)lua";

} // namespace

engine::Result<std::optional<std::int64_t>>
SharedFetchThrottle::admit(const std::string& key, std::int64_t now_ms, server::WindowRule rule) {
    // The sorted set keeps one entry per member, so two fetches under the same name would count
    // once; node id plus counter keeps them apart.
    const std::string member = node_id_ + ":" + std::to_string(next_++);
    auto reply =
        redis_->command({"EVAL", admit_script, "0", key, std::to_string(now_ms),
                         std::to_string(rule.window_ms), std::to_string(rule.limit), member});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    // With limit 3, window 60000 and fetches at 1000, 2000 and 3000, a fourth at 5000 gets 61000.
    if (reply->integer < 0) {
        return std::optional<std::int64_t>{};
    }
    return std::optional<std::int64_t>{reply->integer};
}

} // namespace cluster

#pragma once

#include "server/tree/JsonTree.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

// An account's online record "users/<uid>" as the server keeps it: RankPoints, Lives, Wins,
// Loses and Draws (the game's own keys and order), then "LivesLostAt", the server's time of
// the last life lost, and any other key a client stored.
struct OnlineRecord {
    // A new online player's record.
    static constexpr std::int64_t NewRating = 1000;
    static constexpr std::int64_t NewLives = 5;

    static TreePath path(const std::string& uid);
    // The online record a tree path reaches into ("users/<uid>" or below it), if any.
    static std::optional<TreePath> reached_by(const TreePath& path);

    // The stored record in the game's key order, or a new player's; counters that are missing or
    // not 32-bit whole numbers read as a new player's. The caller holds the database lock.
    static nlohmann::ordered_json read(JsonTree& tree, const std::string& uid);
    // `stored`, or a new player's when it is not an object, in that form.
    static nlohmann::ordered_json normalised(const std::optional<nlohmann::ordered_json>& stored);

    static std::int32_t counter(const nlohmann::ordered_json& record, const char* key);
    static std::optional<std::int64_t> lives_lost_at(const nlohmann::ordered_json& record);
    // The lives the record gives at `now_ms` (the refill applied), as a record's "Lives".
    static std::int32_t lives_now(const nlohmann::ordered_json& record, std::int64_t now_ms);
    // Adds `by` to a counter, kept within 0 and the largest 32-bit number.
    static void add(nlohmann::ordered_json& record, const char* key, std::int64_t by);
};

} // namespace server

/*
 * Turns an account's stored JSON into a record whose five counters stand in a fixed order, and
 * reads or changes those counters. read() fetches the tree node and passes it through
 * normalised(); the counter helpers go through int32_at(), so a missing or unusable number falls
 * back to a default instead of throwing. Nothing here writes to the tree: add() changes the record
 * it is given, and storing it is up to the caller.
 */
#include "server/matches/OnlineRecord.h"

#include "platform/protocol/LivesRefill.h"

#include <algorithm>
#include <limits>

namespace server {

using Json = nlohmann::ordered_json;

namespace {

std::optional<std::int32_t> int32_at(const Json& record, const char* key) {
    auto it = record.find(key);
    if (it != record.end() && it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        // The range is checked before the cast, so a stored 3000000000 gives no value rather than
        // a wrapped negative one.
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(value);
        }
    }
    return std::nullopt;
}

} // namespace

TreePath OnlineRecord::path(const std::string& uid) {
    return TreePath::parse("users/" + uid);
}

std::optional<TreePath> OnlineRecord::reached_by(const TreePath& path) {
    if (path.depth() < 2 || path.segments()[0] != "users") {
        return std::nullopt;
    }
    // "users/u1/Wins" gives "users/u1", while "users" alone has depth 1 and gives nothing.
    return TreePath::parse(path.prefix(2));
}

Json OnlineRecord::normalised(const std::optional<Json>& stored) {
    const Json record = stored && stored->is_object() ? *stored : Json::object();
    Json ordered{{"RankPoints", int32_at(record, "RankPoints").value_or(NewRating)},
                 {"Lives", int32_at(record, "Lives").value_or(NewLives)},
                 {"Wins", int32_at(record, "Wins").value_or(0)},
                 {"Loses", int32_at(record, "Loses").value_or(0)},
                 {"Draws", int32_at(record, "Draws").value_or(0)}};
    // Other keys follow the five in their stored order. A counter with an unusable value is
    // already in `ordered` with its default, so the bad value is not copied back.
    for (const auto& [key, value] : record.items()) {
        if (!ordered.contains(key)) {
            ordered[key] = value;
        }
    }
    return ordered;
}

Json OnlineRecord::read(JsonTree& tree, const std::string& uid) {
    return normalised(tree.read(path(uid)));
}

std::int32_t OnlineRecord::counter(const Json& record, const char* key) {
    // A missing counter is 0 here, even RankPoints and Lives, whose defaults come from
    // normalised().
    return int32_at(record, key).value_or(0);
}

std::optional<std::int64_t> OnlineRecord::lives_lost_at(const Json& record) {
    auto it = record.find(protocol::LivesRefill::LostAtKey);
    if (it != record.end() && it->is_number_integer()) {
        return it->get<std::int64_t>();
    }
    return std::nullopt;
}

std::int32_t OnlineRecord::lives_now(const Json& record, std::int64_t now_ms) {
    return protocol::LivesRefill::lives_at(int32_at(record, "Lives").value_or(NewLives),
                                           lives_lost_at(record), now_ms);
}

void OnlineRecord::add(Json& record, const char* key, std::int64_t by) {
    // The sum is made in 64 bits: 2147483647 plus 1 is clamped back to 2147483647, and 0 lives
    // minus 1 stays 0.
    const auto next = static_cast<std::int64_t>(counter(record, key)) + by;
    record[key] = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(next, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace server

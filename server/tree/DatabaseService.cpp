#include "server/tree/DatabaseService.h"

#include "server/http/ApiError.h"
#include "server/matches/MatchLedger.h"

#include <array>

namespace server {

namespace {

using Json = nlohmann::ordered_json;

// The counters of an online record ("users/<uid>") that only match results change, and the
// figures of a record not yet stored.
constexpr std::array<std::pair<const char*, std::int64_t>, 4> server_kept{{
    {"RankPoints", MatchLedger::NewRating},
    {"Wins", 0},
    {"Loses", 0},
    {"Draws", 0},
}};

// The online record a path reaches into, if any.
std::optional<TreePath> online_record_of(const TreePath& path) {
    if (path.depth() < 2 || path.segments()[0] != "users") {
        return std::nullopt;
    }
    return TreePath::parse(path.prefix(2));
}

Json kept_counters(const std::optional<Json>& record) {
    Json kept = Json::object();
    for (const auto& [key, fallback] : server_kept) {
        kept[key] = record && record->is_object() && record->contains(key) ? (*record)[key]
                                                                           : Json(fallback);
    }
    return kept;
}

ApiError denied(const TreePath& path) {
    return ApiError(403, "permission-denied", "no access to \"" + path.text() + "\"");
}

} // namespace

nlohmann::ordered_json DatabaseService::get(const ApiCall& call) {
    auto path = TreePath::parse(call.string_field("path", TreePath::max_size));
    if (!rules_.may_read(path, call.caller().user_id)) {
        throw denied(path);
    }
    auto reader = readers_.acquire();
    Transaction snapshot(*reader, true);
    auto value = JsonTree(*reader).read(path);
    return {{"path", path.text()},
            {"exists", value.has_value()},
            {"value", value ? *value : nlohmann::ordered_json()}};
}

nlohmann::ordered_json DatabaseService::set(const ApiCall& call) {
    return change(call, call.field("value"));
}

nlohmann::ordered_json DatabaseService::remove(const ApiCall& call) {
    return change(call, nullptr);
}

nlohmann::ordered_json DatabaseService::change(const ApiCall& call,
                                               const nlohmann::ordered_json& value) {
    auto path = TreePath::parse(call.string_field("path", TreePath::max_size));
    auto lock = db_.lock();
    Transaction tx(db_);
    auto stored = tree_.read(path);
    AccessRules::WriteContext context{value.is_null() ? nullptr : &value,
                                      stored ? &*stored : nullptr};
    auto scope = rules_.write_scope(path, call.caller().user_id, context);
    if (!scope) {
        throw denied(path);
    }
    const auto record = online_record_of(path);
    const auto kept_before = record ? kept_counters(tree_.read(*record)) : Json();
    tree_.write(path, value);
    if (record && kept_counters(tree_.read(*record)) != kept_before) {
        // Not committed: the transaction rolls the write back.
        throw ApiError(403, "permission-denied",
                       "RankPoints, Wins, Loses and Draws of \"" + record->text() +
                           "\" are kept by the server from the results of matches");
    }
    auto used = tree_.usage(path.prefix(*scope));
    if (used.bytes > quota_bytes_ || used.nodes > quota_nodes_) {
        // Not committed: the transaction rolls the write back.
        throw ApiError(413, "quota-exceeded",
                       "the storage quota of \"" + path.prefix(*scope) + "\" (" +
                           std::to_string(quota_bytes_) + " bytes in " +
                           std::to_string(quota_nodes_) + " nodes) would be passed");
    }
    tx.commit();
    return {{"path", path.text()}, {"written", true}};
}

} // namespace server

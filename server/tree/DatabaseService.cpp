#include "server/tree/DatabaseService.h"

#include "platform/protocol/LivesRefill.h"
#include "server/http/ApiError.h"
#include "server/matches/OnlineRecord.h"

namespace server {

namespace {

using Json = nlohmann::ordered_json;

// What only the server changes in an online record, as it stands at `now_ms`: the counters
// of the match results, the lives (the refill applied) and the time the last life was lost.
Json kept_by_server(const std::optional<Json>& stored, std::int64_t now_ms) {
    const Json record = OnlineRecord::normalised(stored);
    Json kept = Json::object();
    for (const char* key : {"RankPoints", "Wins", "Loses", "Draws"}) {
        kept[key] = record[key];
    }
    kept["Lives"] = OnlineRecord::lives_now(record, now_ms);
    const auto lost_at = OnlineRecord::lives_lost_at(record);
    kept[protocol::LivesRefill::LostAtKey] = lost_at ? Json(*lost_at) : Json(nullptr);
    return kept;
}

// The value read at `path`, which lies in or at `record`: the record as stored, with the
// lives it gives now.
Json with_lives_now(Json record, const TreePath& path, std::int64_t now_ms) {
    if (record.is_object()) {
        record["Lives"] = OnlineRecord::lives_now(OnlineRecord::normalised(record), now_ms);
    }
    const Json* value = &record;
    for (std::size_t i = 2; i < path.depth(); ++i) {
        if (!value->is_object() || !value->contains(path.segments()[i])) {
            return nullptr;
        }
        value = &(*value)[path.segments()[i]];
    }
    return *value;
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
    const auto now = clock_();
    auto reader = readers_.acquire();
    Transaction snapshot(*reader, true);
    JsonTree tree(*reader);
    auto value = tree.read(path);
    if (const auto record = OnlineRecord::reached_by(path); record && value) {
        auto whole = tree.read(*record);
        auto shown = with_lives_now(whole.value_or(Json::object()), path, now);
        value = shown.is_null() ? std::nullopt : std::optional<Json>(std::move(shown));
    }
    return {{"path", path.text()},
            {"exists", value.has_value()},
            {"value", value ? *value : nlohmann::ordered_json()},
            {"server_time", now}};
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
    // Writers below one account's node (or whatever node the rules give) take turns; writers
    // of different accounts do not wait for each other.
    Transaction tx(db_, Transaction::Keyed{{path.prefix(rules_.shared_depth(path))}});
    auto stored = tree_.read(path);
    AccessRules::WriteContext context{value.is_null() ? nullptr : &value,
                                      stored ? &*stored : nullptr};
    auto scope = rules_.write_scope(path, call.caller().user_id, context);
    if (!scope) {
        throw denied(path);
    }
    const auto now = clock_();
    const auto record = OnlineRecord::reached_by(path);
    const auto kept_before = record ? kept_by_server(tree_.read(*record), now) : Json();
    tree_.write(path, value);
    if (record && kept_by_server(tree_.read(*record), now) != kept_before) {
        // Not committed: the transaction rolls the write back.
        throw ApiError(403, "permission-denied",
                       "RankPoints, Lives, Wins, Loses and Draws of \"" + record->text() +
                           "\" are kept by the server from the results of matches, the refill "
                           "of lives and the rewards of videos");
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

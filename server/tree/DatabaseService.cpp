/*
 * Answers reads and changes of a JSON tree, with access rules deciding each call. A read takes a
 * pooled connection, while set and remove share one path through change, which works on the main
 * database under its lock. There the order is fixed: read the old value, ask the rules, write,
 * measure, commit. An exception before the commit leaves the tree as it was.
 */
#include "server/tree/DatabaseService.h"

#include "server/http/ApiError.h"

namespace server {

namespace {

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
    // One read can take several queries, and the transaction lets them see the same state of the
    // tree.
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
    // The rules see both sides of the change: a null new value means removal, a null stored one
    // means nothing was there.
    AccessRules::WriteContext context{value.is_null() ? nullptr : &value,
                                      stored ? &*stored : nullptr};
    auto scope = rules_.write_scope(path, call.caller().user_id, context);
    if (!scope) {
        throw denied(path);
    }
    tree_.write(path, value);
    // Measured after the write and inside the same transaction, so the total includes the new
    // value; a total equal to the quota still passes.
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

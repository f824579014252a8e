#pragma once

#include "server/http/ApiCall.h"
#include "server/store/SqliteDb.h"
#include "server/tree/AccessRules.h"
#include "server/tree/JsonTree.h"

#include <nlohmann/json.hpp>

namespace server {

// The JSON tree's calls: read once, write a node, remove a node, each checked against the
// access rules before anything is read or changed.
class DatabaseService {
public:
    DatabaseService(SqliteDb& db, AccessRules rules)
        : db_(db), tree_(db), rules_(std::move(rules)) {}

    nlohmann::ordered_json get(const ApiCall& call);
    nlohmann::ordered_json set(const ApiCall& call);
    nlohmann::ordered_json remove(const ApiCall& call);

private:
    nlohmann::ordered_json change(const ApiCall& call, const nlohmann::ordered_json& value);

    SqliteDb& db_;
    JsonTree tree_;
    AccessRules rules_;
};

} // namespace server

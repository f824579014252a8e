#pragma once

#include "server/http/ApiCall.h"
#include "server/store/ReaderPool.h"
#include "server/store/SqliteDb.h"
#include "server/tree/AccessRules.h"
#include "server/tree/JsonTree.h"

#include <nlohmann/json.hpp>

namespace server {

// The JSON tree's calls: read once, write a node, remove a node, each checked against the
// access rules before anything is read or changed.
class DatabaseService {
public:
    DatabaseService(SqliteDb& db, ReaderPool& readers, AccessRules rules)
        : db_(db), readers_(readers), tree_(db), rules_(std::move(rules)) {}

    nlohmann::ordered_json get(const ApiCall& call);
    nlohmann::ordered_json set(const ApiCall& call);
    nlohmann::ordered_json remove(const ApiCall& call);

private:
    nlohmann::ordered_json change(const ApiCall& call, const nlohmann::ordered_json& value);

    SqliteDb& db_;
    ReaderPool& readers_;
    JsonTree tree_;
    AccessRules rules_;
};

} // namespace server

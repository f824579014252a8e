#pragma once

#include "server/Clock.h"
#include "server/ServerOptions.h"
#include "server/http/ApiCall.h"
#include "server/store/Database.h"
#include "server/store/ReaderPool.h"
#include "server/tree/AccessRules.h"
#include "server/tree/JsonTree.h"

#include <nlohmann/json.hpp>

namespace server {

// The JSON tree's calls: read once, write a node, remove a node, each checked against the
// access rules before anything is read or changed. Every read answers the server's time
// ("server_time", ms since the epoch). An online record ("users/<uid>") reads with the lives it
// gives now (the refill applied by the server's clock), and a client's write may not change
// what the server keeps in it: the rating, the match counts and the lives. What one account keeps
// below each node its rules give it is bounded by a quota of bytes and nodes, checked before a
// write commits.
class DatabaseService {
public:
    DatabaseService(Database& db, ReaderPool& readers, AccessRules rules,
                    const AbuseLimits& limits = {}, Clock clock = system_now_ms)
        : db_(db), readers_(readers), tree_(db, true), rules_(std::move(rules)),
          clock_(std::move(clock)), quota_bytes_(limits.quota_bytes),
          quota_nodes_(limits.quota_nodes) {}

    nlohmann::ordered_json get(const ApiCall& call);
    nlohmann::ordered_json set(const ApiCall& call);
    nlohmann::ordered_json remove(const ApiCall& call);

private:
    nlohmann::ordered_json change(const ApiCall& call, const nlohmann::ordered_json& value);

    Database& db_;
    ReaderPool& readers_;
    JsonTree tree_;
    AccessRules rules_;
    Clock clock_;
    std::int64_t quota_bytes_;
    std::int64_t quota_nodes_;
};

} // namespace server

#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace services {

// What a read found at a node: its JSON value, or nothing when the node does not exist.
struct DataSnapshot {
    std::string path;
    std::optional<nlohmann::ordered_json> value;
    // The server's clock when it answered (ms since the epoch), when it says.
    std::optional<std::int64_t> server_time;

    bool exists() const { return value.has_value(); }
    std::string raw_json() const { return value ? value->dump() : std::string{}; }
};

// The JSON database tree, addressed by '/'-separated child paths ("Production/users/<id>").
// Callbacks run on the game's main thread.
class Database {
public:
    using ReadCallback = std::function<void(engine::Result<DataSnapshot>)>;
    using DoneCallback = std::function<void(engine::Result<void>)>;

    virtual ~Database() = default;
    virtual void get(const std::string& path, ReadCallback done) = 0;
    // Replaces the node with the value that `json` encodes (text that is not JSON fails at once).
    virtual void set_raw_json(const std::string& path, const std::string& json,
                              DoneCallback done = {}) = 0;
    virtual void remove(const std::string& path, DoneCallback done = {}) = 0;
    // Asks the server for the online life a rewarded video earned, by the reward's receipt
    // (RewardedVideoAd::last_reward_receipt): the account's lives after it, or why none was
    // given.
    using LivesCallback = std::function<void(engine::Result<std::int32_t>)>;
    virtual void redeem_video_life(const std::string& /*receipt*/, LivesCallback done) {
        done(engine::Error{"this database gives no lives"});
    }
};

// A node of the tree; child() walks down one or more '/'-separated segments.
class DatabaseRef {
public:
    DatabaseRef(Database& database, std::string path)
        : database_(&database), path_(std::move(path)) {}

    DatabaseRef child(const std::string& segments) const {
        return DatabaseRef(*database_, path_.empty() ? segments : path_ + "/" + segments);
    }
    const std::string& path() const { return path_; }
    void get(Database::ReadCallback done) const { database_->get(path_, std::move(done)); }
    void set_raw_json(const std::string& json, Database::DoneCallback done = {}) const {
        database_->set_raw_json(path_, json, std::move(done));
    }
    void remove(Database::DoneCallback done = {}) const {
        database_->remove(path_, std::move(done));
    }

private:
    Database* database_;
    std::string path_;
};

} // namespace services

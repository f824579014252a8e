#pragma once

#include "server/cluster/RedisClient.h"
#include "server/cluster/SharedLobby.h"
#include "server/rooms/ClusterLobby.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace cluster {

// The rooms relay's view of the shared lobby, on a Redis connection and a thread of its own:
// the relay's strands hand it requests and reports and never wait for Redis.
//
// Reports (members, released places, unlisting) are kept per room, the latest state of each
// room with the count of places given up since, and sent before any request, so a request
// always sees the relay's rooms as they are. A report Redis did not take stays and is sent
// again (every `retry` while Redis is away), so the shared lobby catches up once it is back.
// When Redis fails, every request waiting behind the one that met the failure is answered
// with the error at once rather than each waiting out its own timeout; at most `max_waiting`
// requests wait at a time, more are refused at once.
//
// Every `recheck` it looks for rooms of this node that the lobby no longer lists, though they
// live on here (swept by another node while this one was cut off from Redis or stalled past
// its heartbeat, or lost with Redis's data), and lists them again under their ids
// ("room-relisted"), so a room waiting for players is found again once the node is back.
class RelayLobby final : public rooms::ClusterLobby {
public:
    RelayLobby(std::unique_ptr<RedisClient> redis, std::string node_id,
               std::size_t max_waiting = 256,
               std::chrono::milliseconds retry = std::chrono::milliseconds(500),
               std::chrono::milliseconds recheck = std::chrono::milliseconds(2000));
    ~RelayLobby() override;
    RelayLobby(const RelayLobby&) = delete;
    RelayLobby& operator=(const RelayLobby&) = delete;

    void add(std::string app_version, int max_players, services::RoomProperties listed,
             Done<std::uint64_t> done) override;
    void reserve_random(services::RoomProperties filter, int max_players, std::string app_version,
                        std::chrono::milliseconds ticket_lifetime, std::uint64_t older_than,
                        Done<std::optional<Match>> done) override;
    void redeem(std::string ticket, std::uint64_t room, Done<Redeemed> done) override;
    void update(std::uint64_t room, int members, int active, bool open, int released) override;
    void release(std::uint64_t room, int count) override;
    void unlist(std::uint64_t room) override;
    void stop() override;

private:
    struct State {
        int members = 0;
        int active = 0;
        bool open = true;
    };
    struct Report {
        std::optional<State> state;
        int released = 0;
        bool unlisted = false;
        // A later report of the same room on top of this one.
        void merge(const Report& later);
    };
    struct Request {
        // Runs it against Redis and answers; the error when Redis failed.
        std::function<engine::Result<void>()> run;
        std::function<void(const std::string&)> fail;
    };

    void enqueue(Request request);
    void report(std::uint64_t room, const Report& report);
    void work();
    // Sends what is reported; the error when Redis failed, with what was not sent put back.
    engine::Result<void> flush(std::unique_lock<std::mutex>& lock);
    engine::Result<void> send(std::uint64_t room, const Report& report);
    void fail_waiting(std::unique_lock<std::mutex>& lock, const std::string& why);
    engine::Result<void> relist_missing(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<RedisClient> redis_;
    SharedLobby lobby_;
    std::string node_;
    std::size_t max_waiting_;
    std::chrono::milliseconds retry_;
    std::chrono::milliseconds recheck_;
    // The highest room id this node has had (the worker's only).
    std::uint64_t highest_id_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    std::map<std::uint64_t, Report> reports_;
    // Every room this node listed and has not unlisted, as last reported.
    std::map<std::uint64_t, SharedLobby::Listing> listings_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace cluster

/*
 * Lets the relay use the shared lobby without waiting for Redis: calls only queue work, and one
 * worker thread does all the talking. Requests (add, reserve_random, redeem) wait in a bounded
 * queue and are answered through a callback. Reports (update, release, unlist) are merged per room
 * and sent before the next request. `listings_` remembers the rooms this node listed, so that
 * those missing from Redis can be listed again. `mutex_` guards the queue, the reports and the
 * listings, and is released around Redis calls and callbacks.
 */
#include "server/cluster/RelayLobby.h"

#include "platform/protocol/RandomIds.h"
#include "server/ServerLog.h"

#include <algorithm>

namespace cluster {

using engine::Error;
using engine::Result;

// The worker starts inside the initialiser list, so every member that work() uses has to be
// declared before `worker_`.
RelayLobby::RelayLobby(std::unique_ptr<RedisClient> redis, std::string node_id,
                       std::size_t max_waiting, std::chrono::milliseconds retry,
                       std::chrono::milliseconds recheck)
    : redis_(std::move(redis)), lobby_(*redis_), node_(std::move(node_id)),
      max_waiting_(max_waiting), retry_(retry), recheck_(recheck), worker_([this] { work(); }) {}

RelayLobby::~RelayLobby() {
    stop();
}

void RelayLobby::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A callback may call stop() on the worker itself, where joining would never end. A second
    // call finds nothing left to join.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
        worker_.join();
    }
}

// Must be called on the earlier report with the later one as argument. The newest state wins,
// released places add up (1 and then 2 give 3), and unlisting is never undone.
void RelayLobby::Report::merge(const Report& later) {
    if (later.state) {
        state = later.state;
    }
    released += later.released;
    unlisted = unlisted || later.unlisted;
}

void RelayLobby::enqueue(Request request) {
    std::unique_lock lock(mutex_);
    // A refused request fails at once on the caller's thread, after the lock is released, so its
    // callback may call back into this class. Accepted requests are answered on the worker.
    if (stopping_ || requests_.size() >= max_waiting_) {
        lock.unlock();
        request.fail("too many requests wait for the shared lobby");
        return;
    }
    requests_.push_back(std::move(request));
    lock.unlock();
    wake_.notify_one();
}

void RelayLobby::report(std::uint64_t room, const Report& report) {
    {
        std::lock_guard lock(mutex_);
        reports_[room].merge(report);
        if (report.unlisted) {
            // Forgotten at once, so that relist_missing() does not bring back a room that is being
            // unlisted.
            listings_.erase(room);
        } else if (auto it = listings_.find(room); it != listings_.end() && report.state) {
            it->second.members = report.state->members;
            it->second.active = report.state->active;
            it->second.open = report.state->open;
        }
    }
    wake_.notify_one();
}

void RelayLobby::add(std::string app_version, int max_players, services::RoomProperties listed,
                     Done<std::uint64_t> done) {
    enqueue({[this, app_version, max_players, listed, done]() -> Result<void> {
                 // `highest_id_` needs no lock, as it is used only in this request, which runs on
                 // the worker.
                 auto id = lobby_.add(node_, app_version, max_players, listed, highest_id_);
                 if (!id) {
                     done(Error{id.error()});
                     return Error{id.error()};
                 }
                 highest_id_ = std::max(highest_id_, *id);
                 {
                     // Recorded before `done` runs, so an update the caller sends in response
                     // already finds the listing.
                     std::lock_guard lock(mutex_);
                     listings_[*id] = {app_version, max_players, listed};
                 }
                 done(*id);
                 return {};
             },
             [done](const std::string& why) { done(Error{why}); }});
}

void RelayLobby::reserve_random(services::RoomProperties filter, int max_players,
                                std::string app_version, std::chrono::milliseconds ticket_lifetime,
                                std::uint64_t older_than, Done<std::optional<Match>> done) {
    enqueue({[this, filter, max_players, app_version, ticket_lifetime, older_than,
              done]() -> Result<void> {
                 // Drawn for every request, used only when the room is on another node.
                 SharedLobby::Ticket ticket{node_, protocol::random_id(16), ticket_lifetime};
                 auto place =
                     lobby_.reserve_random(filter, max_players, app_version, ticket, older_than);
                 if (!place) {
                     done(Error{place.error()});
                     return Error{place.error()};
                 }
                 if (!*place) {
                     done(std::optional<Match>{});
                     return {};
                 }
                 const auto& found = **place;
                 // A room on this node needs no address, so an empty one matters only for another
                 // node.
                 if (found.node != node_ && found.address.empty()) {
                     // Never sent to a node nobody can reach; its ticket expires unused.
                     done(std::optional<Match>{});
                     return {};
                 }
                 done(std::optional<Match>{Match{found.room, found.address, found.ticket}});
                 return {};
             },
             [done](const std::string& why) { done(Error{why}); }});
}

void RelayLobby::redeem(std::string ticket, std::uint64_t room, Done<Redeemed> done) {
    enqueue({[this, ticket, room, done]() -> Result<void> {
                 auto redeemed = lobby_.redeem(ticket, room, node_);
                 if (!redeemed) {
                     done(Error{redeemed.error()});
                     return Error{redeemed.error()};
                 }
                 // Closed and Unknown are answers, not failures. Only an error from the lobby
                 // makes the worker treat Redis as lost.
                 switch (*redeemed) {
                 case SharedLobby::Redeemed::Accepted:
                     done(Redeemed::Accepted);
                     break;
                 case SharedLobby::Redeemed::Closed:
                     done(Redeemed::Closed);
                     break;
                 case SharedLobby::Redeemed::Unknown:
                     done(Redeemed::Unknown);
                     break;
                 }
                 return {};
             },
             [done](const std::string& why) { done(Error{why}); }});
}

void RelayLobby::update(std::uint64_t room, int members, int active, bool open, int released) {
    report(room, {State{members, active, open}, released, false});
}

void RelayLobby::release(std::uint64_t room, int count) {
    report(room, {std::nullopt, count, false});
}

void RelayLobby::unlist(std::uint64_t room) {
    report(room, {std::nullopt, 0, true});
}

// One call per room at most: unlisting makes the rest pointless, and a state carries the released
// places with it. Released places go alone only when there is no new state.
Result<void> RelayLobby::send(std::uint64_t room, const Report& report) {
    if (report.unlisted) {
        return lobby_.unlist(room, node_);
    }
    if (report.state) {
        return lobby_.update(room, report.state->members, report.state->active, report.state->open,
                             report.released, node_);
    }
    if (report.released > 0) {
        return lobby_.cancel_reservation(room, report.released, node_);
    }
    return {};
}

// Called with the lock held and returns with it held, but releases it while sending, so reports
// can keep arriving.
Result<void> RelayLobby::flush(std::unique_lock<std::mutex>& lock) {
    auto reports = std::move(reports_);
    // A moved-from container has no guaranteed content, so it is emptied explicitly.
    reports_.clear();
    lock.unlock();
    Result<void> sent;
    auto it = reports.begin();
    for (; it != reports.end(); ++it) {
        sent = send(it->first, it->second);
        if (!sent) {
            break;
        }
    }
    lock.lock();
    // What was not sent goes back under what was reported meanwhile.
    for (; it != reports.end(); ++it) {
        auto& kept = reports_[it->first];
        // The unsent report is the earlier one, so the newer is merged into it and not the other
        // way round. If the second of three reports fails, the second and third go back, and newer
        // states still win.
        Report merged = it->second;
        merged.merge(kept);
        kept = merged;
    }
    return sent;
}

// The queue is emptied before the lock is released, so a request that a callback adds meanwhile is
// not failed along with these.
void RelayLobby::fail_waiting(std::unique_lock<std::mutex>& lock, const std::string& why) {
    auto waiting = std::move(requests_);
    requests_.clear();
    lock.unlock();
    for (auto& request : waiting) {
        request.fail(why);
    }
    lock.lock();
}

// Each turn sends the reports, checks the listings if that is due, and runs at most one request,
// so reports that arrive between two requests reach Redis before the second.
void RelayLobby::work() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    bool failed = false;
    auto next_check = Clock::now() + recheck_;
    while (!stopping_) {
        const bool check_due = Clock::now() >= next_check;
        if (requests_.empty() && (reports_.empty() || failed) && !check_due) {
            // After a failure the reports wait `retry_`, unless a request comes first.
            auto ready = [this, &failed] {
                return stopping_ || !requests_.empty() || (!failed && !reports_.empty());
            };
            wake_.wait_until(
                lock, failed ? std::min(next_check, Clock::now() + retry_) : next_check, ready);
            // The pause is over, whether by time or by a new request, so the next turn may send
            // the reports again.
            failed = false;
            continue;
        }
        auto done = flush(lock);
        // The check is tried only after the reports went through. Its next time is set first, so a
        // slow check does not shift the schedule.
        if (done && check_due) {
            next_check = Clock::now() + recheck_;
            done = relist_missing(lock);
        }
        if (!done) {
            failed = true;
            // A check that stayed due would skip the wait above and the loop would spin on a dead
            // Redis, so it is moved at least `retry_` ahead.
            next_check = std::max(next_check, Clock::now() + retry_);
            // The waiting requests fail now, instead of each running into the same failure in
            // turn.
            fail_waiting(lock, done.error());
            continue;
        }
        if (requests_.empty()) {
            continue;
        }
        Request request = std::move(requests_.front());
        requests_.pop_front();
        lock.unlock();
        auto answered = request.run();
        lock.lock();
        // The request has already told its own caller. Only those behind it are left to fail.
        if (!answered) {
            failed = true;
            next_check = std::max(next_check, Clock::now() + retry_);
            fail_waiting(lock, answered.error());
        }
    }
    // Leaves no caller without an answer: enqueue() refuses new requests once `stopping_` is set.
    fail_waiting(lock, "the server is stopping");
}

// Called with the lock held and returns with it held. The room ids are copied first, so that Redis
// can be asked without the lock.
Result<void> RelayLobby::relist_missing(std::unique_lock<std::mutex>& lock) {
    std::vector<std::uint64_t> rooms;
    for (const auto& [room, listing] : listings_) {
        rooms.push_back(room);
    }
    if (rooms.empty()) {
        return {};
    }
    lock.unlock();
    Result<void> outcome;
    auto missing = lobby_.missing(rooms);
    if (!missing) {
        outcome = Error{missing.error()};
    }
    // Stops at the first failure. `missing` is read only while `outcome` is good, so never when
    // the query itself failed.
    for (std::size_t i = 0; outcome && i < missing->size(); ++i) {
        const std::uint64_t room = (*missing)[i];
        lock.lock();
        // Looked up again for each room and copied, as the map can change while the lock is free.
        // A room unlisted after the copy is relisted for a moment, and its waiting report then
        // removes it, because the same thread sends both.
        auto it = listings_.find(room);
        // Unlisted meanwhile: disposed of here.
        const auto listing = it == listings_.end() ? std::nullopt : std::optional(it->second);
        lock.unlock();
        if (listing) {
            if (auto relisted = lobby_.relist(room, node_, *listing); !relisted) {
                outcome = Error{relisted.error()};
            } else if (*relisted) {
                server::ServerLog::info("room-relisted", {{"room", room}});
            }
        }
    }
    lock.lock();
    return outcome;
}

} // namespace cluster

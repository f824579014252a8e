// The relay's side of the cluster: creates, random joins and ticket joins answered by the lobby
// the nodes share. Only a relay whose directory has a ClusterLobby comes here.
#include "platform/protocol/RoomsFields.h"
#include "server/rooms/RoomRelay.h"

#include <algorithm>
#include <boost/asio/post.hpp>

namespace rooms {

using engine::Error;
using engine::Result;
using nlohmann::json;

namespace {

// What a client is told when the shared lobby cannot answer; the reason it failed (the
// store's address among it) stays in the server.
constexpr const char* unreachable = "the shared lobby cannot be reached";
// A random join that found a room of this node which could not take the client after all
// (it filled or went meanwhile) asks again, a few times.
constexpr int max_match_attempts = 3;

// A check of shape only: exactly 32 characters, each a digit or a lowercase a to f, so 31
// characters or an uppercase A fail. It lets on_join turn down text that cannot be a ticket
// without asking the lobby.
bool is_ticket(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A room as a ticket names it: its number, or its name as `joined` gives it.
std::optional<std::uint64_t> room_number(const json& msg) {
    auto it = msg.find("room");
    if (it == msg.end()) {
        return std::nullopt;
    }
    // A negative or fractional number is not unsigned and falls through to nullopt, which on_join
    // answers as a malformed message.
    if (it->is_number_unsigned()) {
        return it->get<std::uint64_t>();
    }
    // The length is read through a reference, so an overlong string is turned down before it is
    // copied for id_of.
    if (it->is_string() && it->get_ref<const std::string&>().size() <= 64) {
        return Room::id_of(it->get<std::string>());
    }
    return std::nullopt;
}

} // namespace

// Wraps a handler for a lobby call: the result, on whatever thread it arrives, is posted to this
// relay's strand, where the handler may touch sessions and rooms. The callback holds the relay
// weakly, so a pending call does not keep it alive; if the relay is gone the handler does not run.
template <class T, class F>
ClusterLobby::Done<T> RoomRelay::on_strand(F handle) {
    return [weak = weak_from_this(), strand = strand_, handle](Result<T> result) {
        boost::asio::post(strand, [weak, handle, result = std::move(result)]() mutable {
            if (auto self = weak.lock()) {
                handle(*self, std::move(result));
            }
        });
    };
}

// The three lobby handlers here test this first, since the client can close or the relay shut down
// while the lobby is asked. The pointer is compared as well as the id because a session moved
// between shards keeps its id but becomes a new object.
bool RoomRelay::waiting(const SessionPtr& session) const {
    auto it = sessions_.find(session->id());
    return !shutting_down_ && it != sessions_.end() && it->second == session && session->open();
}

// A sliding window over the times redirect() appended, oldest first. With a lifetime of 10 s and a
// maximum of 3, redirects at 0, 2 and 5 s refuse a fourth at 9 s; at 10 s the first entry is
// dropped, two remain and another is allowed.
bool RoomRelay::may_redirect(RoomSession& session) const {
    const auto now = std::chrono::steady_clock::now();
    while (!session.redirects.empty() &&
           now - session.redirects.front() >= options_.ticket_lifetime) {
        session.redirects.pop_front();
    }
    return session.redirects.size() < options_.max_redirects_per_connection;
}

void RoomRelay::create_in_cluster(const SessionPtr& session, RoomRequest request) {
    // Holds back the client's later frames until on_listed has answered this one.
    session->hold();
    auto listed = request.listed();
    directory_->cluster()->add(
        session->app_version, request.max_players, std::move(listed),
        on_strand<std::uint64_t>([session, request](RoomRelay& self, Result<std::uint64_t> id) {
            self.on_listed(session, request, std::move(id));
        }));
}

// By now a successful `id` is already listed for the whole cluster, before the room exists here.
// Each path that does not open the room must therefore unlist it, or other nodes could be matched
// with a room nobody can enter.
void RoomRelay::on_listed(const SessionPtr& session, RoomRequest request,
                          Result<std::uint64_t> id) {
    ClusterLobby& cluster = *directory_->cluster();
    if (!waiting(session)) {
        if (id) {
            cluster.unlist(*id);
        }
        return;
    }
    std::string refusal;
    if (!id) {
        refusal = unreachable;
    } else if (session->room != 0) {
        // The order of this chain matters: add_as registers the room in the directory, so it is
        // tried only once the id is known good and the client is in no room. An empty refusal
        // afterwards means the room is registered and can be opened.
        refusal = "already in a room";
    } else if (auto added = directory_->add_as(*id, new_room(*session, request)); !added) {
        refusal = added.error();
    }
    if (refusal.empty()) {
        open_room(session, *id, std::move(request));
    } else {
        if (id) {
            cluster.unlist(*id);
        }
        send(session, {{"op", "create_failed"}, {"reason", refusal}});
    }
    session->release_hold();
}

void RoomRelay::match_in_cluster(const SessionPtr& session, services::RoomProperties filter,
                                 int max_players, int attempt) {
    // A player waiting alone (a move) is matched only with a room older than its own.
    directory_->cluster()->reserve_random(
        filter, max_players, session->app_version, options_.ticket_lifetime, session->room,
        on_strand<std::optional<ClusterLobby::Match>>(
            [session, filter, max_players, attempt](RoomRelay& self, auto match) {
                self.on_matched(session, filter, max_players, attempt, std::move(match));
            }));
}

// Settles what the search took: the session's hold, the ticket counted against its address, and
// the place the lobby reserved. An empty address in the match means the room is on this node, so
// its place is released here if unused. The address's ticket is given back in each ending except a
// match on another node that is redirected to or left to expire.
void RoomRelay::on_matched(const SessionPtr& session, services::RoomProperties filter,
                           int max_players, int attempt,
                           Result<std::optional<ClusterLobby::Match>> match) {
    const bool here = match && *match && (*match)->address.empty();
    if (!waiting(session)) {
        if (here) {
            directory_->cluster()->release((*match)->room, 1);
        }
        if (!match || !*match || here) {
            directory_->addresses.return_ticket(session->address);
        }
        return; // a ticket nobody takes expires by itself
    }
    if (const std::uint64_t own = session->room; own != 0) {
        // A move of a player waiting alone, whose room may have been joined meanwhile.
        if (!match || !*match || (*match)->room >= own || !waiting_alone(*session)) {
            if (here) {
                directory_->cluster()->release((*match)->room, 1);
            }
            if (!match || !*match || here) {
                directory_->addresses.return_ticket(session->address);
            }
            send(session, {{"op", "join_failed"},
                           {"reason", match ? "no older room matches" : unreachable}});
            session->release_hold();
            return;
        }
        // The old room is left only now that the match is known to be older and the player still
        // alone. For example, a player waiting in room 12 moves to room 9 but not to 15, so two
        // players waiting alone cannot swap into each other's rooms.
        if (Room* waited_in = lobby_.find(own)) {
            leave(session, *waited_in);
        }
    }
    // The address's ticket stays spent here, because a place on the other node is now held for
    // this client.
    if (match && *match && !here) {
        redirect(session, **match);
    } else if (!match || !*match) {
        directory_->addresses.return_ticket(session->address);
        send(session,
             {{"op", "join_failed"}, {"reason", match ? "no open room matches" : unreachable}});
    } else if (auto joined = join_cluster_room(session, (*match)->room); joined) {
        // join_cluster_room has already released the hold or started the move to another shard, so
        // this returns before the release at the end.
        directory_->addresses.return_ticket(session->address);
        return;
    } else if (attempt < max_match_attempts) {
        // The hold is kept too, so the client's next frame still waits. With the limit of 3,
        // attempt 2 asks again as attempt 3, and a failure there ends the search.
        match_in_cluster(session, std::move(filter), max_players, attempt + 1); // same ticket
        return;
    } else {
        directory_->addresses.return_ticket(session->address);
        send(session, {{"op", "join_failed"}, {"reason", "no open room matches"}});
    }
    session->release_hold();
}

// Records the time that may_redirect counts, then tells the client where to go. The client
// presents the room and ticket in a join to the other node, which redeems them in on_join.
void RoomRelay::redirect(const SessionPtr& session, const ClusterLobby::Match& match) {
    session->redirects.push_back(std::chrono::steady_clock::now());
    send(session, {{"op", "redirect"},
                   {"address", match.address},
                   {"room", match.room},
                   {"ticket", match.ticket}});
}

// The caller must already have a place reserved in the cluster's lobby; this adds the place in the
// local directory. On failure the lobby's place is given back here, but the session's hold is
// still the caller's to release. On success the caller owes neither.
Result<void> RoomRelay::join_cluster_room(const SessionPtr& session, std::uint64_t room_id) {
    ClusterLobby& cluster = *directory_->cluster();
    auto place = directory_->reserve(room_id, session->app_version);
    if (!place) {
        cluster.release(room_id, 1);
        // A room that is merely full keeps its listing; one missing from the directory is taken
        // off the lobby so that it is not matched again.
        if (!directory_->find(room_id)) {
            cluster.unlist(room_id); // listed there, gone here
        }
        return Error{place.error()};
    }
    if (place->shard == shard_) {
        // The client is seated before its hold ends, so frames held back meanwhile are handled
        // with it in the room.
        join_reserved(room_id, session);
        session->release_hold();
    } else {
        // The connection reads on at the room's shard.
        move_to(session, place->shard, Arrival{Arrival::Kind::Join, room_id, 0, {}});
    }
    return {};
}

// A malformed message goes back to the caller as an Error, while a refusal is sent as join_failed
// and counts as handled.
Result<void> RoomRelay::on_join(const SessionPtr& session, const json& msg) {
    const auto room_id = room_number(msg);
    auto ticket = text_field(msg, "ticket", options_.max_name_bytes);
    if (!room_id || !ticket) {
        return Error{"join needs 'room' and 'ticket'"};
    }
    if (session->room != 0) {
        send(session, {{"op", "join_failed"}, {"reason", "already in a room"}});
        return {};
    }
    ClusterLobby* cluster = directory_->cluster();
    if (!cluster || !is_ticket(*ticket)) {
        send(session, {{"op", "join_failed"}, {"reason", "no such ticket"}});
        return {};
    }
    session->hold();
    cluster->redeem(*ticket, *room_id,
                    on_strand<ClusterLobby::Redeemed>(
                        [session, room = *room_id](RoomRelay& self, auto redeemed) {
                            self.on_redeemed(session, room, std::move(redeemed));
                        }));
    return {};
}

// An accepted ticket has become a place in the room that must be used or released. It is released
// here when the client is gone or already in a room; when join_cluster_room fails it has released
// the place itself, so the last branch must not do so again.
void RoomRelay::on_redeemed(const SessionPtr& session, std::uint64_t room_id,
                            Result<ClusterLobby::Redeemed> redeemed) {
    using Redeemed = ClusterLobby::Redeemed;
    const bool accepted = redeemed && *redeemed == Redeemed::Accepted;
    if (!waiting(session)) {
        if (accepted) {
            directory_->cluster()->release(room_id, 1);
        }
        return;
    }
    std::string refusal;
    if (!redeemed) {
        refusal = unreachable;
    } else if (!accepted) {
        refusal = *redeemed == Redeemed::Closed ? "room is closed" : "no such ticket";
    } else if (session->room != 0) {
        directory_->cluster()->release(room_id, 1);
        refusal = "already in a room";
    } else if (auto joined = join_cluster_room(session, room_id); joined) {
        return;
    } else {
        refusal = joined.error();
    }
    send(session, {{"op", "join_failed"}, {"reason", refusal}});
    session->release_hold();
}

} // namespace rooms

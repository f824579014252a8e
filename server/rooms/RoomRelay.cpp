/*
 * Runs the rooms of one shard: it admits connections, decodes their frames and passes calls,
 * streams and room events between members. A frame goes through on_frame() to a handler, which
 * checks membership and, for the game's calls, asks the referee before anything is relayed. A join
 * first reserves a place in the shared directory; if the room lives on another shard, the
 * connection is handed over to that shard and arrives there to take the place. A malformed frame
 * ends the connection, while a request that is merely refused gets an answer and leaves it open.
 * Rooms and sessions are touched on this shard's strand alone, so work for another shard is posted
 * to its strand.
 */
#include "server/rooms/RoomRelay.h"

#include "platform/engine/PrintableText.h"
#include "platform/protocol/CallFrame.h"
#include "platform/protocol/NoLivesRefusal.h"
#include "platform/protocol/RandomIds.h"
#include "platform/protocol/RoomsFields.h"
#include "platform/protocol/RoomsWire.h"
#include "platform/protocol/Utf8.h"

#include <boost/asio/post.hpp>
#include <fmt/format.h>
#include <unistd.h>

namespace rooms {

namespace websocket = boost::beast::websocket;
using engine::Error;
using engine::Result;
using nlohmann::json;

RoomRelay::RoomRelay(Strand strand, RoomServerOptions options,
                     std::shared_ptr<RoomDirectory> directory, std::size_t shard)
    : strand_(std::move(strand)), options_(std::move(options)), directory_(std::move(directory)),
      shard_(shard) {}

// Built once, on first use. on_frame() looks the op up here and calls the member function on this
// relay.
const std::map<std::string, RoomRelay::Handler>& RoomRelay::handlers() {
    static const std::map<std::string, Handler> table{
        {"hello", &RoomRelay::on_hello},
        {"nick", &RoomRelay::on_nick},
        {"join_random", &RoomRelay::on_join_random},
        {"create", &RoomRelay::on_create},
        {"rejoin", &RoomRelay::on_rejoin},
        {"join", &RoomRelay::on_join},
        {"close", &RoomRelay::on_close},
        {"leave", &RoomRelay::on_leave},
        {"rpc", &RoomRelay::on_rpc},
        {"stream", &RoomRelay::on_stream},
        {"load_scene", &RoomRelay::on_load_scene},
    };
    return table;
}

// fetch_add returns the count before this connection: with a limit of 100, the hundredth sees 99
// and is let in, the next sees 100 and is refused. The shutdown flag is tested second so that the
// count is taken either way.
void RoomRelay::admit(RelaySocket socket,
                      boost::beast::http::request<boost::beast::http::string_body> request,
                      std::string address) {
    auto session = std::make_shared<RoomSession>(std::move(socket), weak_from_this(), options_,
                                                 counters_, directory_->next_session_id++);
    // Both counts take every connection, refused or not, until it ends.
    const bool full =
        directory_->connections.fetch_add(1) >= options_.max_connections || shutting_down_;
    // Entered even when the server is full, because on_ended() calls left() for the address
    // whatever the reason the connection ended.
    const bool address_full = !directory_->addresses.entered(address);
    session->address = std::move(address);
    sessions_[session->id()] = session;
    session->start(std::move(request), full           ? "server full"
                                       : address_full ? "too many connections from this address"
                                                      : "");
}

// The receiving end of a move between shards. Without a socket the connection was lost on the way,
// and only its reservation is left to settle; with one, the join or rejoin it was sent for is
// carried out here.
void RoomRelay::arrive(std::optional<RelaySocket> socket, RoomSession::Moved moved,
                       Arrival arrival) {
    const bool joining = arrival.kind == Arrival::Kind::Join;
    if (!socket || shutting_down_) {
        // The sending shard reserved the place before the move, so it has to be given back here.
        // That reservation may have been all that kept an empty room, so the room is checked for
        // disposal afterwards.
        if (joining) {
            give_up_place(arrival.room);
            if (Room* room = lobby_.find(arrival.room)) {
                dispose_if_empty(*room);
            }
        }
        if (!socket) {
            return; // nobody comes after all
        }
    }
    auto session = RoomSession::adopt(std::move(*socket), std::move(moved), weak_from_this(),
                                      options_, counters_);
    sessions_[session->id()] = session;
    // Even during shutdown the session is adopted first, so that the client is told why its
    // connection closes.
    if (shutting_down_) {
        session->close(websocket::close_code::going_away, "server shutting down");
    } else if (joining) {
        join_reserved(arrival.room, session);
    } else {
        rejoin(session, arrival.room, arrival.actor, arrival.token);
    }
    // Before its frames are read again, the newcomer is made to wait for members of its room that
    // are already congested.
    hold_if_congested(session);
    // Frames the client sent after its join, read ahead on the old shard, come first.
    session->resume();
}

// The callback holds a shared pointer to this relay, which keeps it alive until the session has
// let go of its socket.
void RoomRelay::move_to(const SessionPtr& session, std::size_t shard, Arrival arrival) {
    const bool moving =
        session->move_out([self = shared_from_this(), shard, arrival](RoomSession::Moved moved) {
            self->hand_over(std::move(moved), shard, arrival);
        });
    if (!moving) {
        // Closing already: the connection ends here, and the other shard gives up the place.
        boost::asio::post(directory_->shard(shard).strand,
                          [relay = directory_->shard(shard).relay, arrival] {
                              if (auto self = relay.lock()) {
                                  self->arrive(std::nullopt, {}, arrival);
                              }
                          });
    }
}

// Takes the connection off this shard's books and posts it to the other shard. The total and the
// count of its address stay as they are when it moves, since it is still the same connection; only
// the count per shard changes.
void RoomRelay::hand_over(RoomSession::Moved moved, std::size_t shard, Arrival arrival) {
    sessions_.erase(moved.id);
    directory_->left_shard(shard_);
    const auto& target = directory_->shard(shard);
    std::optional<RelaySocket> socket;
    if (moved.socket.descriptor >= 0) {
        // Made here for the other shard's strand: its descriptor is then never without an
        // owner that closes it.
        RelaySocket assigned(target.strand);
        boost::system::error_code ec;
        assigned.assign(moved.socket.protocol, moved.socket.descriptor, ec);
        if (ec) {
            ::close(moved.socket.descriptor);
        } else {
            socket = std::move(assigned);
        }
        // The descriptor now belongs to the new socket or is closed, so `moved` must no longer
        // name it.
        moved.socket.descriptor = -1;
    }
    if (socket) {
        // Counted before the post, so that a new connection choosing a shard already sees the one
        // on its way.
        directory_->entered_shard(shard);
    } else {
        // Lost on the way, like a drop before the join.
        --directory_->connections;
        directory_->addresses.left(moved.address);
    }
    boost::asio::post(target.strand, [relay = target.relay, socket = std::move(socket),
                                      moved = std::move(moved), arrival]() mutable {
        if (auto self = relay.lock()) {
            self->arrive(std::move(socket), std::move(moved), std::move(arrival));
        }
    });
}

// The flag is set first, so that sessions ending from here on only return their counts in
// on_ended() and leave the rooms alone.
void RoomRelay::shutdown() {
    shutting_down_ = true;
    // Iterates over a copy, because a session that ends meanwhile erases itself from sessions_ in
    // on_ended().
    auto sessions = sessions_;
    for (auto& [id, session] : sessions) {
        session->room = 0;
        session->close(websocket::close_code::going_away, "server shutting down");
    }
    lobby_.for_each([](Room& room) {
        for (auto& [actor, member] : room.members()) {
            if (member.grace) {
                member.grace->cancel();
            }
        }
    });
    lobby_ = Lobby();
}

// Takes one text frame from a session. Handlers return an error only for a frame the client should
// not have sent, and that closes the connection; a refusal such as a full room is sent as a frame
// and counts as success.
void RoomRelay::on_frame(const SessionPtr& session, std::string_view text) {
    // Calls, most of the traffic, are read without building a JSON tree when they come in the
    // plain form; anything else takes the full decoder below.
    if (session->greeted()) {
        // A frame that scans as a call is finished here even when membership or the referee
        // refuses it, so it is never handled a second time by the decoder below. Before the hello
        // this path is skipped, and the check on the op further down answers instead.
        if (auto call = CallFrame::scan(text, options_)) {
            if (Room* room = membership(session, "rpc", false);
                room && referee_allows(*room, session, *call)) {
                relay_call(*room, std::make_shared<const std::string>(call->stamp(session->actor)),
                           session->actor);
            }
            hold_if_congested(session);
            return;
        }
    }
    // With exceptions turned off, text that is not JSON yields a discarded value, which the next
    // test catches.
    const json msg = json::parse(text, nullptr, false);
    Result<void> result;
    if (msg.is_discarded() || !msg.is_object()) {
        result = Error{"frame is not a JSON object"};
    } else if (auto op = msg.find("op"); op == msg.end() || !op->is_string()) {
        result = Error{"'op' is missing"};
    } else if (auto handler = handlers().find(op->get<std::string>());
               handler == handlers().end()) {
        // The op comes from the client and may be long, so it is clipped before it goes into the
        // close reason.
        result = Error{fmt::format("unknown op '{}'",
                                   protocol::clip_utf8(op->get_ref<const std::string&>(), 32))};
    } else if (!session->greeted() && handler->first != "hello") {
        result = Error{"hello expected"};
    } else {
        result = (this->*(handler->second))(session, msg);
    }
    if (!result) {
        session->close(websocket::close_code::policy_error, result.error());
        return;
    }
    hold_if_congested(session);
}

// Makes the sender wait for each member whose outgoing queue is congested, itself included, so
// that a fast sender cannot outrun the slowest receiver. The room is looked up again because the
// handler may just have changed it; a session in no room waits for nobody.
void RoomRelay::hold_if_congested(const SessionPtr& sender) {
    Room* room = lobby_.find(sender->room);
    if (!room) {
        return;
    }
    for (auto& [actor, member] : room->members()) {
        if (member.session && member.session->congested()) {
            sender->wait_for(member.session);
        }
    }
}

// Called when a connection is over. The counts are returned first and in every case; after that
// the member either loses its place or is kept for a rejoin.
void RoomRelay::on_ended(const SessionPtr& session, SessionEnd end) {
    sessions_.erase(session->id());
    directory_->left_shard(shard_);
    --directory_->connections;
    directory_->addresses.left(session->address);
    // Room 0 means that the session holds no place: it never joined, it left, or a rejoin replaced
    // it.
    if (shutting_down_ || session->room == 0) {
        return;
    }
    Room* room = lobby_.find(session->room);
    RoomMember* member = room ? room->find(session->actor) : nullptr;
    session->room = 0;
    // The place may already belong to a newer connection, which the end of this one must not
    // disturb.
    if (!member || member->session != session) {
        return;
    }
    // A client that left on purpose gives its place up at once; any other end starts the grace
    // period.
    if (end == SessionEnd::Left) {
        remove_member(*room, member->actor);
    } else {
        drop_member(*room, *member);
    }
}

Result<void> RoomRelay::on_hello(const SessionPtr& session, const json& msg) {
    if (session->greeted()) {
        return Error{"hello sent twice"};
    }
    auto app = text_field(msg, "app", options_.max_name_bytes);
    auto version = text_field(msg, "version", options_.max_name_bytes);
    auto nick = nick_field(msg, false);
    auto token = text_field(msg, "token", options_.max_token_bytes, false, true);
    // All four are read before anything is stored, so a bad field leaves the session unchanged.
    // The first bad one in this order is reported.
    for (const auto* field : {&app, &version, &nick, &token}) {
        if (!*field) {
            return Error{field->error()};
        }
    }
    // An empty app_id in the options accepts every application.
    if (!options_.app_id.empty() && *app != options_.app_id) {
        return Error{"unknown application"};
    }
    session->app_version = *version;
    session->nickname = *nick;
    // A missing or expired token does not fail the hello. It only leaves a reason on the session,
    // which is given when the player tries to enter a room of the game.
    identify(*session, *token);
    session->mark_greeted();
    send(session, {{"op", "welcome"},
                   {"session", session->id()},
                   {"ping_interval_ms", options_.ping_interval.count()},
                   {"rejoin_grace_ms", options_.rejoin_grace.count()}});
    return {};
}

// A nickname is shown to other players and written to their logs: no control characters.
Result<std::string> RoomRelay::nick_field(const json& msg, bool required) const {
    auto nick = text_field(msg, "nick", options_.max_nick_bytes, required, true);
    if (nick && engine::has_control_character(*nick)) {
        return Error{"'nick' holds a control character"};
    }
    return nick;
}

// Leaves either an account or the reason for having none. The entry checks return that reason when
// the account is empty, so the two must be kept in step.
void RoomRelay::identify(RoomSession& session, const std::string& token) {
    if (!options_.account_of_token) {
        return;
    }
    if (token.empty()) {
        session.account_refusal = "rated matches need a signed-in account: sign in and try again";
    } else if (auto account = options_.account_of_token(token)) {
        session.account = std::move(*account);
    } else {
        session.account_refusal = "the sign-in has expired or was revoked: sign in again";
    }
}

// Checked before a room is known, against the filter of a random join or the properties of a new
// room. A filter without a valid game mode passes here, and seat_refusal() decides once the room
// is found.
std::optional<std::string>
RoomRelay::entry_refusal(const RoomSession& session,
                         const services::RoomProperties& properties) const {
    if (!options_.account_of_token || !Room::is_game(properties)) {
        return std::nullopt;
    }
    if (session.account.empty()) {
        return session.account_refusal;
    }
    return lives_refusal(session);
}

// The callback gives the wait until the account may play again, or nothing when it may play now.
// Sessions without an account are left to the callers, which test for that first.
std::optional<std::string> RoomRelay::lives_refusal(const RoomSession& session) const {
    if (!options_.lives_wait || session.account.empty()) {
        return std::nullopt;
    }
    const auto wait = options_.lives_wait(session.account);
    if (!wait) {
        return std::nullopt;
    }
    return protocol::NoLivesRefusal::text(*wait);
}

// The check against the actual room, made on the room's own shard just before the seat is taken.
// Beyond entry_refusal() it keeps an account from holding two places in one room.
std::optional<std::string> RoomRelay::seat_refusal(const Room& room,
                                                   const RoomSession& session) const {
    if (!options_.account_of_token || !room.is_game()) {
        return std::nullopt;
    }
    if (session.account.empty()) {
        return session.account_refusal;
    }
    if (room.member_of_account(session.account) != nullptr) {
        return "this account already plays in this room";
    }
    return lives_refusal(session);
}

// Outside a room only the session's nickname changes, and join() copies it later. The sender is
// left out of the broadcast because it knows its new name.
Result<void> RoomRelay::on_nick(const SessionPtr& session, const json& msg) {
    auto nick = nick_field(msg, true);
    if (!nick) {
        return Error{nick.error()};
    }
    session->nickname = *nick;
    Room* room = lobby_.find(session->room);
    if (RoomMember* member = room ? room->find(session->actor) : nullptr) {
        member->nickname = *nick;
        broadcast(*room, {{"op", "nick"}, {"actor", session->actor}, {"nick", *nick}},
                  session->actor);
    }
    return {};
}

// Finds the oldest matching room and joins it, on this shard or by moving the connection. Wrong
// field types are errors that close the connection; everything after the parsing answers with
// join_failed.
Result<void> RoomRelay::on_join_random(const SessionPtr& session, const json& msg) {
    services::RoomProperties filter;
    if (auto it = msg.find("filter"); it != msg.end()) {
        auto parsed =
            RoomsWire::properties_from_json(*it, options_.max_properties, options_.max_name_bytes);
        if (!parsed) {
            return Error{parsed.error()};
        }
        filter = std::move(*parsed);
    }
    auto max_players = int_field(msg, "max_players", 0);
    if (!max_players) {
        return Error{max_players.error()};
    }
    auto move = msg.find("move");
    if (move != msg.end() && !move->is_boolean()) {
        return Error{"'move' must be a boolean"};
    }
    // Only a player waiting alone moves, and only to a room older than its own: of two who
    // made a room each at the same moment, one stays and the other comes to it.
    const std::uint64_t own = session->room;
    if (own != 0) {
        const bool moving = move != msg.end() && move->get<bool>();
        if (!moving || !waiting_alone(*session)) {
            send(session, {{"op", "join_failed"},
                           {"reason", moving ? "not waiting alone" : "already in a room"}});
            return {};
        }
    }
    // Asked before a ticket or a place is taken, so a refusal has nothing to undo.
    if (auto refusal = entry_refusal(*session, filter)) {
        send(session, {{"op", "join_failed"}, {"reason", *refusal}});
        return {};
    }
    if (directory_->cluster()) {
        // The ticket is counted before the lobby is asked, so joins from many connections of
        // one address at once cannot pass its bound; a join that sends nobody away gives it
        // back.
        if (!may_redirect(*session) || !directory_->addresses.take_ticket(
                                           session->address, std::chrono::steady_clock::now())) {
            send(session, {{"op", "join_failed"}, {"reason", "too many redirects"}});
            return {};
        }
        session->hold();
        match_in_cluster(session, std::move(filter), *max_players, 1);
        return {};
    }
    // Passing the own room's id limits the search to older rooms. Of two players waiting in rooms
    // 12 and 13, the one in 13 can move to 12, while the one in 12 is never offered 13. An id of 0
    // sets no limit.
    auto place = directory_->reserve_random(filter, *max_players, session->app_version, own);
    if (!place) {
        send(session, {{"op", "join_failed"},
                       {"reason", own != 0 ? "no older room matches" : "no open room matches"}});
        return {};
    }
    // The old room is left only once the new place is reserved, so a search that finds nothing
    // keeps the player waiting where it was. Leaving also sends `left` ahead of the later
    // `joined`.
    if (Room* waited_in = lobby_.find(own)) {
        leave(session, *waited_in);
    }
    if (place->shard == shard_) {
        join_reserved(place->room, session);
    } else {
        move_to(session, place->shard, Arrival{Arrival::Kind::Join, place->room, 0, {}});
    }
    return {};
}

// Creates a room on this shard with the sender as its first member. Malformed input closes the
// connection, whereas limits and account rules are answered with create_failed.
Result<void> RoomRelay::on_create(const SessionPtr& session, const json& msg) {
    auto max_players = int_field(msg, "max_players");
    if (!max_players) {
        return Error{max_players.error()};
    }
    auto properties = RoomsWire::properties_from_json(
        msg.value("props", json::object()), options_.max_properties, options_.max_name_bytes);
    if (!properties) {
        return Error{properties.error()};
    }
    const json lobby = msg.value("lobby", json::array());
    if (!lobby.is_array() || lobby.size() > options_.max_properties) {
        return Error{"'lobby' must be an array of property names"};
    }
    std::vector<std::string> lobby_properties;
    for (const auto& name : lobby) {
        // Each listed name must be a property of the room, because RoomRequest::listed() reads
        // them with at(), which throws for a missing key.
        if (!name.is_string() || !properties->contains(name.get<std::string>())) {
            return Error{"'lobby' must name properties of the room"};
        }
        lobby_properties.push_back(name.get<std::string>());
    }
    std::string refusal;
    if (session->room != 0) {
        refusal = "already in a room";
    } else if (*max_players < 1 || *max_players > options_.max_players_per_room) {
        refusal = fmt::format("max_players must be 1 to {}", options_.max_players_per_room);
    }
    // Built before the remaining checks because entry_refusal() needs the properties, which have
    // been moved into the request by then.
    RoomRequest request{*max_players, std::move(*properties), std::move(lobby_properties)};
    if (auto refused =
            refusal.empty() ? entry_refusal(*session, request.properties) : std::nullopt) {
        refusal = *refused;
    }
    if (refusal.empty() && directory_->cluster()) {
        // In a cluster the id does not come from the local directory, so its limits are asked here
        // before the cluster is involved.
        if (auto refused = directory_->refuses_room(session->address)) {
            refusal = *refused;
        } else {
            create_in_cluster(session, std::move(request));
            return {};
        }
    }
    if (refusal.empty()) {
        // add() checks the limits and reserves the creator's place in one step, and open_room()
        // turns that reservation into a member.
        if (auto id = directory_->add(new_room(*session, request))) {
            open_room(session, *id, std::move(request));
            return {};
        } else {
            refusal = id.error();
        }
    }
    send(session, {{"op", "create_failed"}, {"reason", refusal}});
    return {};
}

// The room is listed on this shard, where its creator's connection already is, so the creator
// never has to move.
RoomDirectory::NewRoom RoomRelay::new_room(const RoomSession& creator,
                                           const RoomRequest& request) const {
    return {shard_, creator.address, creator.app_version, request.max_players, request.listed()};
}

services::RoomProperties RoomRelay::RoomRequest::listed() const {
    services::RoomProperties listed;
    for (const auto& key : lobby_properties) {
        listed[key] = properties.at(key);
    }
    return listed;
}

// Needs an id that is already listed with a place reserved, since join() reports an arrival. The
// referee is set before the first member enters, so no call can be relayed without it.
void RoomRelay::open_room(const SessionPtr& session, std::uint64_t id, RoomRequest request) {
    Room& room = lobby_.create(id, session->app_version, request.max_players,
                               std::move(request.properties), std::move(request.lobby_properties));
    referee_if_game(room);
    join(room, session);
}

// Finds the shard that holds the room and lets rejoin() run there, since only that shard can see
// the member and check the token.
Result<void> RoomRelay::on_rejoin(const SessionPtr& session, const json& msg) {
    auto name = text_field(msg, "room", options_.max_name_bytes);
    auto actor = int_field(msg, "actor");
    auto token = text_field(msg, "token", options_.max_name_bytes);
    if (!name || !actor || !token) {
        return Error{"rejoin needs 'room', 'actor' and 'token'"};
    }
    if (session->room != 0) {
        send(session, {{"op", "rejoin_failed"}, {"reason", "already in a room"}});
        return {};
    }
    const auto id = Room::id_of(*name);
    const auto place = id ? directory_->find(*id) : std::nullopt;
    if (!place) {
        // The same reason that rejoin() gives for an unknown actor or a wrong token, so the answer
        // does not tell which of them failed.
        send(session, {{"op", "rejoin_failed"}, {"reason", "no such place"}});
    } else if (place->shard == shard_) {
        rejoin(session, place->room, *actor, *token);
    } else {
        move_to(session, place->shard, Arrival{Arrival::Kind::Rejoin, place->room, *actor, *token});
    }
    return {};
}

// Puts a new connection in a member's old place. The checks come first and, except for too much
// being missed, a refusal leaves the place as it was, so the player can try again within the grace
// time.
void RoomRelay::rejoin(const SessionPtr& session, std::uint64_t room_id, int actor,
                       const std::string& token) {
    Room* room = lobby_.find(room_id);
    RoomMember* member = room ? room->find(actor) : nullptr;
    if (!member || !member->token_matches(token)) {
        send(session, {{"op", "rejoin_failed"}, {"reason", "no such place"}});
        return;
    }
    if (room->app_version() != session->app_version) {
        // A build that speaks another version of the game's calls must not take a place in a
        // match of this one, not even its own old place.
        send(session, {{"op", "rejoin_failed"}, {"reason", "other application version"}});
        return;
    }
    if (options_.account_of_token && room->is_game() && member->account != session->account) {
        // The place is the account's: a rejoin token alone does not carry it to another.
        send(session,
             {{"op", "rejoin_failed"},
              {"reason", session->account.empty() ? session->account_refusal
                                                  : "the place belongs to another account"}});
        return;
    }
    // What it missed must fit in its outgoing queue behind the joined frame, which its new
    // nickname, its flag and the master may still change by a few bytes.
    const std::size_t joined_bytes =
        joined_frame(*room, *member).dump().size() + options_.max_nick_bytes + 8;
    // With a bound of 65536 bytes, a joined frame of 600, a nickname limit of 64 and 64900 bytes
    // missed, the sum is 600 + 64 + 8 + 64900 = 65572 and the rejoin is refused.
    if (member->missed_too_much ||
        joined_bytes + member->missed_bytes > options_.max_queued_bytes) {
        send(session, {{"op", "rejoin_failed"}, {"reason", "too much was missed"}});
        // The missed calls cannot be made up for later, so the place is given up now instead of
        // when the timer fires. The room may be gone after this call.
        remove_member(*room, actor, true);
        return;
    }
    if (member->session) {
        // The old connection is half-open and not yet found out; the new one takes over.
        member->session->room = 0;
        // With its room already set to 0, the old session's on_ended() stops before it reaches the
        // member, which now belongs to the new connection.
        member->session->close(websocket::close_code::going_away, "replaced by a rejoin");
    }
    // Destroying the timer cancels its wait, so the place is not given up under the returned
    // player.
    member->grace.reset();
    if (member->rejoin_token.empty()) {
        // A place taken over from a server that stopped: the token it just showed is its own.
        member->rejoin_token = token;
        member->token_hash.clear();
    }
    member->session = session;
    member->nickname = session->nickname;
    session->room = room->id();
    session->actor = member->actor;
    // Settled before the joined frame is built, so that the frame names the right master. That is
    // why the master_switched broadcast below leaves this member out.
    const bool master_changed = room->settle_master();
    list(*room);
    send(session, joined_frame(*room, *member));
    // Sent after the joined frame and in the order they were relayed, so the client knows the room
    // before it replays the calls. Nothing new can slip in between, as this all runs on the
    // strand.
    for (auto& frame : member->missed) {
        deliver(session, std::move(frame));
    }
    member->missed.clear();
    member->missed_bytes = 0;
    broadcast(*room, {{"op", "player_returned"}, {"actor", member->actor}}, member->actor);
    if (master_changed) {
        broadcast(*room, {{"op", "master_switched"}, {"master", room->master()}}, member->actor);
    }
}

// The directory hears of the closing before the members do, so no new place is reserved once they
// know. Nobody is left out of the broadcast, so the master gets it too.
Result<void> RoomRelay::on_close(const SessionPtr& session, const json&) {
    if (Room* room = membership(session, "close", true)) {
        room->close();
        list(*room);
        broadcast(*room, {{"op", "room_closed"}});
    }
    return {};
}

Result<void> RoomRelay::on_leave(const SessionPtr& session, const json&) {
    if (Room* room = membership(session, "leave", false)) {
        leave(session, *room);
    }
    return {};
}

// The actor is copied and the session detached before the member is removed, so the session can
// join another room at once and its later end does not touch this one. remove_member() may dispose
// of the room, so the reference must not be used afterwards.
void RoomRelay::leave(const SessionPtr& session, Room& room) {
    const int actor = session->actor;
    session->room = 0;
    session->actor = 0;
    send(session, {{"op", "left"}});
    remove_member(room, actor);
}

bool RoomRelay::waiting_alone(const RoomSession& session) {
    Room* room = lobby_.find(session.room);
    // Counts places rather than live connections: a member within its grace time may return, so a
    // player left with one is not alone.
    return room && room->is_open() && room->members().size() == 1;
}

// The way for calls that CallFrame::scan() did not take. It applies the same membership and
// referee checks and relays the same kind of stamped text as on_frame() does.
Result<void> RoomRelay::on_rpc(const SessionPtr& session, const json& msg) {
    auto call = DecodedCall::from_json(msg, options_);
    if (!call) {
        return Error{call.error()};
    }
    if (Room* room = membership(session, "rpc", false);
        room && referee_allows(*room, session, call->name, call->args)) {
        relay_call(*room, std::make_shared<const std::string>(call->stamp(session->actor)),
                   session->actor);
    }
    return {};
}

Result<void> RoomRelay::on_stream(const SessionPtr& session, const json& msg) {
    auto view = int_field(msg, "view");
    if (!view) {
        return Error{view.error()};
    }
    auto value_it = msg.find("value");
    if (value_it == msg.end()) {
        return Error{"'value' is missing"};
    }
    // Only checks the value against the limits; what is relayed is the JSON as it came.
    auto checked = RoomsWire::value_from_json(*value_it, options_.max_string_bytes);
    if (!checked) {
        return Error{checked.error()};
    }
    // Reserved for the master. Stream values go out through broadcast(), so a disconnected member
    // does not get them later, unlike calls.
    if (Room* room = membership(session, "stream", true)) {
        broadcast(
            *room,
            {{"op", "stream"}, {"from", session->actor}, {"view", *view}, {"value", *value_it}},
            session->actor);
    }
    return {};
}

Result<void> RoomRelay::on_load_scene(const SessionPtr& session, const json& msg) {
    auto name = text_field(msg, "name", options_.max_name_bytes);
    if (!name) {
        return Error{name.error()};
    }
    if (Room* room = membership(session, "load_scene", true)) {
        // Remembered by the room so that joined_frame() can tell the scene to those who join or
        // return later.
        room->set_scene(*name);
        broadcast(*room, {{"op", "load_scene"}, {"from", session->actor}, {"name", *name}},
                  session->actor);
    }
    return {};
}

// Returns the session's room, or null after having sent the refusal itself, so callers simply do
// nothing on null. These refusals do not close the connection.
Room* RoomRelay::membership(const SessionPtr& session, const std::string& request,
                            bool master_only) {
    Room* room = lobby_.find(session->room);
    if (!room) {
        refuse(session, request, "not in a room");
        return nullptr;
    }
    if (master_only && room->master() != session->actor) {
        refuse(session, request, "only the master client may do this");
        return nullptr;
    }
    return room;
}

// Requires a place reserved in the directory, which list() with `arrived` turns into a member. The
// newcomer gets its joined frame before any other frame of the room, and the others are told of it
// afterwards.
void RoomRelay::join(Room& room, const SessionPtr& session) {
    RoomMember& member = room.add(session, session->nickname, protocol::random_id(16));
    member.account = session->account;
    session->room = room.id();
    session->actor = member.actor;
    list(room, true);
    send(session, joined_frame(room, member));
    broadcast(room, {{"op", "player_entered"}, {"actor", member.actor}, {"nick", member.nickname}},
              member.actor);
}

// Takes the place reserved earlier, possibly from another shard. The room and its members may have
// changed since, so the seat is checked again here.
void RoomRelay::join_reserved(std::uint64_t room_id, const SessionPtr& session) {
    if (Room* room = lobby_.find(room_id)) {
        if (auto refusal = seat_refusal(*room, *session)) {
            // The order matters: while the place is still reserved, dispose_if_empty() would keep
            // an empty room listed.
            give_up_place(room_id);
            send(session, {{"op", "join_failed"}, {"reason", *refusal}});
            dispose_if_empty(*room);
            return;
        }
        join(*room, session);
        return;
    }
    // The reservation keeps the room; this is only for safety's sake.
    give_up_place(room_id);
    send(session, {{"op", "join_failed"}, {"reason", "no open room matches"}});
}

// Has to follow each change of members, connections or the open flag, since joins on other shards
// are decided from these numbers alone. `arrived` also uses up one reservation, so it is passed
// only for a new member and not for a rejoin.
void RoomRelay::list(const Room& room, bool arrived) {
    const int members = static_cast<int>(room.members().size());
    directory_->update(room.id(), members, room.active_count(), room.is_open(), arrived);
    if (ClusterLobby* cluster = directory_->cluster()) {
        cluster->update(room.id(), members, room.active_count(), room.is_open(), arrived ? 1 : 0);
    }
}

// Must be called once for each reservation that does not end in join(); one left behind would take
// up a place and keep the room listed.
void RoomRelay::give_up_place(std::uint64_t room_id) {
    directory_->cancel_reservation(room_id);
    if (ClusterLobby* cluster = directory_->cluster()) {
        cluster->release(room_id, 1);
    }
}

// Without game rules, or with a mode that has no board size, the room gets no referee and its
// calls are relayed unjudged. The match id is drawn here together with the referee.
void RoomRelay::referee_if_game(Room& room) {
    if (!options_.game_rules) {
        return;
    }
    auto mode = room.properties().find(MatchReferee::GameModeProperty);
    if (mode == room.properties().end()) {
        return;
    }
    if (auto size = MatchReferee::board_size_for_mode(mode->second)) {
        room.set_referee(std::make_unique<MatchReferee>(*size), protocol::random_id(16));
    }
}

// The form for scanned calls. Their arguments are parsed only when the room has a referee and the
// name is one of the game's, so other calls stay free of a JSON tree.
bool RoomRelay::referee_allows(Room& room, const SessionPtr& session, const CallFrame& call) {
    if (room.referee() == nullptr) {
        return true;
    }
    // The scanned name is JSON text without \u escapes; none of the game's names holds a
    // character the other escapes stand for, so the text between the quotes is the name.
    const std::string_view name = call.name.substr(1, call.name.size() - 2);
    if (!MatchReferee::is_game_call(name)) {
        return true;
    }
    // call.name still has its quotes: a name of 6 characters as scanned is 4 long after the substr
    // above.
    return referee_allows(room, session, name, json::parse(call.args, nullptr, false));
}

bool RoomRelay::referee_allows(Room& room, const SessionPtr& session, std::string_view name,
                               const json& args) {
    MatchReferee* referee = room.referee();
    if (referee == nullptr || !MatchReferee::is_game_call(name)) {
        return true;
    }
    // The frame passed the decoder's checks already, so its values read back.
    auto values = RoomsWire::values_from_json(args, options_.max_args, options_.max_string_bytes);
    // The referee is brought up to date with the room's actors and master before each judgement,
    // as either may have changed since the last call. Members within their grace time are
    // included.
    std::vector<int> members;
    for (const auto& [actor, member] : room.members()) {
        members.push_back(actor);
    }
    referee->follow_room(members, room.master());
    // One reading of the clock serves both the judgement and the outcome, so the two cannot
    // disagree on when the call came.
    const auto now = MatchReferee::Clock::now();
    auto refusal = values ? referee->judge_at(now, session->actor, name, *values)
                          : std::optional<std::string>(values.error());
    if (refusal) {
        refuse(session, "rpc", fmt::format("{} refused: {}", name, *refusal));
        return false;
    }
    // Reached only for an allowed call. The result is reported before the caller relays the call
    // to the other members.
    report_if_decided(room,
                      room.outcome().after_call(*referee, now, session->actor, name, *values));
    return true;
}

// `decided` says that the last step settled the match; only then may decided() be dereferenced.
// Both players must still be members here, because their accounts are read from their places.
void RoomRelay::report_if_decided(Room& room, bool decided) {
    if (!decided || !options_.record_result || room.referee() == nullptr) {
        return;
    }
    const auto& decision = *room.outcome().decided();
    const RoomMember* winner = room.find(decision.winner);
    const RoomMember* loser = room.find(decision.loser);
    if (winner == nullptr || loser == nullptr || winner->account.empty() ||
        loser->account.empty()) {
        return; // not a match between two accounts
    }
    options_.record_result(MatchResult{room.match_id(), room.referee()->board_size(), decision.end,
                                       winner->account, loser->account});
}

// The one way a place is given up, whether by leaving, by an expired grace time or by a hopeless
// rejoin. The referee's outcome is settled first, while the leaving player's account can still be
// found, and the room is disposed of last, as the steps before still use it.
void RoomRelay::remove_member(Room& room, int actor, bool dropped) {
    if (MatchReferee* referee = room.referee()) {
        report_if_decided(room, room.outcome().after_departure(*referee, actor, dropped));
    }
    room.remove(actor);
    list(room);
    broadcast(room, {{"op", "player_left"}, {"actor", actor}});
    announce_master_if_changed(room);
    dispose_if_empty(room);
}

// Keeps the place of a lost connection: without a session the member counts as inactive and
// relay_call() stores its calls. No result is decided here, as the player may return.
void RoomRelay::drop_member(Room& room, RoomMember& member) {
    member.session.reset();
    member.grace = std::make_unique<boost::asio::steady_timer>(strand_, options_.rejoin_grace);
    // The wait holds a weak pointer and plain ids, not references, because the room or the whole
    // relay may be gone when it ends.
    member.grace->async_wait([weak = weak_from_this(), room_id = room.id(), actor = member.actor,
                              token = member.rejoin_token](boost::system::error_code ec) {
        auto self = weak.lock();
        if (!ec && self) {
            self->on_grace_expired(room_id, actor, token);
        }
    });
    list(room);
    broadcast(room, {{"op", "player_inactive"}, {"actor", member.actor}});
    announce_master_if_changed(room);
}

void RoomRelay::on_grace_expired(std::uint64_t room_id, int actor, const std::string& token) {
    Room* room = lobby_.find(room_id);
    RoomMember* member = room ? room->find(actor) : nullptr;
    // A wait may complete just before a rejoin cancels it and still arrive here, so the member is
    // removed only if it has no connection.
    if (member && !member->active() && member->rejoin_token == token) {
        remove_member(*room, actor, true);
    }
}

// Called after a member is removed or loses its connection, so that requests only the master may
// make do not wait on someone who is gone.
void RoomRelay::announce_master_if_changed(Room& room) {
    if (room.settle_master()) {
        broadcast(room, {{"op", "master_switched"}, {"master", room.master()}});
    }
}

void RoomRelay::dispose_if_empty(Room& room) {
    // The directory is asked only for an empty room. If it still holds a reservation the room
    // stays, and whoever takes or gives up that place decides its fate. The local room goes last
    // because its id is still needed for the cluster.
    if (room.empty() && directory_->remove_if_unreserved(room.id())) {
        if (ClusterLobby* cluster = directory_->cluster()) {
            cluster->unlist(room.id());
        }
        lobby_.dispose(room);
    }
}

void RoomRelay::send(const SessionPtr& session, const json& frame) {
    deliver(session, std::make_shared<const std::string>(frame.dump()));
}

void RoomRelay::deliver(const SessionPtr& session, std::shared_ptr<const std::string> text) {
    session->send(std::move(text));
    const std::size_t queued = session->queued_bytes();
    // Plain load and store are enough, without a compare and exchange, because the peak is written
    // only on this relay's strand; it is atomic so that other threads can read it.
    if (queued > peak_queued_bytes_.load(std::memory_order_relaxed)) {
        peak_queued_bytes_.store(queued, std::memory_order_relaxed);
    }
}

// The frame is turned into text once and shared by all receivers. Members without a connection are
// skipped, not queued for: the joined frame of a rejoin gives them the current state instead.
void RoomRelay::broadcast(Room& room, const json& frame, int except_actor) {
    auto text = std::make_shared<const std::string>(frame.dump());
    for (auto& [actor, member] : room.members()) {
        if (actor != except_actor && member.session) {
            deliver(member.session, text);
        }
    }
}

// Unlike broadcast(), this keeps the text for disconnected members, since a call missed cannot be
// read from the room's state. Stored calls share the same string, so each absent member costs a
// pointer and not a copy.
void RoomRelay::relay_call(Room& room, const std::shared_ptr<const std::string>& text, int sender) {
    for (auto& [actor, member] : room.members()) {
        if (actor == sender) {
            continue;
        }
        if (member.session) {
            deliver(member.session, text);
        } else if (!member.missed_too_much) {
            member.missed_bytes += text->size();
            member.missed.push_back(text);
            // With a bound of 1000 bytes, 900 kept and a call of 150 make 1050: everything kept is
            // dropped and the flag is set. An incomplete series would be useless to a returning
            // player, and later calls are then no longer stored.
            if (member.missed_bytes > options_.max_queued_bytes) {
                member.missed.clear();
                member.missed_too_much = true;
            }
        }
    }
}

void RoomRelay::refuse(const SessionPtr& session, const std::string& request,
                       const std::string& reason) {
    send(session, {{"op", "error"}, {"request", request}, {"reason", reason}});
}

// Describes the room to one member. The rejoin token in it is that member's own; the others appear
// only with actor, nickname and whether they are away.
json RoomRelay::joined_frame(const Room& room, const RoomMember& member) const {
    json members = json::array();
    for (const auto& [actor, m] : room.members()) {
        members.push_back({{"actor", actor}, {"nick", m.nickname}, {"inactive", !m.active()}});
    }
    json frame{
        {"op", "joined"},          {"room", room.name()},
        {"actor", member.actor},   {"token", member.rejoin_token},
        {"master", room.master()}, {"max_players", room.max_players()},
        {"open", room.is_open()},  {"props", RoomsWire::properties_to_json(room.properties())},
        {"members", members}};
    // Left out until a scene has been loaded, so a client can tell that there is none yet.
    if (room.scene()) {
        frame["scene"] = *room.scene();
    }
    return frame;
}

} // namespace rooms

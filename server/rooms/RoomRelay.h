#pragma once

#include "platform/engine/Result.h"
#include "platform/protocol/CallFrame.h"
#include "server/rooms/ClusterLobby.h"
#include "server/rooms/Lobby.h"
#include "server/rooms/RoomDirectory.h"
#include "server/rooms/RoomServerOptions.h"
#include "server/rooms/RoomSession.h"
#include "server/rooms/SavedRoom.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rooms {

using SessionPtr = std::shared_ptr<RoomSession>;

// The rooms relay proper: reads the clients' requests, keeps the rooms, relays calls, streamed
// values and scene loads between members, and stamps every relayed frame with the sender's
// actor number. One relay per shard; everything of one runs on its shard's strand. A room's
// members are connections of the room's shard: a join or rejoin to a room of another shard
// first moves the connection there (between two of its frames), so calls never cross threads.
class RoomRelay final : public RoomSession::Events, public std::enable_shared_from_this<RoomRelay> {
public:
    // What a connection that moves here comes to do.
    struct Arrival {
        enum class Kind { Join, Rejoin } kind = Kind::Join;
        std::uint64_t room = 0;
        int actor = 0;
        std::string token;
    };

    RoomRelay(Strand strand, RoomServerOptions options, std::shared_ptr<RoomDirectory> directory,
              std::size_t shard);

    // Takes over a connection from `address` whose request asked for the WebSocket upgrade.
    // On the strand.
    void admit(RelaySocket socket,
               boost::beast::http::request<boost::beast::http::string_body> request,
               std::string address);
    // Takes over a connection another shard moved here (none: it failed on the way). On the
    // strand.
    void arrive(std::optional<RelaySocket> socket, RoomSession::Moved moved, Arrival arrival);
    // Closes every connection and drops every room. On the strand.
    void shutdown();
    // The same, after taking down the rooms of the game as they are. On the strand.
    std::vector<SavedRoom> save_and_shut_down();
    // Holds rooms a server before this one saved, every place inactive with its rejoin grace
    // running from now, as after a drop; the number held (a room the directory refuses, or
    // whose referee's state does not fit its board, is not). On the strand.
    std::size_t restore(std::vector<SavedRoom> saved);

    void on_frame(const SessionPtr& session, std::string_view text) override;
    void on_ended(const SessionPtr& session, SessionEnd end) override;

    std::size_t peak_queued_bytes() const { return peak_queued_bytes_.load(); }
    std::uint64_t frames_parsed() const { return counters_->frames_parsed.load(); }

private:
    using Json = nlohmann::json;
    using Handler = engine::Result<void> (RoomRelay::*)(const SessionPtr&, const Json&);
    static const std::map<std::string, Handler>& handlers();

    engine::Result<void> on_hello(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_nick(const SessionPtr& session, const Json& msg);
    engine::Result<std::string> nick_field(const Json& msg, bool required) const;
    engine::Result<void> on_join_random(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_create(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_rejoin(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_join(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_close(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_leave(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_rpc(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_stream(const SessionPtr& session, const Json& msg);
    engine::Result<void> on_load_scene(const SessionPtr& session, const Json& msg);

    // Takes the account a hello's sign-in token stands for, or why there is none.
    void identify(RoomSession& session, const std::string& token);
    // Why the connection may not take a place in the room (rooms of the game seat signed-in
    // accounts, each once), or nothing.
    std::optional<std::string> seat_refusal(const Room& room, const RoomSession& session) const;
    // Why the connection may not create a room with these properties, or look for one with a
    // random join filtering on them: a room of the game asks for an account the connection has
    // shown, with lives left. Nothing when it may.
    std::optional<std::string> entry_refusal(const RoomSession& session,
                                             const services::RoomProperties& properties) const;
    // Why the connection's account may not enter a rated match now (it has no lives), or
    // nothing.
    std::optional<std::string> lives_refusal(const RoomSession& session) const;

    // What a create asks for, once its form is checked.
    struct RoomRequest {
        int max_players = 0;
        services::RoomProperties properties;
        std::vector<std::string> lobby_properties;
        services::RoomProperties listed() const;
    };
    void open_room(const SessionPtr& session, std::uint64_t id, RoomRequest request);
    RoomDirectory::NewRoom new_room(const RoomSession& creator, const RoomRequest& request) const;

    // On a node of a cluster the shared lobby answers creates and random joins; the client
    // reads nothing further meanwhile.
    void create_in_cluster(const SessionPtr& session, RoomRequest request);
    void on_listed(const SessionPtr& session, RoomRequest request,
                   engine::Result<std::uint64_t> id);
    void match_in_cluster(const SessionPtr& session, services::RoomProperties filter,
                          int max_players, int attempt);
    void on_matched(const SessionPtr& session, services::RoomProperties filter, int max_players,
                    int attempt, engine::Result<std::optional<ClusterLobby::Match>> match);
    void on_redeemed(const SessionPtr& session, std::uint64_t room_id,
                     engine::Result<ClusterLobby::Redeemed> redeemed);
    // Joins the room a place was just reserved in, moving the connection to the room's shard
    // if need be; false (nothing done) when the room cannot take it, after giving the place
    // back.
    engine::Result<void> join_cluster_room(const SessionPtr& session, std::uint64_t room_id);
    // Whether a connection still waits for the answer it asked the shared lobby for.
    bool waiting(const SessionPtr& session) const;
    void redirect(const SessionPtr& session, const ClusterLobby::Match& match);
    bool may_redirect(RoomSession& session) const;
    // An answer of the shared lobby, run on this relay's strand.
    template <class T, class F>
    ClusterLobby::Done<T> on_strand(F handle);
    // A place reserved in a room that nobody takes after all.
    void give_up_place(std::uint64_t room_id);

    // The sender's room and place, or none (after telling the sender why).
    Room* membership(const SessionPtr& session, const std::string& request, bool master_only);
    // A random join with `move` comes from a member waiting alone in an open room; such a
    // member goes to a room that has waited longer and leaves its own first.
    bool waiting_alone(const RoomSession& session);
    void leave(const SessionPtr& session, Room& room);
    void join(Room& room, const SessionPtr& session);
    // Joins the room a place was reserved in for the session.
    void join_reserved(std::uint64_t room_id, const SessionPtr& session);
    void rejoin(const SessionPtr& session, std::uint64_t room_id, int actor,
                const std::string& token);
    // Hands the session, between two of its frames, to the shard that will do `arrival`.
    void move_to(const SessionPtr& session, std::size_t shard, Arrival arrival);
    void hand_over(RoomSession::Moved moved, std::size_t shard, Arrival arrival);
    // Tells the directory what a random join needs to know of the room now.
    void list(const Room& room, bool arrived = false);
    // A room of the game gets a referee of its calls.
    void referee_if_game(Room& room);
    // Whether a call may be relayed: true outside rooms of the game and for calls that are not
    // the game's; otherwise the referee's verdict, told to the sender when it refuses.
    bool referee_allows(Room& room, const SessionPtr& session, std::string_view name,
                        const nlohmann::json& args);
    bool referee_allows(Room& room, const SessionPtr& session, const CallFrame& call);
    // `dropped`: the member's grace ran out (or it missed too much), rather than it leaving.
    void remove_member(Room& room, int actor, bool dropped = false);
    // Hands the room's result on when `decided` says the last event decided it.
    void report_if_decided(Room& room, bool decided);
    void drop_member(Room& room, RoomMember& member);
    void on_grace_expired(std::uint64_t room_id, int actor, const std::string& token);
    void announce_master_if_changed(Room& room);
    void dispose_if_empty(Room& room);
    SavedRoom save(const Room& room);
    bool restore_room(SavedRoom saved);

    void send(const SessionPtr& session, const Json& frame);
    void deliver(const SessionPtr& session, std::shared_ptr<const std::string> text);
    void broadcast(Room& room, const Json& frame, int except_actor = 0);
    // A call: also kept for members inside their grace period.
    void relay_call(Room& room, const std::shared_ptr<const std::string>& text, int sender);
    void refuse(const SessionPtr& session, const std::string& request, const std::string& reason);
    Json joined_frame(const Room& room, const RoomMember& member) const;
    // Flow control: the sender reads no further while a member of its room is congested.
    void hold_if_congested(const SessionPtr& sender);

    Strand strand_;
    RoomServerOptions options_;
    std::shared_ptr<RoomDirectory> directory_;
    std::size_t shard_;
    Lobby lobby_;
    std::map<std::uint64_t, SessionPtr> sessions_;
    bool shutting_down_ = false;
    std::atomic<std::size_t> peak_queued_bytes_{0};
    std::shared_ptr<SessionCounters> counters_ = std::make_shared<SessionCounters>();
};

} // namespace rooms

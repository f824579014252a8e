#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace services {

// A parameter of a remote call or a streamed value. Integers are 32-bit signed, as the game's
// protocol between peers expects.
using RoomValue = std::variant<bool, std::int32_t, float, std::string>;

// What the game sets before connecting.
struct RoomsSettings {
    std::string app_id = "quorvel";  // the application's identity; the server may require one
    std::string app_version = "0.1"; // only clients of the same version meet in rooms
    int send_rate = 20;              // outgoing flushes per second; 0 sends every message at once
    int serialization_rate = 10;     // samples of streamed values per second
    bool automatically_sync_scene = true; // follow the master's scene loads
};

// A member of the current room as the game sees it.
struct RoomPlayer {
    int actor_number = 0; // 1, 2, ... in join order within the room
    std::string nickname;
    bool is_local = false;
    bool is_master = false;
    bool is_inactive = false; // dropped and inside the rejoin grace period

    bool operator==(const RoomPlayer&) const = default;
};

using RoomProperties = std::map<std::string, std::int32_t>;

// What takes a place in a room back after a drop: the room, the actor number and the rejoin
// token of its `joined`, and the node that holds the room ("HOST:PORT"). A game keeps it to
// take its seat back after it was closed.
struct RoomTicket {
    std::string room;
    int actor = 0;
    std::string token;
    std::string node;

    bool operator==(const RoomTicket&) const = default;
};

struct CreateRoomOptions {
    int max_players = 2;
    RoomProperties custom_properties;
    std::vector<std::string> lobby_properties; // which of the properties random joins may filter on
};

struct RoomInfo {
    std::string name; // assigned by the server
    int max_players = 0;
    bool is_open = true;
    RoomProperties custom_properties;
};

// Notifications from the rooms service, delivered on the main thread. Every method has an
// empty default so a listener overrides only what it uses.
class RoomsListener {
public:
    virtual ~RoomsListener() = default;
    virtual void on_connected_to_master() {}
    virtual void on_disconnected(const std::string& /*reason*/) {}
    virtual void on_joined_room() {}
    virtual void on_join_random_failed(const std::string& /*reason*/) {}
    virtual void on_create_room_failed(const std::string& /*reason*/) {}
    virtual void on_rejoin_failed(const std::string& /*reason*/) {}
    virtual void on_left_room() {}
    virtual void on_player_entered_room(const RoomPlayer& /*player*/) {}
    virtual void on_player_left_room(const RoomPlayer& /*player*/) {}
    virtual void on_player_inactive(const RoomPlayer& /*player*/) {}
    virtual void on_player_returned(const RoomPlayer& /*player*/) {}
    virtual void on_master_client_switched(const RoomPlayer& /*new_master*/) {}
    // A request the server refused without ending the connection (not master, not in a room).
    virtual void on_operation_failed(const std::string& /*operation*/,
                                     const std::string& /*reason*/) {}
};

// A remote call as its handler sees it: the actor who sent it (stamped by the server) and its
// parameters in the order they were passed.
struct RoomCall {
    int sender = 0;
    std::vector<RoomValue> args;
};

using RoomCallHandler = std::function<void(const RoomCall&)>;

// The realtime rooms and remote-calls service. Every method is called on the main thread and
// every notification, call and streamed value arrives there. Operations are asynchronous: their
// outcome comes back as a notification.
class Rooms {
public:
    virtual ~Rooms() = default;

    virtual void add_listener(RoomsListener* listener) = 0;
    virtual void remove_listener(RoomsListener* listener) = 0;

    virtual void connect(const RoomsSettings& settings) = 0;
    virtual void disconnect() = 0;
    virtual bool is_connected_and_ready() const = 0;
    virtual const RoomsSettings& settings() const = 0;

    virtual void set_nickname(const std::string& nickname) = 0;
    virtual const std::string& nickname() const = 0;

    // Joins an open room with a free place whose lobby properties include every entry of
    // `filter` with the same value and whose maximum player count equals `max_players`
    // (0: any); on_join_random_failed when there is none.
    virtual void join_random_room(const RoomProperties& filter, int max_players) = 0;
    // While waiting alone in an open room: joins, as join_random_room does, the oldest open room
    // that matches if it has waited longer than this one, which the player then leaves
    // (on_left_room, then the join's outcome). on_join_random_failed when there is none, or the
    // room is no longer waited in alone, and the player stays where it is.
    virtual void move_to_older_room(const RoomProperties& filter, int max_players) = 0;
    virtual void create_room(const CreateRoomOptions& options) = 0;
    // Rejoins the last room after the connection dropped, under the same actor number, while
    // the server still keeps the place (its grace period). Connects first when needed.
    virtual void rejoin_last_room() = 0;
    // The ticket of the last room joined (kept after a drop, gone after a leave or a refused
    // rejoin).
    virtual std::optional<RoomTicket> rejoin_ticket() const = 0;
    // Rejoins with a ticket kept from an earlier run of the game, as rejoin_last_room does.
    // A ticket whose node is not "HOST:PORT" is refused (on_rejoin_failed).
    virtual void rejoin_room(const RoomTicket& ticket) = 0;
    // How long the server keeps a dropped member's place (its rejoin grace), as it said when
    // the connection was made.
    virtual double rejoin_grace_seconds() const { return 10.0; }
    // Master only: no further joins.
    virtual void close_room() = 0;
    virtual void leave_room() = 0;

    virtual bool in_room() const = 0;
    virtual std::optional<RoomInfo> room() const = 0;
    virtual int local_actor_number() const = 0; // 0 outside a room
    virtual bool is_master_client() const = 0;
    virtual std::optional<RoomPlayer> master_client() const = 0;
    // Members in ascending actor number.
    virtual std::vector<RoomPlayer> players() const = 0;

    // Remote calls addressed to all: handlers are bound per network view and call name. A
    // call runs the local handler at once, inside call_all, and then reaches the others in
    // the order sent.
    virtual int bind_call(int view, const std::string& name, RoomCallHandler handler) = 0;
    virtual void unbind_call(int binding) = 0;
    virtual void call_all(int view, const std::string& name, std::vector<RoomValue> args) = 0;

    // One streamed value per network view. Scene views belong to the master client: while the
    // local player is master, `write` is sampled at the serialization rate and sent; the
    // others' `read` receives it. Replaces an earlier observer of the same view.
    virtual void observe(int view, std::function<RoomValue()> write,
                         std::function<void(const RoomValue&)> read) = 0;
    virtual void stop_observing(int view) = 0;

    // Master: loads the scene here and, with scene synchronisation on, in every member's game.
    virtual void load_level(const std::string& scene) = 0;
};

} // namespace services

#pragma once

#include "match/GameMode.h"
#include "online/MPSavedSeat.h"
#include "online/ReconnectBackoff.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/services/Rooms.h"

#include <functional>
#include <optional>
#include <string>

namespace online {

// Takes the player from the menu into an online room: configures the rooms service, connects,
// joins a random room of the chosen game mode or creates one, and moves the room into the
// online match scene. One for the whole run.
//
// A wait never hangs: a connection that fails or drops before a room is reached, and a room
// that cannot be created, are reported through OnFailure with a message for the player.
//
// Players who wait always meet: two who look for a room of one size at the same moment can both
// find none and make one each, so a player waiting alone in a room of its own looks again every
// few seconds for a room of that size that has waited longer. The rooms service moves the one
// in the younger room into the older one; the other stays and is joined.
class MPLauncher final : public engine::MonoSingleton<MPLauncher>, public services::RoomsListener {
public:
    static const char* singleton_name() { return "MPLauncher"; }

    // The room property that is the only matchmaking filter.
    static constexpr const char* game_mode_property = "GameMode";
    static constexpr const char* match_scene = "MultiplayerScene";
    static constexpr const char* connecting_scene = "MultiPlayerConnecting";
    // Seconds of game time between two looks of a player waiting alone.
    static constexpr double look_interval = 2.0;

    match::GameMode GameMode = match::GameMode::MODE_3;
    // Runs once, and is cleared, when the connection to the service is made.
    std::function<void()> OnConnectedToMasterTrigger;
    // Why online play cannot go on, in words for the player.
    std::function<void(const std::string&)> OnFailure;
    // What the wait is at ("Connecting", "Waiting for an opponent", ...), for the screen.
    std::function<void(const std::string&)> OnStatus;

    void Connect();
    // Joins a random room of `mode`; when not connected yet, once the connection is made.
    void StartMultiplayer(match::GameMode mode);
    void CreateRoom();
    void PlayAgain();
    // Leaves the room, or the connection's wait for one, for the menu.
    void Cancel();
    bool matchmaking() const { return matchmaking_; }
    // At start, the seat of a match the game was closed in, if one is kept: it is taken back
    // (once the sign-in has answered), straight into the match screen; when the room no longer
    // holds it, the menu says "The match ended while you were away." and what it cost.
    void ReturnToSavedSeat();
    bool returning() const { return returning_.has_value(); }
    // The seat just taken back, for the match screen to rebuild its board from (once).
    std::optional<MPSavedSeat> TakeReturnedSeat();
    // Out of its own room for a moment, on the way to one that waited longer.
    bool moving() const { return moving_; }

    void on_connected_to_master() override;
    void on_disconnected(const std::string& reason) override;
    void on_join_random_failed(const std::string& reason) override;
    void on_create_room_failed(const std::string& reason) override;
    void on_joined_room() override;
    void on_left_room() override;
    void on_player_entered_room(const services::RoomPlayer& player) override;
    void on_operation_failed(const std::string& operation, const std::string& reason) override;
    void on_rejoin_failed(const std::string& reason) override;

protected:
    void singleton_awake() override;
    void singleton_destroy() override;

private:
    services::Rooms* rooms();
    // `message` is for the player; `detail` (the service's reason) goes to the log only.
    void fail(const std::string& message, const std::string& detail = {});
    void status(const std::string& message);
    void join_random();
    services::RoomProperties filter() const;
    engine::Routine look_for_older_rooms(std::string room);
    bool waiting_alone_in(const std::string& room);
    engine::Routine take_seat_back();
    void seat_lost(const std::string& reason);

    services::Rooms* listening_to_ = nullptr;
    bool connecting_ = false;
    bool matchmaking_ = false;
    bool cancelled_ = false;               // cancelled while a join or creation was on its way
    bool moving_ = false;                  // a look for a room that waited longer is on its way
    std::optional<MPSavedSeat> returning_; // a kept seat being taken back
    std::optional<MPSavedSeat> returned_;  // taken back, for the match screen
    ReconnectBackoff return_backoff_;
};

} // namespace online

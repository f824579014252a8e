#pragma once

#include "online/MPBoard.h"
#include "online/MPCallJudge.h"
#include "online/MPPlayer.h"
#include "online/MPSavedSeat.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/services/Rooms.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine
namespace ui {
class sounds_control;
}

namespace online {

class MPCanvasController;
class MPReconnect;

// Runs one online match on each of the two devices: seats, turns, the turn timer and the
// result, spoken with the twin on the other device through the match's remote calls and one
// streamed value (the master's turn time). The master closes the room, seats the players,
// starts the game, keeps the turn timer and decides the result; both apply every call to their
// own board and update their own player record at the end.
//
// Every call, sent or received, passes this peer's own judge of the rules first (on the sender
// the rooms service stamped); a refused call is logged as a warning and changes nothing.
class MPGameController final : public engine::Component, public services::RoomsListener {
public:
    // The network views: the match's calls and streamed turn time, and the chat's calls.
    static constexpr int view = 1;
    static constexpr int chat_view = 2;

    static MPGameController* Instance() { return instance_; }

    // Which member the master puts in the first seat: uniformly at random, or, for scripted
    // flows that must know who moves first, always the master (true) or the other (false).
    static inline std::optional<bool> master_takes_first_seat;

    engine::Event OnGameStarted;
    engine::Event OnPlayersSet;
    engine::Event OnPlayerJoined;
    // The player whose time ran out is TimedOutPlayer.
    engine::Event OnTurnTimeExpired;
    // The player to move is CurrentTurnPlayer.
    engine::Event OnTurnSwitched;

    // Scene: the four board layouts (3x3, 6x6, 9x9, 11x11), each holding its cell buttons in
    // row-major order; the screen; the mark pictures and sounds.
    std::vector<engine::GameObject*> boardObjects;
    MPCanvasController* canvasController = nullptr;
    // "Connection lost. Reconnecting..." and the tries to take the seat back after a drop.
    MPReconnect* reconnect = nullptr;
    std::string CircleClip = "o_put";
    std::string CrossClip = "x_put";

    float maxTurnTime = 10.0F;
    std::vector<engine::Button*> currentBoardButtons;
    std::unique_ptr<MPBoard> mpBoard;
    float currentTurnTime = 0.0F;
    std::vector<MPPlayer> Players;
    std::optional<services::RoomPlayer> CurrentTurnPlayer;
    std::optional<services::RoomPlayer> TimedOutPlayer;
    // A mark is this share of its cell's size.
    float markSize = 0.9F;
    ui::sounds_control* Audio = nullptr;

    const MPPlayer* GetLocalPlayer() const;
    const MPPlayer* GetGuestPlayer() const;
    const MPPlayer* GetPlayer(int actorNumber) const;
    std::optional<services::RoomPlayer> GetOpponent(const services::RoomPlayer& player) const;

    // Called by the joined panel's OK.
    void SetPlayerReady(const MPPlayer& seat);
    // A tap on the cell of `index` of the board.
    void OnCellTapped(int index);

    bool ended() const { return ended_; }
    // "StartGame" ran and no result yet: leaving now loses the match.
    bool running() const { return started_ && !ended_; }
    // The local player leaves a running match: it is lost (the server counts it so), and
    // counted here at once.
    void LoseByLeaving();
    // A match is under way (seats or not yet) and the connection is gone: it will be rejoined.
    bool rejoins_after_drop() const;
    bool rejoining() const { return rejoining_; }
    bool timer_running() const { return timer_running_; }
    services::Rooms* rooms() const;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    void on_application_pause(bool paused) override;
    void on_application_quit() override;

    void on_player_entered_room(const services::RoomPlayer& player) override;
    void on_player_left_room(const services::RoomPlayer& player) override;
    void on_master_client_switched(const services::RoomPlayer& new_master) override;
    void on_disconnected(const std::string& reason) override;
    void on_joined_room() override;
    void on_left_room() override;
    void on_rejoin_failed(const std::string& reason) override;

private:
    // Stops listening to the room: its calls, members and streamed time are no longer this
    // screen's.
    void detach();
    void bind_calls(services::Rooms& rooms);
    void receive(const std::string& name, const services::RoomCall& call);
    void dispatch(const std::string& name, const services::RoomCall& call);
    void follow_room();
    void send(const std::string& name, std::vector<services::RoomValue> args);

    void SetPlayersRPC(int one, int two);
    void SetMPPlayerData(int actor, const std::string& nick, int rating, const std::string& avatar);
    void ShowJoinInfoRPC(int actor);
    void SetPlayerReadyRPC(int actor);
    void StartGame();
    void SetButton(int index, int type, int actor);
    void SetTurn(int actor);
    void HandlePlayerWonRPC(int winner);
    void HandleDrawRPC();

    void seat_players();
    engine::Routine delayed_start();
    void restart_timer();
    void stop_game();
    void forfeit();
    void place_mark(int index, BoardTileFillType type);
    MPPlayer* seat_of(int actor);
    std::optional<services::RoomPlayer> member(int actor) const;
    int local_actor() const;
    bool is_master() const;
    void set_blocker(bool shown);
    // The seat of a running match, kept on the device with every call taken so far.
    void keep_seat(const std::string& name, const services::RoomCall& call);
    void replay_seat(const MPSavedSeat& seat);
    void reconnect_gave_up(const std::string& reason);

    static inline MPGameController* instance_ = nullptr;
    std::unique_ptr<MPCallJudge> judge_;
    std::vector<int> bindings_;
    services::Rooms* listening_to_ = nullptr;
    bool timer_running_ = false;
    bool ended_ = false;
    bool started_ = false;
    bool seated_ = false;
    bool rejoining_ = false;
    // Calls of a seat taken back after a restart are being applied: nothing is sent.
    bool replaying_ = false;
    MPSavedSeat seat_;
};

} // namespace online

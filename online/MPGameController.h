#pragma once

#include "online/MPPlayer.h"
#include "online/MPSavedSeat.h"
#include "online/OnlineMatch.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/services/Rooms.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace online {

class MPReconnect;

// Runs one online match on each of the two devices: it holds the match's rules and state
// (`OnlineMatch`: seats, board, turn, timer, result) and speaks with its twin on the other
// device through the match's remote calls and one streamed value (the master's turn time).
// The master closes the room, seats the players, starts the game, keeps the turn timer and
// decides the result; both apply every call to their own match and update their own record.
//
// Every call, sent or received, passes this peer's own judge of the rules first (on the sender
// the rooms service stamped); a refused call is logged as a warning and changes nothing.
//
// It draws nothing: the screen, the board and the badges listen to its events and read what
// changed from it.
class MPGameController final : public engine::Component, public services::RoomsListener {
public:
    // The network views: the match's calls and streamed turn time, and the chat's calls.
    static constexpr int view = 1;
    static constexpr int chat_view = 2;

    static MPGameController* Instance() { return instance_; }

    // Which member the master puts in the first seat: uniformly at random, or, for scripted
    // flows that must know who moves first, always the master (true) or the other (false).
    static inline std::optional<bool> master_takes_first_seat;

    // A mark placed on the board.
    struct Mark {
        int index = 0;
        BoardTileFillType fill = BoardTileFillType::None;
    };

    engine::Event OnGameStarted;
    engine::Event OnPlayersSet;
    engine::Event OnPlayerJoined;
    // The player whose time ran out is TimedOutPlayer.
    engine::Event OnTurnTimeExpired;
    // The player to move is CurrentTurnPlayer().
    engine::Event OnTurnSwitched;
    // The joined panel is due for JoinedSeat.
    engine::Event OnJoinInfo;
    // LastMark was placed.
    engine::Event OnMarkPlaced;
    // The board opened to taps or closed (board_closed()).
    engine::Event OnBoardLock;
    // The match has its result (match()->result()), before it is counted in the record.
    engine::Event OnMatchEnded;
    // The loss was counted: a life less.
    engine::Event OnLifeLost;
    // The other player left before a result; OpponentLeftGain is what this player won by it
    // once the match had started.
    engine::Event OnOpponentLeft;
    // The other player's connection dropped (opponent_away()) or came back.
    engine::Event OnOpponentAway;
    engine::Event OnOpponentBack;

    // "Connection lost. Reconnecting..." and the tries to take the seat back after a drop.
    MPReconnect* reconnect = nullptr;

    std::optional<services::RoomPlayer> TimedOutPlayer;
    std::optional<MPPlayer> JoinedSeat;
    Mark LastMark;
    std::optional<int> OpponentLeftGain;

    // The match, once the scene is in a room; nothing before.
    const OnlineMatch* match() const { return match_.get(); }
    float currentTurnTime() const { return match_ ? match_->currentTurnTime : 0.0F; }
    std::optional<services::RoomPlayer> CurrentTurnPlayer() const {
        return match_ ? match_->CurrentTurnPlayer : std::nullopt;
    }
    const std::vector<MPPlayer>& Players() const;
    bool board_closed() const { return board_closed_; }
    // The other player dropped and the room keeps their place: the seconds of grace left.
    bool opponent_away() const { return away_left_.has_value(); }
    float opponent_grace_left() const { return away_left_.value_or(0.0F); }

    const MPPlayer* GetLocalPlayer() const;
    const MPPlayer* GetGuestPlayer() const;
    const MPPlayer* GetPlayer(int actorNumber) const;
    std::optional<services::RoomPlayer> GetOpponent(const services::RoomPlayer& player) const;

    // Called by the joined panel's OK.
    void SetPlayerReady(const MPPlayer& seat);
    // A tap on the cell of `index` of the board.
    void OnCellTapped(int index);

    bool ended() const { return match_ && match_->stopped(); }
    // "StartGame" ran and no result yet: leaving now loses the match.
    bool running() const { return match_ && match_->running(); }
    // The local player leaves a running match: it is lost (the server counts it so), and
    // counted here at once.
    void LoseByLeaving();
    // A match is under way (seats or not yet) and the connection is gone: it will be rejoined.
    bool rejoins_after_drop() const;
    bool rejoining() const { return rejoining_; }
    bool timer_running() const { return match_ && match_->timer_running(); }
    services::Rooms* rooms() const;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    void on_application_pause(bool paused) override;
    void on_application_quit() override;

    void on_player_entered_room(const services::RoomPlayer& player) override;
    void on_player_left_room(const services::RoomPlayer& player) override;
    void on_player_inactive(const services::RoomPlayer& player) override;
    void on_player_returned(const services::RoomPlayer& player) override;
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
    void HandlePlayerWonRPC(int winner, const OnlineResult& result);
    void HandleDrawRPC();

    void seat_players();
    engine::Routine delayed_start();
    void decide_after_turn();
    void time_out();
    void forfeit();
    // Ends the match with `result` and counts it in the record; false once it had ended.
    bool finish(const OnlineResult& result);
    void count(const OnlineResult& result);
    void set_board_closed(bool closed);
    std::optional<services::RoomPlayer> member(int actor) const;
    int local_actor() const;
    bool is_master() const;
    // The opponent is away and it is their turn: the turn timer waits for them.
    bool away_to_move() const;
    // The seat of a running match, kept on the device with every call taken so far.
    void keep_seat(const std::string& name, const services::RoomCall& call);
    void replay_seat(const MPSavedSeat& seat);
    void reconnect_gave_up(const std::string& reason);

    static inline MPGameController* instance_ = nullptr;
    std::unique_ptr<OnlineMatch> match_;
    std::vector<int> bindings_;
    services::Rooms* listening_to_ = nullptr;
    bool seated_ = false;
    bool rejoining_ = false;
    bool board_closed_ = true;
    // Calls of a seat taken back after a restart are being applied: nothing is sent.
    bool replaying_ = false;
    MPSavedSeat seat_;
    // The seconds of grace the dropped opponent has left.
    std::optional<float> away_left_;
};

} // namespace online

#pragma once

#include "platform/services/Rooms.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rooms {

// The referee of one online match: it follows the game's remote calls in a room and says which
// of them an honest peer could have sent. Peers apply only the calls it allows, and the rooms
// server relays only those, so a modified client cannot place marks out of turn, on a taken
// cell or for the other seat, nor seat the players, start the match or declare a result.
//
// Every call is judged on the sender the rooms service stamped on it, never on an actor number
// among its parameters: where a parameter names the sender, it must name the stamped one.
//
// The rules, by call:
//   "SetPlayersRPC"(one, two)        master; once; the room's two members, distinct
//   "SetMPPlayerData"(actor, nick, rating, avatar)  a seated player, for its own seat, before
//                                    the start
//   "ShowJoinInfoRPC"(actor)         master; a seated actor
//   "SetPlayerReadyRPC"(actor)       a seated player, for its own seat, before the start
//   "StartGame"()                    master; once; both seats ready. The first seat moves.
//   "SetButton"(index, type, actor)  the player to move, once a turn; its own actor number and
//                                    fill type (1 circle for the first seat, 2 cross for the
//                                    second); a cell in range and empty; match not ended
//   "SetTurn"(actor)                 right after the sender's own "SetButton", passing the turn
//                                    to the other seat
//   "HandlePlayerWonRPC"(winner)     master; seats set; once per match; the winner is seated.
//                                    The master may always give the win away (a forfeit), but
//                                    claims it only with a line of its own on the board or when
//                                    the other player's turn has run out (turn_time, less
//                                    turn_slack for the time calls take to travel)
//   "HandleDrawRPC"()                master; once per match; started, every cell marked and no
//                                    line on the board
//   "ShowEmojiRPC"(id, sender)       any member, as itself
// Parameters must have the types the game sends (32-bit integers and strings); any other call
// name is not one of the game's and is refused.
class MatchReferee {
public:
    static constexpr std::string_view SetPlayers = "SetPlayersRPC";
    static constexpr std::string_view SetPlayerData = "SetMPPlayerData";
    static constexpr std::string_view ShowJoinInfo = "ShowJoinInfoRPC";
    static constexpr std::string_view SetPlayerReady = "SetPlayerReadyRPC";
    static constexpr std::string_view StartGame = "StartGame";
    static constexpr std::string_view SetButton = "SetButton";
    static constexpr std::string_view SetTurn = "SetTurn";
    static constexpr std::string_view PlayerWon = "HandlePlayerWonRPC";
    static constexpr std::string_view Draw = "HandleDrawRPC";
    static constexpr std::string_view ShowEmoji = "ShowEmojiRPC";

    static constexpr std::int32_t CircleFill = 1;
    static constexpr std::int32_t CrossFill = 2;

    // The room property that names the board, and the side of each of its values (0..3 give
    // 3, 6, 9 and 11); nothing for any other value.
    static constexpr const char* GameModeProperty = "GameMode";
    static std::optional<int> board_size_for_mode(std::int32_t game_mode);

    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds turn_time{10000};
    static constexpr std::chrono::milliseconds turn_slack{1000};

    explicit MatchReferee(int board_size);

    // Whether the name is one of the calls above; a relay leaves other calls alone.
    static bool is_game_call(std::string_view name);

    // The room as the referee must know it: who is in it and who is master.
    void member_joined(int actor);
    void member_left(int actor);
    void master_switched(int actor) { master_ = actor; }
    // The same, from the room's member list (ascending actor number; dropped members keep their
    // place) and master.
    void follow_room(const std::vector<int>& members, int master);

    // Judges a call and, when an honest peer could have sent it, applies it. Nothing when the
    // call is allowed, else why it is refused (the refused call changes nothing).
    std::optional<std::string> judge(int sender, std::string_view name,
                                     const std::vector<services::RoomValue>& args) {
        return judge_at(Clock::now(), sender, name, args);
    }
    // The same at a given time, which only the turn's time-out looks at.
    std::optional<std::string> judge_at(Clock::time_point now, int sender, std::string_view name,
                                        const std::vector<services::RoomValue>& args);

    bool started() const { return started_; }
    bool ended() const { return ended_; }
    // The player to move, 0 before the start.
    int turn() const { return turn_; }
    int cell(int index) const { return cells_.at(static_cast<std::size_t>(index)); }
    int master() const { return master_; }
    int board_size() const { return board_size_; }
    int win_length() const { return win_length_; }
    // The seated actors, first seat first; none before "SetPlayersRPC".
    std::vector<int> seated() const {
        std::vector<int> actors;
        for (const auto& seat : seats_) {
            actors.push_back(seat.actor);
        }
        return actors;
    }
    // Whether the player to move has used up the turn's time at `now` (less the slack).
    bool turn_ran_out(Clock::time_point now) const {
        return started_ && now - turn_started_ >= turn_time - turn_slack;
    }
    bool board_full() const;
    bool has_line(int actor) const;

    struct Seat {
        int actor = 0;
        std::int32_t fill = 0;
        bool ready = false;
        bool operator==(const Seat&) const = default;
    };
    // What the referee knows of the match, to be taken up again by another referee of the
    // same board (a server that stopped and started again). The turn's time is kept as what
    // was used of it: time the server was away does not count against the player to move.
    struct State {
        std::vector<int> cells;
        std::vector<Seat> seats;
        bool started = false;
        bool ended = false;
        int turn = 0;
        int placed_by = 0;
        std::chrono::milliseconds turn_used{0};
        bool operator==(const State&) const = default;
    };
    State state(Clock::time_point now) const;
    // False, with nothing changed, when the state is not one of this board.
    bool restore(const State& state, Clock::time_point now);

private:
    using Args = std::vector<services::RoomValue>;
    using Verdict = std::optional<std::string>;

    Verdict set_players(int sender, const Args& args);
    Verdict set_player_data(int sender, const Args& args);
    Verdict show_join_info(int sender, const Args& args);
    Verdict set_player_ready(int sender, const Args& args);
    Verdict start_game(int sender, const Args& args);
    Verdict set_button(int sender, const Args& args);
    Verdict set_turn(int sender, const Args& args);
    Verdict player_won(int sender, const Args& args);
    Verdict draw(int sender, const Args& args);
    Verdict show_emoji(int sender, const Args& args);

    Seat* seat_of(int actor);
    int other_seat(int actor) const;

    int board_size_;
    int win_length_;
    Clock::time_point now_{};
    Clock::time_point turn_started_{};
    std::vector<int> cells_; // actor numbers, 0 for an empty cell
    std::set<int> members_;
    int master_ = 0;
    std::vector<Seat> seats_;
    bool started_ = false;
    bool ended_ = false;
    int turn_ = 0;
    int placed_by_ = 0; // the player who marked a cell and has not passed the turn yet
};

} // namespace rooms

/*
 * Builds scripts of room calls for a 3x3 match, both honest ones and ones that the match's rules
 * must refuse. The honest scripts grow from each other: seated() is the start of started(), and
 * move() adds turns to that with operator+. Each forgery pairs such a script with one bad call, so
 * a test plays the setup in order in a fresh room and then sends the forged call. The setup has to
 * be accepted in full, or the refusal would not come from the rule under test.
 */
#pragma once

#include "platform/protocol/MatchReferee.h"

#include <string>
#include <vector>

namespace rooms::test {

using Args = std::vector<services::RoomValue>;
using R = MatchReferee;

// A 3x3 room of the master (actor 1, the creator) and a guest (actor 2), seated with the
// guest as the circle, so the guest moves first and the master is not the first seat.
inline constexpr int master = 1;
inline constexpr int guest = 2;

// The sender is the actor whose connection carries the call. Args may hold an actor number of
// their own, and the two differ in several forgeries.
struct GameCall {
    int sender;
    std::string name;
    Args args;
};
using Calls = std::vector<GameCall>;

// Takes the left side by value, so a shared script such as guest_marked is not changed when more
// calls are added to it.
inline Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An honest move: the mark and the turn switch.
inline Calls move(int sender, int index) {
    // The fill type follows the seat, not the order of moves: the guest is the circle. move(guest,
    // 4) thus marks cell 4 with CircleFill and then hands the turn to actor 1.
    const int fill = sender == guest ? R::CircleFill : R::CrossFill;
    return {{sender, std::string(R::SetButton), {index, fill, sender}},
            {sender, std::string(R::SetTurn), {sender == guest ? master : guest}}};
}

// The seats come first because the later calls refer to them. The guest is listed first in
// SetPlayers, which makes it the circle and the first to move, and each player then sends the data
// of its own seat.
inline Calls seated() {
    return {
        {master, std::string(R::SetPlayers), {guest, master}},
        {master, std::string(R::ShowJoinInfo), {guest}},
        {guest, std::string(R::SetPlayerData), {guest, std::string("Ann"), 1000, std::string()}},
        {master, std::string(R::SetPlayerData), {master, std::string("Bo"), 1000, std::string()}}};
}

// Both players report ready before the master starts the match; a start without those two calls is
// itself one of the forgeries.
inline Calls started() {
    return seated() + Calls{{guest, std::string(R::SetPlayerReady), {guest}},
                            {master, std::string(R::SetPlayerReady), {master}},
                            {master, std::string(R::StartGame), {}}};
}

struct Forgery {
    const char* what;
    Calls setup; // honest calls first
    GameCall forged;
};

// A forged call for every rule. The stamped sender is what counts: a forger may write any
// actor number into the parameters.
inline std::vector<Forgery> forgeries() {
    const std::string text = "smile";
    const Calls none;
    // Stops halfway through a turn: the mark in cell 4 is made but SetTurn is not sent, so the
    // only honest call left is the guest passing the turn to the master.
    const Calls guest_marked = started() + Calls{{guest, "SetButton", {4, R::CircleFill, guest}}};
    // The master may name the guest as winner on an empty board. Naming itself without a line is
    // refused, as the open_board case shows.
    const Calls ended = started() + Calls{{master, "HandlePlayerWonRPC", {guest}}};
    // x x . / o o . / o . . with the master (x) to move: no line yet.
    const Calls open_board = started() + move(guest, 3) + move(master, 0) + move(guest, 4) +
                             move(master, 1) + move(guest, 6);
    // x o o / x o x / o o x: full, with the guest's middle column, played on because only the
    // master ends a match.
    const Calls full_with_line = started() + move(guest, 1) + move(master, 0) + move(guest, 4) +
                                 move(master, 3) + move(guest, 2) + move(master, 5) +
                                 move(guest, 7) + move(master, 8) + move(guest, 6);
    // Setups bring the room to the point where the one forged call breaks a rule. Cells run from 0
    // to 8, so 9 and -1 are the nearest values outside. In the draw over full_with_line, the
    // guest's cells 1, 4 and 7 are complete after its fourth mark; the marks in 8 and 6 only fill
    // the board, so that an open cell can't be the reason for the refusal. The value 0.0F equals a
    // valid cell, which leaves its type as the thing to refuse.
    return {
        {"seats from the guest", none, {guest, "SetPlayersRPC", {guest, master}}},
        {"seats twice", seated(), {master, "SetPlayersRPC", {master, guest}}},
        {"a seat for a stranger", none, {master, "SetPlayersRPC", {master, 9}}},
        {"both seats one player", none, {master, "SetPlayersRPC", {master, master}}},
        {"join info from the guest", seated(), {guest, "ShowJoinInfoRPC", {guest}}},
        {"data for the other seat",
         seated(),
         {guest, "SetMPPlayerData", {master, text, 3000, text}}},
        {"data after the start", started(), {guest, "SetMPPlayerData", {guest, text, 3000, text}}},
        {"ready for the other seat", seated(), {guest, "SetPlayerReadyRPC", {master}}},
        {"start from the guest", seated(), {guest, "StartGame", {}}},
        {"start before both are ready", seated(), {master, "StartGame", {}}},
        {"start twice", started(), {master, "StartGame", {}}},
        {"mark before the start", seated(), {guest, "SetButton", {0, R::CircleFill, guest}}},
        {"mark out of turn", started(), {master, "SetButton", {0, R::CrossFill, master}}},
        {"mark out of turn in the other's name",
         started(),
         {master, "SetButton", {0, R::CircleFill, guest}}},
        {"mark for the other seat", started(), {guest, "SetButton", {0, R::CircleFill, master}}},
        {"the other seat's fill type", started(), {guest, "SetButton", {0, R::CrossFill, guest}}},
        {"no fill type", started(), {guest, "SetButton", {0, 0, guest}}},
        {"cell past the end", started(), {guest, "SetButton", {9, R::CircleFill, guest}}},
        {"negative cell", started(), {guest, "SetButton", {-1, R::CircleFill, guest}}},
        {"taken cell",
         started() + move(guest, 4),
         {master, "SetButton", {4, R::CrossFill, master}}},
        {"two marks in one turn", guest_marked, {guest, "SetButton", {5, R::CircleFill, guest}}},
        {"another call between mark and turn",
         guest_marked,
         {guest, "ShowEmojiRPC", {text, guest}}},
        {"turn without a mark", started(), {guest, "SetTurn", {master}}},
        {"turn kept after a mark", guest_marked, {guest, "SetTurn", {guest}}},
        {"turn passed by the other player", guest_marked, {master, "SetTurn", {master}}},
        {"mark after the end", ended, {guest, "SetButton", {0, R::CircleFill, guest}}},
        {"result from the guest", started(), {guest, "HandlePlayerWonRPC", {guest}}},
        {"a second result", ended, {master, "HandlePlayerWonRPC", {guest}}},
        {"a winner without a seat", started(), {master, "HandlePlayerWonRPC", {7}}},
        {"result before the seats", none, {master, "HandlePlayerWonRPC", {master}}},
        {"a win claimed by the master without a line",
         open_board,
         {master, "HandlePlayerWonRPC", {master}}},
        {"a draw on a full board that holds a line", full_with_line, {master, "HandleDrawRPC", {}}},
        {"draw from the guest", started(), {guest, "HandleDrawRPC", {}}},
        {"draw on an open board", started(), {master, "HandleDrawRPC", {}}},
        {"emoji in another's name", none, {guest, "ShowEmojiRPC", {text, master}}},
        {"too few parameters", started(), {guest, "SetButton", {0, R::CircleFill}}},
        {"too many parameters", guest_marked, {guest, "SetTurn", {master, master}}},
        {"a float for an integer", started(), {guest, "SetButton", {0.0F, R::CircleFill, guest}}},
        {"a string for an integer", seated(), {guest, "SetPlayerReadyRPC", {std::string("2")}}},
        {"an integer for a string", seated(), {guest, "SetMPPlayerData", {guest, 1, 1000, 0}}},
    };
}

} // namespace rooms::test

/*
 * Builds event names from board size, opponent and result, and logs them through the analytics
 * service. The static entry points drop sizes without events; the button handlers skip that check,
 * since their sizes are fixed.
 */
#include "match/analitycs.h"

#include "match/GameConstants.h"
#include "match/Match_Settings.h"
#include "platform/services/Services.h"

#include <string>

namespace match {

namespace {

std::string board(int size) {
    return std::to_string(size) + "x" + std::to_string(size);
}

void send(const std::string& name) {
    services::Services::analytics().log_event(name);
}

bool has_events(int size) {
    return size == 3 || size == 6 || size == 9 || size == 11;
}

} // namespace

void analitycs::PlayAgain(const Match_Settings& match, Result result) {
    if (has_events(match.board_size)) {
        play_again(match.board_size, match.against_computer, result);
    }
}

void analitycs::PlayBoard(int size, bool against_computer) {
    if (has_events(size)) {
        play_board(size, against_computer);
    }
}

// Buttons carry no match settings, so the opponent comes from the global mode at the moment of the
// press.
void analitycs::play_again(int size, Result result) {
    play_again(size, GameConstants::aiMode, result);
}

void analitycs::play_again(int size, bool against_computer, Result result) {
    std::string prefix = "btnClick/PlayAgain_" + board(size);
    if (against_computer) {
        send(prefix + "_ai_total");
        // A draw on 6x6 sends btnClick/PlayAgain_6x6_ai_total, then
        // btnClick/PlayAgain_6x6_ai_lose.
        send(prefix + (result == Result::Win ? "_ai_win" : "_ai_lose"));
    } else {
        send(prefix + "_pvp_total");
        send(prefix + "_pvp");
    }
}

void analitycs::play_board(int size, bool against_computer) {
    std::string name = "btnClick/PlayBoard_" + board(size);
    if (against_computer) {
        // For example, btnClick/PlayBoard_9x9_ai.
        name += "_ai";
    } else if (size != 3) { // the two-player 3x3 event alone carries no suffix
        name += "_pvp";
    }
    send(name);
}

} // namespace match

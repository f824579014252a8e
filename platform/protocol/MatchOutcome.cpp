#include "platform/protocol/MatchOutcome.h"

#include "platform/engine/LineRules.h"

#include <array>
#include <utility>
#include <variant>

namespace rooms {

namespace {

constexpr std::array<std::pair<MatchEnd, std::string_view>, 6> end_names{{
    {MatchEnd::Line, "line"},
    {MatchEnd::Draw, "draw"},
    {MatchEnd::TimeOut, "time-out"},
    {MatchEnd::Forfeit, "forfeit"},
    {MatchEnd::Left, "left"},
    {MatchEnd::Dropped, "dropped"},
}};

// The other seat of a two-seat match, or 0.
int opponent(const std::vector<int>& seats, int actor) {
    if (seats.size() != 2) {
        return 0;
    }
    if (seats[0] == actor) {
        return seats[1];
    }
    return seats[1] == actor ? seats[0] : 0;
}

// Whether the mark at `index` completes a line of its player.
bool line_through(const MatchReferee& referee, int index) {
    const int size = referee.board_size();
    const int actor = referee.cell(index);
    return engine::line_rules::completes_line(
        size, referee.win_length(), index / size, index % size,
        [&](int r, int c) { return referee.cell(r * size + c) == actor; });
}

} // namespace

std::string_view match_end_name(MatchEnd end) {
    for (const auto& [value, name] : end_names) {
        if (value == end) {
            return name;
        }
    }
    return "line";
}

std::optional<MatchEnd> match_end_named(std::string_view name) {
    for (const auto& [value, text] : end_names) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool MatchOutcome::after_call(const MatchReferee& referee, MatchReferee::Clock::time_point now,
                              int sender, std::string_view name,
                              const std::vector<services::RoomValue>& args) {
    if (decided_ || !referee.started()) {
        return false;
    }
    if (name == MatchReferee::SetButton) {
        // The referee allowed the mark: its first parameter is a cell in range.
        if (line_through(referee, std::get<std::int32_t>(args[0]))) {
            return decide(MatchEnd::Line, sender, opponent(referee.seated(), sender));
        }
        if (referee.board_full()) {
            const auto seats = referee.seated();
            return decide(MatchEnd::Draw, seats[0], seats[1]);
        }
        return false;
    }
    if (name != MatchReferee::Draw && name != MatchReferee::PlayerWon) {
        return false;
    }
    const auto seats = referee.seated();
    if (name == MatchReferee::Draw) {
        // The referee allows it only on a full board without a line, which the last mark
        // decided already; kept for a referee that lets it through otherwise.
        return decide(MatchEnd::Draw, seats[0], seats[1]);
    }
    if (name != MatchReferee::PlayerWon || args.size() != 1 ||
        !std::holds_alternative<std::int32_t>(args[0])) {
        return false;
    }
    const int winner = std::get<std::int32_t>(args[0]);
    const int loser = opponent(seats, winner);
    if (loser == 0) {
        return false;
    }
    if (referee.has_line(winner)) {
        return decide(MatchEnd::Line, winner, loser);
    }
    if (referee.turn() == loser && referee.turn_ran_out(now)) {
        return decide(MatchEnd::TimeOut, winner, loser);
    }
    // The master gives the match away: the referee allows no other claim without a line.
    return decide(MatchEnd::Forfeit, winner, loser);
}

bool MatchOutcome::after_departure(const MatchReferee& referee, int actor, bool dropped) {
    if (decided_ || !referee.started()) {
        return false;
    }
    const int winner = opponent(referee.seated(), actor);
    if (winner == 0) {
        return false;
    }
    return decide(dropped ? MatchEnd::Dropped : MatchEnd::Left, winner, actor);
}

bool MatchOutcome::decide(MatchEnd end, int winner, int loser) {
    decided_ = Decision{end, winner, loser};
    return true;
}

} // namespace rooms

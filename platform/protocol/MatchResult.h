#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rooms {

// How a match of the game ended, as the relay saw it.
enum class MatchEnd { Line, Draw, TimeOut, Forfeit, Left, Dropped };

// The name stored and shown for each way ("line", "draw", "time-out", "forfeit", "left",
// "dropped"), and back.
std::string_view match_end_name(MatchEnd end);
std::optional<MatchEnd> match_end_named(std::string_view name);

// The result of one match, decided by the relay from the calls it refereed, for the server to
// count in both players' records. For a draw, `winner` is the first seat and `loser` the second.
struct MatchResult {
    std::string match_id; // unique across restarts and nodes: what makes counting it idempotent
    int board_size = 0;
    MatchEnd end = MatchEnd::Line;
    std::string winner; // accounts
    std::string loser;

    bool draw() const { return end == MatchEnd::Draw; }
};

} // namespace rooms

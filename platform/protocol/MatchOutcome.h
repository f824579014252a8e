#pragma once

#include "platform/protocol/MatchReferee.h"
#include "platform/protocol/MatchResult.h"

#include <optional>
#include <string_view>
#include <vector>

namespace rooms {

// The result of one match, decided from what the referee allowed and from who left, once:
//   - a mark that completes a line of its player's wins the match for that player ("line"),
//     a mark that fills the board without a line draws it ("draw"), whether or not the master
//     then reports it, so a match whose players vanish right after the last mark still ends;
//   - the master's "HandlePlayerWonRPC" for a player whose opponent's turn has run out is a
//     "time-out"; for the other player otherwise, a "forfeit" (the master paused or quit);
//   - a seated player who leaves ("left") or whose rejoin grace runs out ("dropped") after the
//     start loses the match to the other.
// Before "StartGame" nothing wins or loses; after the first result nothing changes it, so a
// result reported again, or another one reported later, counts for nothing.
class MatchOutcome {
public:
    struct Decision {
        MatchEnd end = MatchEnd::Line;
        int winner = 0; // actors; for a draw the first seat, then the second
        int loser = 0;
        bool operator==(const Decision&) const = default;
    };

    // After the referee allowed `name` from `sender`, judged at `now`. True when this call
    // decided the match.
    bool after_call(const MatchReferee& referee, MatchReferee::Clock::time_point now, int sender,
                    std::string_view name, const std::vector<services::RoomValue>& args);
    // A member's place is given up: it left the room (`dropped` false) or its grace ran out.
    // True when that decided the match.
    bool after_departure(const MatchReferee& referee, int actor, bool dropped);

    const std::optional<Decision>& decided() const { return decided_; }
    // Takes up a result decided before (a server that stopped and started again).
    void restore(std::optional<Decision> decided) { decided_ = decided; }

private:
    bool decide(MatchEnd end, int winner, int loser);

    std::optional<Decision> decided_;
};

} // namespace rooms

// The online match's own rules on one peer: which taps may send a mark, the one board it keeps
// (the judge's), the line the win line is drawn along, the turn timer and why a match ended,
// counted as the server counts it.
#include "online/OnlineMatch.h"

#include "tests/online/GameCalls.h"

#include <gtest/gtest.h>
#include <optional>

namespace online {
namespace {

using rooms::MatchEnd;
using rooms::test::Calls;
using rooms::test::guest;
using rooms::test::master;
using rooms::test::move;
using rooms::test::R;
using namespace std::chrono_literals;

// The guest's peer (actor 2, the circle) in a 3x3 room with the master.
struct GuestPeer {
    OnlineMatch match{3, guest};
    OnlineMatch::Clock::time_point now = OnlineMatch::Clock::now();

    GuestPeer() { match.follow_room({master, guest}, master); }
    void take(const Calls& calls, std::chrono::milliseconds later = 0ms) {
        for (const auto& c : calls) {
            ASSERT_FALSE(match.judge(c.sender, c.name, c.args, now + later)) << c.name;
        }
    }
};

TEST(OnlineMatch, ATapMaySendAMarkOnlyOnAnEmptyCellInTheLocalPlayersTurn) {
    GuestPeer peer;
    EXPECT_FALSE(peer.match.may_mark(4)) << "before the start";
    peer.take(rooms::test::started());
    EXPECT_TRUE(peer.match.may_mark(4));
    EXPECT_FALSE(peer.match.may_mark(-1));
    EXPECT_FALSE(peer.match.may_mark(9));
    peer.take(move(guest, 4));
    EXPECT_EQ(peer.match.cell(4), guest) << "the judge's cells are the board";
    EXPECT_FALSE(peer.match.may_mark(0)) << "the master's turn";
    peer.take(move(master, 0));
    EXPECT_FALSE(peer.match.may_mark(4)) << "a marked cell";
    EXPECT_TRUE(peer.match.may_mark(8));
    peer.match.stop();
    EXPECT_FALSE(peer.match.may_mark(8)) << "a stopped match";
}

struct EndCase {
    const char* what;
    Calls calls;
    std::chrono::milliseconds late; // when the master's report is judged
    int winner;
    std::optional<MatchEnd> end; // nothing: the report decides nothing
};

// The master's "HandlePlayerWonRPC" or "HandleDrawRPC" after each kind of match, and the reason
// this peer gives it: the same the server's relay records.
TEST(OnlineMatch, AReportedResultHasTheReasonTheServerCountsItBy) {
    const Calls guest_row = rooms::test::started() + move(guest, 0) + move(master, 3) +
                            move(guest, 1) + move(master, 4) + move(guest, 2);
    const Calls full = rooms::test::started() + move(guest, 0) + move(master, 1) + move(guest, 2) +
                       move(master, 4) + move(guest, 3) + move(master, 6) + move(guest, 7) +
                       move(master, 5) + move(guest, 8);
    const EndCase cases[] = {
        {"a line", guest_row, 0ms, guest, MatchEnd::Line},
        {"the guest's time ran out", rooms::test::started(), 9500ms, master, MatchEnd::TimeOut},
        {"the master gives it away", rooms::test::started(), 0ms, guest, MatchEnd::Forfeit},
        {"a full board", full, 0ms, 0, MatchEnd::Draw},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuestPeer peer;
        peer.take(c.calls);
        const std::string name(c.winner == 0 ? R::Draw : R::PlayerWon);
        const OnlineMatch::Args args =
            c.winner == 0 ? OnlineMatch::Args{} : OnlineMatch::Args{c.winner};
        ASSERT_FALSE(peer.match.judge(master, name, args, peer.now + c.late));
        auto result = peer.match.outcome_of(master, name, args, peer.now + c.late);
        ASSERT_EQ(result.has_value(), c.end.has_value());
        EXPECT_EQ(result->end, *c.end);
        EXPECT_EQ(result->winner, c.end == MatchEnd::Draw ? 0 : c.winner);
        ASSERT_TRUE(peer.match.end(*result));
        EXPECT_FALSE(peer.match.end(*result)) << "a match has one result";
        // The win line is drawn along the line only.
        auto line = peer.match.winning_line();
        EXPECT_EQ(line.has_value(), c.end == MatchEnd::Line);
        if (line) {
            EXPECT_EQ(line->row, 0);
            EXPECT_EQ(line->col, 0);
            EXPECT_EQ(line->length, 3);
            EXPECT_EQ(line->direction, engine::line_rules::Direction::Horizontal);
        }
    }
}

TEST(OnlineMatch, AnOpponentGoneLosesOnlyAStartedMatchAndADropIsSaidAsOne) {
    GuestPeer before_start;
    before_start.take(rooms::test::seated());
    EXPECT_FALSE(before_start.match.outcome_of_departure(master, false));

    GuestPeer running;
    running.take(rooms::test::started());
    auto left = running.match.outcome_of_departure(master, false);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->end, MatchEnd::Left);
    EXPECT_EQ(left->winner, guest);
    auto dropped = running.match.outcome_of_departure(master, true);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->end, MatchEnd::Dropped);
    EXPECT_EQ(dropped->loser, master);
}

TEST(OnlineMatch, TheTurnTimerRunsOutOnceAfterAWholeTurn) {
    OnlineMatch match(3, master);
    EXPECT_FALSE(match.run_timer(20.0F)) << "not running";
    match.restart_timer();
    float ran = 0.0F;
    int outs = 0;
    while (ran < 12.0F) {
        outs += match.run_timer(0.25F) ? 1 : 0;
        ran += 0.25F;
        if (outs == 0) {
            EXPECT_LE(ran, OnlineMatch::maxTurnTime + 0.5F);
        }
    }
    EXPECT_EQ(outs, 1);
    EXPECT_FALSE(match.timer_running());
}

} // namespace
} // namespace online

// The result of a match as the relay decides it, from the calls the referee allowed and from
// who left: every way a match ends, and reports that are forged or come again.
#include "platform/protocol/MatchOutcome.h"

#include "tests/online/GameCalls.h"

#include <gtest/gtest.h>
#include <optional>

namespace rooms {
namespace {

using test::Calls;
using test::GameCall;
using test::guest;
using test::master;
using test::move;
using test::R;
using Decision = MatchOutcome::Decision;
using namespace std::chrono_literals;

// A member giving up a place after the calls have been judged. With dropped false the member left
// by choice and the match is expected to end as Left; with dropped true the grace ran out and it
// ends as Dropped.
struct Departure {
    int actor;
    bool dropped;
};

// One row of the table. The stages run in field order: calls, then late, then departure, and an
// empty optional skips its stage. The result is what the outcome holds after the last stage, so
// nullopt means that nothing in the row decided the match.
struct Case {
    const char* what;
    Calls calls;                        // judged at the start time
    std::optional<GameCall> late;       // then one judged a whole turn later
    std::optional<Departure> departure; // then a member's place is given up
    std::optional<Decision> result;
};

// The guest (actor 2) is the circle and moves first: a row for the guest, a column for the
// master, and a board filled without a line (o x o / o x x / x o o).
const Calls guest_row = test::started() + move(guest, 0) + move(master, 3) + move(guest, 1) +
                        move(master, 4) + move(guest, 2);
// Cells count row by row from 0. The guest's 0, 2 and 3 make no line, so the master's 1, 4 and 7,
// the middle column, decide with the last mark.
const Calls master_column = test::started() + move(guest, 0) + move(master, 1) + move(guest, 2) +
                            move(master, 4) + move(guest, 3) + move(master, 7);
// The guest moves first and so places five of the nine marks; the last one, on cell 8, fills the
// board.
const Calls full_board = test::started() + move(guest, 0) + move(master, 1) + move(guest, 2) +
                         move(master, 4) + move(guest, 3) + move(master, 6) + move(guest, 7) +
                         move(master, 5) + move(guest, 8);
const Calls one_mark = test::started() + move(guest, 0); // the master to move

// The master is the sender whoever won, since the argument alone names the winner. So won(guest)
// is the master giving the match away and won(master) is a claim for itself; the guest's forged
// claim is spelled out in its row instead.
GameCall won(int winner) {
    return {master, std::string(R::PlayerWon), {winner}};
}

// The same report can mean different ends, depending on when it is judged and whose turn it is.
// After one_mark the master is to move: won(guest) at the start time is a Forfeit, but a whole
// turn later it is a TimeOut. Rows where a line already stands expect later reports and departures
// to change nothing.
std::vector<Case> cases() {
    const GameCall draw{master, std::string(R::Draw), {}};
    return {
        {"a line of the player to move",
         guest_row,
         {},
         {},
         Decision{MatchEnd::Line, guest, master}},
        {"a line of the master", master_column, {}, {}, Decision{MatchEnd::Line, master, guest}},
        {"the line reported by the master",
         guest_row + Calls{won(guest)},
         {},
         {},
         Decision{MatchEnd::Line, guest, master}},
        {"the full board", full_board, {}, {}, Decision{MatchEnd::Draw, guest, master}},
        {"the full board reported",
         full_board + Calls{draw},
         {},
         {},
         Decision{MatchEnd::Draw, guest, master}},
        {"the guest's time ran out",
         test::started(),
         won(master),
         {},
         Decision{MatchEnd::TimeOut, master, guest}},
        {"the master's own time ran out",
         one_mark,
         won(guest),
         {},
         Decision{MatchEnd::TimeOut, guest, master}},
        {"the master forfeits (pause or quit)",
         one_mark + Calls{won(guest)},
         {},
         {},
         Decision{MatchEnd::Forfeit, guest, master}},
        {"the guest leaves",
         one_mark,
         {},
         Departure{guest, false},
         Decision{MatchEnd::Left, master, guest}},
        {"the master leaves",
         one_mark,
         {},
         Departure{master, false},
         Decision{MatchEnd::Left, guest, master}},
        {"the guest's grace runs out",
         test::started(),
         {},
         Departure{guest, true},
         Decision{MatchEnd::Dropped, master, guest}},
        {"nothing yet", one_mark, {}, {}, std::nullopt},
        {"leaving before the start", test::seated(), {}, Departure{guest, false}, std::nullopt},
        {"dropping before the start", test::seated(), {}, Departure{master, true}, std::nullopt},
        {"a forfeit before the start", test::seated() + Calls{won(guest)}, {}, {}, std::nullopt},
        {"the result stands when the loser then leaves",
         guest_row,
         {},
         Departure{master, false},
         Decision{MatchEnd::Line, guest, master}},
        {"a forfeit stands when the winner then leaves",
         one_mark + Calls{won(guest)},
         {},
         Departure{guest, false},
         Decision{MatchEnd::Forfeit, guest, master}},
        {"a line stands over a later report for the other player",
         guest_row + Calls{won(master)},
         {},
         {},
         Decision{MatchEnd::Line, guest, master}},
        {"a late report of the time-out after a line",
         guest_row,
         won(master),
         {},
         Decision{MatchEnd::Line, guest, master}},
        {"a forged claim from the guest",
         one_mark + Calls{{guest, std::string(R::PlayerWon), {guest}}},
         {},
         {},
         std::nullopt},
        {"a forged claim of the master before the time is up",
         one_mark + move(master, 4) + Calls{won(master)},
         {},
         {},
         std::nullopt},
        {"a mark out of turn that would complete a line",
         test::started() + move(guest, 0) + move(master, 3) + move(guest, 1) +
             Calls{{guest, std::string(R::SetButton), {2, R::CircleFill, guest}}},
         {},
         {},
         std::nullopt},
    };
}

// Each row gets a fresh referee and outcome, so no row depends on another. The final result and
// the number of times a decision was announced are checked apart: an outcome that announced the
// same result twice would pass the first check and fail the second.
TEST(MatchOutcome, EveryWayAMatchEndsAndEveryForgedOrRepeatedReport) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        MatchReferee referee{3};
        referee.member_joined(master);
        referee.member_joined(guest);
        MatchOutcome outcome;
        int decisions = 0;
        // The clock is read once per row and passed in by hand, so the pace of the test run cannot
        // cause a time-out and no row has to sleep.
        const auto t0 = MatchReferee::Clock::now();
        // The referee judges first, and a refusal, any truthy answer from judge_at, keeps the call
        // from the outcome. Both get the same time, so they measure the turn from the same moment.
        auto judge = [&](const GameCall& call, MatchReferee::Clock::time_point at) {
            if (!referee.judge_at(at, call.sender, call.name, call.args)) {
                // The answer counts as 1 when this very call decided the match and as 0 otherwise,
                // so the sum is the number of decisions.
                decisions += outcome.after_call(referee, at, call.sender, call.name, call.args);
            }
        };
        for (const auto& call : c.calls) {
            judge(call, t0);
        }
        // All earlier calls were judged at t0, so this one comes exactly one turn_time after the
        // last of them: the limit itself already counts as run out.
        if (c.late) {
            judge(*c.late, t0 + R::turn_time);
        }
        if (c.departure) {
            // The referee is told before the outcome is asked, so after_departure has to work with
            // a referee that has already heard of the departure.
            referee.member_left(c.departure->actor);
            decisions += outcome.after_departure(referee, c.departure->actor, c.departure->dropped);
        }
        EXPECT_EQ(outcome.decided(), c.result);
        // For example, guest_row followed by the master leaving must add 1 for the line and 0 for
        // the departure.
        EXPECT_EQ(decisions, c.result ? 1 : 0) << "a match is decided once";
    }
}

// Turns each listed end into its name and back, then checks that a name belonging to no end gives
// nullopt. The list is written by hand: a new MatchEnd is tested only once it is added here.
TEST(MatchOutcome, EndNamesReadBack) {
    for (auto end : {MatchEnd::Line, MatchEnd::Draw, MatchEnd::TimeOut, MatchEnd::Forfeit,
                     MatchEnd::Left, MatchEnd::Dropped}) {
        EXPECT_EQ(match_end_named(match_end_name(end)), end);
    }
    EXPECT_EQ(match_end_named("won"), std::nullopt);
}

} // namespace
} // namespace rooms

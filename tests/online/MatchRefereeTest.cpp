/*
 * Plays scripted calls into a referee for a two-player room and checks which ones it accepts. A
 * verdict is an optional text: empty means the call was accepted and the match moves on, a text is
 * the reason for refusal. Most tests bring a room to some point through shared call lists, then
 * judge one decisive call and look at the turn, the cells or the end of the match. Time limits are
 * tested by passing the instant in, so no test waits.
 */
#include "platform/protocol/MatchReferee.h"

#include "tests/online/GameCalls.h"

#include <gtest/gtest.h>

namespace rooms {
namespace {

using test::Args;
using test::guest;
using test::master;
using test::R;

struct Room {
    MatchReferee referee{3};

    Room() {
        referee.member_joined(master);
        referee.member_joined(guest);
    }
    // Returns void because ASSERT_FALSE needs it. A refusal leaves only this function, so play()
    // still goes on with the calls after it.
    void allow(int sender, std::string_view name, const Args& args) {
        auto verdict = referee.judge(sender, name, args);
        ASSERT_FALSE(verdict) << name << " refused: " << *verdict;
    }
    Room& play(const test::Calls& calls) {
        for (const auto& call : calls) {
            allow(call.sender, call.name, call.args);
        }
        return *this;
    }
    Room& started() { return play(test::started()); }
    Room& seated() { return play(test::seated()); }
    Room& move(int sender, int index) { return play(test::move(sender, index)); }
};

TEST(MatchReferee, HonestMatchesPassEveryCall) {
    Room win;
    // The guest moves first and fills the top row, 0, 1, 2. The master reports the result, even
    // though it lost.
    win.started().move(guest, 0).move(master, 3).move(guest, 1).move(master, 4).move(guest, 2);
    win.allow(master, R::PlayerWon, {guest});
    EXPECT_TRUE(win.referee.ended());

    // o x o / o x x / x o o, guest as o: full, no line.
    Room draw;
    draw.started();
    for (auto [sender, index] : {std::pair{guest, 0},
                                 {master, 1},
                                 {guest, 2},
                                 {master, 4},
                                 {guest, 3},
                                 {master, 5},
                                 {guest, 7},
                                 {master, 6},
                                 {guest, 8}}) {
        draw.move(sender, index);
    }
    draw.allow(master, R::Draw, {});

    // The master may forfeit before the start (a pause), once the seats exist.
    Room forfeit;
    forfeit.seated();
    forfeit.allow(master, R::PlayerWon, {guest});

    Room chat;
    chat.allow(guest, R::ShowEmoji, {std::string("smile"), guest});
}

TEST(MatchReferee, RefusesForgedCalls) {
    for (const auto& f : test::forgeries()) {
        SCOPED_TRACE(f.what);
        Room room;
        room.play(f.setup);
        // Taken after the set-up, so the comparison below covers the forged call alone.
        const int turn = room.referee.turn();
        EXPECT_TRUE(room.referee.judge(f.forged.sender, f.forged.name, f.forged.args).has_value());
        EXPECT_EQ(room.referee.turn(), turn); // a refused call changes nothing
    }
}

TEST(MatchReferee, RefusesWhatIsNoCallOfTheGameAndSendersOutsideTheRoom) {
    Room room;
    room.play(test::started());
    EXPECT_EQ(room.referee.judge(master, "Kick", {guest}).value_or(""), "not a call of this game");
    // Sender 5 never joined. Naming itself in the arguments does not help, though a member may
    // send the same emoji before any match starts.
    EXPECT_EQ(room.referee.judge(5, R::ShowEmoji, {std::string("smile"), 5}).value_or(""),
              "the sender is not in the room");
}

TEST(MatchReferee, MasterClaimsAWinWithALineOrWhenTheOtherTurnRanOut) {
    Room line;
    // The guest's 3, 4 and 8 form no line, which leaves the master free to complete 0, 1, 2.
    line.started().move(guest, 3).move(master, 0).move(guest, 4).move(master, 1).move(guest, 8);
    line.move(master, 2);
    line.allow(master, R::PlayerWon, {master});

    using namespace std::chrono_literals;
    const auto t0 = MatchReferee::Clock::time_point{} + 1h;
    // The claim is refused at 8.9 seconds and accepted at exactly 9, so the limit itself counts as
    // run out.
    for (auto [waited, allowed] : {std::pair{8900ms, false}, {9000ms, true}, {30s, true}}) {
        SCOPED_TRACE(waited.count());
        Room timeout;
        // Every set-up call is judged at t0, so the guest's turn cannot have begun later than that
        // and the wait is exact.
        for (const auto& call : test::started()) {
            ASSERT_FALSE(timeout.referee.judge_at(t0, call.sender, call.name, call.args));
        }
        // The guest moves first; its turn runs out.
        EXPECT_EQ(!timeout.referee.judge_at(t0 + waited, master, R::PlayerWon, {master}), allowed);
    }
    // The master's own turn running out is no win for it.
    Room own;
    // These calls carry no instant of their own, so the claim is dated from the clock's now()
    // instead of t0. After the guest's mark it is the master's turn that is a minute old.
    own.started().move(guest, 0);
    EXPECT_TRUE(
        own.referee.judge_at(MatchReferee::Clock::now() + 1min, master, R::PlayerWon, {master}));
}

TEST(MatchRefereeState, RefusedMarkLeavesTheCellAndTheTurn) {
    Room room;
    room.started();
    EXPECT_TRUE(room.referee.judge(master, R::SetButton, {4, R::CrossFill, master}));
    // Zero is a free cell; a taken one holds the number of the player who marked it.
    EXPECT_EQ(room.referee.cell(4), 0);
    room.move(guest, 4); // the guest may still take it
    EXPECT_EQ(room.referee.cell(4), guest);
    EXPECT_EQ(room.referee.turn(), master);
}

TEST(MatchRefereeState, LeavingStopsTheMatchAndTheMasterRoleMoves) {
    Room room;
    room.started();
    room.referee.member_left(master);
    room.referee.master_switched(guest);
    EXPECT_TRUE(room.referee.ended());
    // Cell 0 is free and the guest was due to move, so the stopped match is what is left to refuse
    // the mark.
    EXPECT_TRUE(room.referee.judge(guest, R::SetButton, {0, R::CircleFill, guest}));
    EXPECT_TRUE(room.referee.judge(guest, R::PlayerWon, {guest})); // no result after a leave
}

TEST(MatchRefereeState, BoardSizeOfEachGameMode) {
    for (auto [mode, size] : {std::pair{0, 3}, {1, 6}, {2, 9}, {3, 11}}) {
        EXPECT_EQ(MatchReferee::board_size_for_mode(mode), size);
    }
    EXPECT_EQ(MatchReferee::board_size_for_mode(4), std::nullopt);
    EXPECT_EQ(MatchReferee::board_size_for_mode(-1), std::nullopt);

    MatchReferee eleven(11);
    eleven.member_joined(1);
    // An 11 by 11 board has cells 0 to 120, so this is the last valid index and the refusal is
    // about the missing match, not the range.
    EXPECT_EQ(eleven.judge(1, R::SetButton, {120, R::CircleFill, 1}).value_or(""),
              "no match is running");
}

} // namespace
} // namespace rooms

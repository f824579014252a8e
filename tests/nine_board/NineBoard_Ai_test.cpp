#include "Fixtures.h"
#include "nine_board/NineBoard_Ai.h"

#include <gtest/gtest.h>

namespace nine_board {
namespace {

using testing::finish;
using testing::grid;
using testing::Log_Lines;
using testing::Scripted_Random;

TEST(Special_Ai_Sub_board, FirstBoardInListOrderWithAnyThreat) {
    Special_Match match;
    match.boards[0].board = grid("oo.x....."); // the player threatens board 0
    match.boards[2].board = grid("xx.o.o..."); // the computer could win board 2
    match.last_board = 5;
    Scripted_Random random({});
    EXPECT_EQ(Special_Ai::Sub_board(match, random.source()), 0);

    // Once board 0 is gone, board 2 is the first threat, second in the list.
    finish(match, 0, empty_mark);
    EXPECT_EQ(Special_Ai::Sub_board(match, random.source()), 1);
    EXPECT_TRUE(random.asked.empty());
}

TEST(Special_Ai_Sub_board, FollowsThePlayerOnlyFromPositionOne) {
    struct Case {
        int last_board;
        std::vector<int> draws;
        int chosen;
    };
    const Case cases[] = {
        {4, {}, 4},
        {1, {}, 1},
        {0, {6}, 6}, // the first board of the list is never followed
        {9, {2}, 2}, // past the end: the player finished the last board of the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last_board);
        Special_Match match;
        match.boards[3].board = grid("o...x....");
        match.last_board = c.last_board;
        Scripted_Random random(c.draws);
        EXPECT_EQ(Special_Ai::Sub_board(match, random.source()), c.chosen);
        EXPECT_TRUE(random.used_up());
        if (!c.draws.empty()) {
            EXPECT_EQ(random.asked.at(0), (std::pair{0, 9}));
        }
    }
}

class Special_Ai_Turn : public ::testing::Test {
protected:
    Log_Lines log;
    Special_Match match;

    std::optional<Ai_Move> turn(std::vector<int> draws) {
        Scripted_Random random(std::move(draws));
        auto move = Special_Ai::play_turn(match, random.source(), log.sink());
        EXPECT_TRUE(random.used_up());
        return move;
    }
};

TEST_F(Special_Ai_Turn, WinsItsOwnBoardBeforeBlocking) {
    match.boards[4].board = grid("xx.oo....");
    match.last_board = 4;
    auto move = turn({});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->position, 4);
    EXPECT_EQ(move->kind, Ai_Move_Kind::Attack);
    EXPECT_EQ(match.boards[4].board, grid("xxxoo...."));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"4", "AI - ATTACK"}));
    EXPECT_EQ(match.turn_nr, 1);
}

// The player threatens board 0 and the computer could win board 2: it goes to board 0, where
// it has nothing to win, and blocks.
TEST_F(Special_Ai_Turn, BlocksOnTheFirstThreatenedBoard) {
    match.boards[0].board = grid("o.ox.....");
    match.boards[2].board = grid("xx.o.o...");
    auto move = turn({});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->position, 0);
    EXPECT_EQ(move->cell, 1);
    EXPECT_EQ(move->kind, Ai_Move_Kind::Defence);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0", "AI - DEFENCE"}));
}

// Two circles in a row on board 4 with the third cell empty: a full turn blocks, a weak turn
// still plays board 4 but takes the centre or a random cell.
TEST_F(Special_Ai_Turn, WeakTurnIgnoresTheThreatButKeepsTheBoard) {
    match.boards[4].board = grid("o..o.....");
    match.progress = 2;

    auto full = turn({});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->kind, Ai_Move_Kind::Defence);
    EXPECT_EQ(full->cell, 6);

    match.boards[4].board = grid("o..o.....");
    auto centre = turn({1});
    ASSERT_TRUE(centre);
    EXPECT_TRUE(centre->weak);
    EXPECT_EQ(centre->position, 4);
    EXPECT_EQ(centre->kind, Ai_Move_Kind::Centre);
    EXPECT_EQ(centre->cell, 4);
    EXPECT_EQ(match.turn_nr, 0);

    match.boards[4].board = grid("o..ox....");
    match.turn_nr = 1;
    // Heads, but the centre is taken: the empty cells are 1, 2, 5, 6, 7, 8 and draw 3 is 6.
    auto random_cell = turn({1, 3});
    ASSERT_TRUE(random_cell);
    EXPECT_EQ(random_cell->kind, Ai_Move_Kind::Random);
    EXPECT_EQ(random_cell->cell, 6);
    EXPECT_EQ(log.lines.back(), "AI - RANDOM");
}

TEST_F(Special_Ai_Turn, WeakMoveOnEveryLevelthTurn) {
    for (int level : {2, 4, 6, 8}) {
        SCOPED_TRACE(level);
        match = Special_Match{};
        match.progress = level;
        for (int t = 1; t <= 2 * level; ++t) {
            // A board the computer can always win at once; tails on a weak turn, then the
            // first empty cell.
            match.boards[0].board = grid("xx.oo.o..");
            auto move = turn(t % level == 0 ? std::vector<int>{0, 0} : std::vector<int>{});
            ASSERT_TRUE(move);
            EXPECT_EQ(move->weak, t % level == 0) << "turn " << t;
            EXPECT_EQ(move->kind, move->weak ? Ai_Move_Kind::Random : Ai_Move_Kind::Attack);
        }
    }
}

TEST_F(Special_Ai_Turn, OpeningTurnPicksARandomBoard) {
    auto move = turn({7, 0, 2});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->position, 7);
    EXPECT_EQ(move->kind, Ai_Move_Kind::Random);
    EXPECT_EQ(move->cell, 2);
    EXPECT_EQ(match.boards[7].board, grid("..x......"));
}

TEST_F(Special_Ai_Turn, NothingToDoOnceTheMatchIsOver) {
    match.end_flag = true;
    EXPECT_FALSE(turn({}));
    match = Special_Match{};
    for (int p = 0; p < 9; ++p) {
        finish(match, p, empty_mark);
    }
    EXPECT_FALSE(turn({}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"END GAME", "END GAME"}));
    EXPECT_EQ(match.turn_nr, 0);
}

} // namespace
} // namespace nine_board

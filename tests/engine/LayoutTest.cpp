// Layout groups place their children: grids row by row from the top left, centred, with the
// positions known as soon as arrange() runs (the win line starts from them).
#include "platform/engine/widgets/Layout.h"

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class LayoutTest : public EngineFixture {};

TEST_F(LayoutTest, GridPlacesRowsTopDownAndCentresAShortRow) {
    GameObject* board = GameObject::create("board");
    board->rect().size = {300.0F, 300.0F};
    auto& grid = board->add_component<engine::GridLayoutGroup>();
    // With no spacing, a 300 wide board holds three 100 wide cells per row. Positions are cell
    // centres measured from the board's centre with y upwards, so the first cell is at -150 + 50 =
    // -100 across and 150 - 50 = 100 up.
    grid.cell_size = {100.0F, 100.0F};
    for (int i = 0; i < 9; ++i) {
        GameObject::create(std::to_string(i), board);
    }
    grid.arrange();
    EXPECT_EQ(board->child(0)->rect().position, (Vec2{-100.0F, 100.0F}));
    EXPECT_EQ(board->child(2)->rect().position, (Vec2{100.0F, 100.0F}));
    EXPECT_EQ(board->child(4)->rect().position, (Vec2{0.0F, 0.0F}));
    EXPECT_EQ(board->child(8)->rect().position, (Vec2{100.0F, -100.0F}));
    // Arranging also gives each child the cell size, not just a position.
    EXPECT_EQ(board->child(8)->rect().size, (Vec2{100.0F, 100.0F}));

    // Fewer children than a row holds: the row is centred; inactive children take no place.
    GameObject* row = GameObject::create("row");
    row->rect().size = {600.0F, 50.0F};
    auto& marks = row->add_component<engine::GridLayoutGroup>();
    // The three active marks take 3 * 40 + 2 * 10 = 140, so the row starts at -70 and the first
    // centre is at -70 + 20 = -50; the next ones follow in steps of 50.
    marks.cell_size = {40.0F, 40.0F};
    marks.spacing = {10.0F, 0.0F};
    for (int i = 0; i < 4; ++i) {
        GameObject::create("m", row);
    }
    row->child(3)->set_active(false);
    marks.arrange();
    EXPECT_EQ(row->child(0)->rect().position, (Vec2{-50.0F, 0.0F}));
    EXPECT_EQ(row->child(1)->rect().position, (Vec2{0.0F, 0.0F}));
    EXPECT_EQ(row->child(2)->rect().position, (Vec2{50.0F, 0.0F}));
    // The column count is what the width can hold, not what is placed: twelve cells need 12 * 40 +
    // 11 * 10 = 590 of the 600, and a thirteenth would not fit.
    EXPECT_EQ(marks.columns(), 12);
}

TEST_F(LayoutTest, ArrangeLayoutsWalksTheWholeSubtree) {
    GameObject* root = GameObject::create("root");
    auto& stack = root->add_component<engine::VerticalLayoutGroup>();
    // The stack is 100 + 20 + 60 = 180 high and centred, so its top edge is at 90. The first
    // child's centre is at 90 - 50 = 40; the second starts at -30 and has its centre at -60.
    stack.spacing = 20.0F;
    GameObject* top = GameObject::create("top", root);
    top->rect().size = {100.0F, 100.0F};
    GameObject* bottom = GameObject::create("bottom", root);
    bottom->rect().size = {100.0F, 60.0F};
    auto& grid = bottom->add_component<engine::GridLayoutGroup>();
    grid.constraint_count = 2;
    grid.cell_size = {30.0F, 30.0F};
    GameObject::create("a", bottom);
    GameObject::create("b", bottom);
    // Only the root is passed, yet the grid on the second child is arranged too. Its two cells
    // make a row 60 wide, with centres at -15 and 15 relative to that child, not to the root.
    engine::arrange_layouts(*root);
    EXPECT_EQ(top->rect().position, (Vec2{0.0F, 40.0F}));
    EXPECT_EQ(bottom->rect().position, (Vec2{0.0F, -60.0F}));
    EXPECT_EQ(bottom->child(0)->rect().position, (Vec2{-15.0F, 0.0F}));
    EXPECT_EQ(bottom->child(1)->rect().position, (Vec2{15.0F, 0.0F}));
}

} // namespace

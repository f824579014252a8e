// Rendered pixels where a fault would show: marks in the cells where they were placed, the win
// line between the right cells, a skin change recolouring every mark and keeping its side.
#include "RenderFixture.h"

namespace {

using engine::Color;

TEST_F(RenderFixture, EachMarkShowsInItsOwnCellInTheSideColour) {
    start_match(3, 3);
    tap_cell(1, 2); // circle
    tap_cell(0, 0); // cross
    frames(2);
    sdl::Pixels pixels = draw();
    const ui::skin& look = ui::Skins_Engine::current();
    EXPECT_GT(share(pixels, 1, 2, look.style.circle), 0.08F);
    EXPECT_LT(share(pixels, 1, 2, look.style.cross), 0.01F);
    EXPECT_GT(share(pixels, 0, 0, look.style.cross), 0.08F);
    EXPECT_LT(share(pixels, 0, 0, look.style.circle), 0.01F);
    for (auto [x, y] : {std::pair{0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}}) {
        EXPECT_LT(share(pixels, x, y, look.style.circle), 0.01F) << x << ":" << y;
        EXPECT_LT(share(pixels, x, y, look.style.cross), 0.01F) << x << ":" << y;
    }
}

TEST_F(RenderFixture, DiagonalWinLineRunsFromTheFirstToTheLastCellOfTheLine) {
    start_match(11, 6);
    // Circles take the diagonal 0:0 .. 5:5 while crosses fill the right column.
    for (int i = 0; i < 6; ++i) {
        tap_cell(i, i);
        if (i < 5) {
            tap_cell(i, 10);
        }
    }
    ASSERT_EQ(game().rules.state, "win");
    // The line grows by a fixed share of the rest every physics step; after a second it has
    // nearly reached the last cell, and the end panel is not up yet.
    frames(60);
    sdl::Pixels pixels = draw();
    Color colour = ui::Skins_Engine::current().circle_win_line_color;
    // Where two diagonal cells meet, the board frame shows unless the line covers it.
    for (int i = 0; i < 5; ++i) {
        engine::Vec2 a = cell_centre(i, i);
        engine::Vec2 b = cell_centre(i + 1, i + 1);
        engine::Vec2 corner = (a + b) * 0.5F;
        EXPECT_TRUE(near(pixels.at(static_cast<int>(corner.x), static_cast<int>(corner.y)), colour))
            << "between " << i << ":" << i << " and " << i + 1 << ":" << i + 1;
    }
    // Past its last cell, and beside it, there is no line.
    auto corner = [&](int x, int y) {
        return (cell_centre(x, y) + cell_centre(x + 1, y + 1)) * 0.5F;
    };
    for (engine::Vec2 off : {corner(6, 6), corner(4, 6), corner(6, 4)}) {
        EXPECT_FALSE(near(pixels.at(static_cast<int>(off.x), static_cast<int>(off.y)), colour));
    }
}

TEST_F(RenderFixture, SkinChangeRecoloursEveryMarkAndKeepsItsSide) {
    start_match(3, 3);
    tap_cell(0, 0); // circle
    tap_cell(1, 1); // cross
    tap_cell(2, 1); // circle
    frames(2);
    const ui::skin before = ui::theme_holder::at(0);
    sdl::Pixels first = draw();
    ASSERT_GT(share(first, 0, 0, before.style.circle), 0.08F);

    auto* skins = engine::SceneManager::find_object_of_type<ui::Skins_Engine>();
    skins->change_skin_id(1);
    // The change flashes the screen; it has faded after two seconds.
    frames(130);
    const ui::skin& after = ui::theme_holder::at(1);
    sdl::Pixels second = draw();
    for (auto [x, y, side] : {std::tuple{0, 0, 1}, {1, 1, -1}, {2, 1, 1}}) {
        Color mine = side == 1 ? after.style.circle : after.style.cross;
        Color other = side == 1 ? after.style.cross : after.style.circle;
        Color old = side == 1 ? before.style.circle : before.style.cross;
        EXPECT_GT(share(second, x, y, mine), 0.04F) << x << ":" << y;
        EXPECT_LT(share(second, x, y, other), 0.01F) << x << ":" << y;
        EXPECT_LT(share(second, x, y, old), 0.01F) << x << ":" << y;
    }
    EXPECT_LT(share(second, 2, 2, after.style.circle), 0.01F);
    EXPECT_EQ(game().rules.board.at(1, 1), match::Board::cross);
}

// A label stays inside its plate: the longest one, "+1 UNDO", leaves the rounded ends clear.
TEST_F(RenderFixture, TheUndoRefillLabelStaysInsideItsButton) {
    start_match(3, 3);
    for (int round = 0; round < 3; ++round) {
        tap_cell(1, 1);
        tap_cell(0, 0);
        tap("undo_bt");
        frames(40);
    }
    engine::GameObject* refill = engine::SceneManager::find("undo_bt_reward");
    ASSERT_NE(refill, nullptr);
    ASSERT_TRUE(refill->active_in_hierarchy());
    frames(2);
    sdl::Pixels pixels = draw();
    const ui::skin& look = ui::Skins_Engine::current();
    sdl::Placement p = sdl::placement_of(*refill);
    auto& painter = backend_->painter();
    engine::Vec2 centre = painter.to_pixels(p.position);
    float half_w = p.size.x * painter.pixels_per_unit() / 2.0F;
    float half_h = p.size.y * painter.pixels_per_unit() / 2.0F;
    int inside = 0;
    int at_ends = 0;
    // The band across the middle, where the plate covers its whole width.
    for (int y = static_cast<int>(centre.y - half_h * 0.3F); y < centre.y + half_h * 0.3F; ++y) {
        for (int x = static_cast<int>(centre.x - half_w); x < centre.x + half_w; ++x) {
            if (!near(pixels.at(x, y), look.style.button_text, 0.06F)) {
                continue;
            }
            bool end = std::abs(static_cast<float>(x) - centre.x) > half_w * 0.88F;
            (end ? at_ends : inside) += 1;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(at_ends, 0);
}

// The board is copied from its cached picture without blending but at its rounded corners:
// the backdrop still shows at the very corner, and the board right inside it.
TEST_F(RenderFixture, BoardCornersShowTheBackdropBehindThem) {
    start_match(11, 6);
    tap_cell(5, 5);
    frames(2);
    sdl::Pixels pixels = draw();
    engine::GameObject* board =
        engine::SceneManager::find_object_of_type<ui::Skins_Engine>()->game_board;
    ASSERT_NE(board, nullptr);
    sdl::Placement p = sdl::placement_of(*board);
    auto& painter = backend_->painter();
    engine::Vec2 c = painter.to_pixels(p.position);
    float half_w = p.size.x * p.scale.x * painter.pixels_per_unit() / 2.0F;
    float half_h = p.size.y * p.scale.y * painter.pixels_per_unit() / 2.0F;
    const ui::skin_style& st = ui::Skins_Engine::current().style;
    for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
        int x = static_cast<int>(c.x + static_cast<float>(sx) * (half_w - 1.5F));
        int y = static_cast<int>(c.y + static_cast<float>(sy) * (half_h - 1.5F));
        Color corner = pixels.at(x, y);
        EXPECT_FALSE(near(corner, st.board)) << sx << "," << sy;
        EXPECT_FALSE(near(corner, {0.0F, 0.0F, 0.0F, 1.0F})) << sx << "," << sy;
        // Along the edge, halfway down, the board itself shows.
        int edge_x = static_cast<int>(c.x + static_cast<float>(sx) * (half_w - 0.5F));
        EXPECT_TRUE(near(pixels.at(edge_x, static_cast<int>(c.y)), st.board)) << sx;
    }
}

} // namespace

#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Vec2.h"

#include <string>

namespace ui {

// One look of the match screen: its colours, the templates of cells and marks, and the names
// of its sounds (synthesised by the window backend from the skin's parameters).
struct skin {
    std::string skin_name;
    std::string asset_name;
    engine::Color background_color{0.96F, 0.94F, 0.90F, 1.0F};
    engine::Color board_color{0.20F, 0.22F, 0.30F, 1.0F};
    engine::Color circle_color{0.16F, 0.50F, 0.95F, 1.0F};
    engine::Color cross_color{0.92F, 0.26F, 0.30F, 1.0F};
    engine::Color circle_win_line_color{0.16F, 0.50F, 0.95F, 1.0F};
    engine::Color cross_win_line_color{0.92F, 0.26F, 0.30F, 1.0F};
    float color_intensity = 2.0F;

    engine::Prefab blank;
    engine::Prefab cross_prefab;
    engine::Prefab circle_prefab;

    std::string o_put = "o_put";
    std::string x_put = "x_put";
    std::string undo_clip = "undo";
    std::string win_clip = "win";
    std::string lose_clip = "lose";
    std::string draw_clip = "draw";
    std::string cross_clip = "line";
    std::string music = "music";
};

} // namespace ui

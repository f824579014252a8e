#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Result.h"
#include "platform/engine/Vec2.h"

#include <nlohmann/json.hpp>
#include <string>

namespace ui {

// How a skin looks, as its data file describes it: colours and the shapes the drawing backend
// makes of them. The templates of the skin are built from this.
struct skin_style {
    engine::Color background{0.96F, 0.94F, 0.90F, 1.0F};
    engine::Color background2{0.90F, 0.86F, 0.80F, 1.0F};
    std::string background_pattern = "gradient"; // gradient, dots, stripes, grid, waves
    engine::Color board{0.20F, 0.22F, 0.30F, 1.0F};
    engine::Color cell{1.0F, 0.98F, 0.95F, 1.0F};
    engine::Color circle{0.14F, 0.41F, 0.95F, 1.0F};
    engine::Color cross{0.81F, 0.25F, 0.27F, 1.0F};
    engine::Color panel{1.0F, 1.0F, 1.0F, 0.96F};
    engine::Color button{0.20F, 0.22F, 0.30F, 1.0F};
    engine::Color button_text{1.0F, 1.0F, 1.0F, 1.0F};
    engine::Color text{0.12F, 0.12F, 0.16F, 1.0F};
    std::string cell_shape = "rounded"; // rect, rounded, disc, diamond
    std::string circle_shape = "ring";  // ring, disc, star, heart, diamond
    std::string cross_shape = "cross";  // cross, star, diamond, heart, disc
    float stroke = 0.16F;               // line width of marks, relative to their size
    float corner = 0.18F;               // corner radius of cells, panels and buttons
    bool glow = false;                  // marks and lines carry a soft halo
};

// Sprite descriptions ("rounded:r=0.18", "dots:c2=e8e0d0") carry colours as six hex digits
// and sizes as short decimals.
std::string sprite_colour(engine::Color c);
std::string sprite_number(float v);

// One look-and-sound set of the match screen. A skin is known everywhere by its index in the
// skin list; its name forms its unlock key "skin_" + name. Sounds are synthesis descriptions
// ("tone wave=square freq=660 ..."), which the window backend turns into sound.
struct skin {
    std::string skin_name;
    std::string asset_name;
    std::string info;
    bool is_unlocked = false;
    skin_style style;

    std::string music = "music";
    std::string win_clip = "win";
    std::string lose_clip = "lose";
    std::string draw_clip = "draw";
    std::string x_put = "x_put";
    std::string o_put = "o_put";
    std::string cross_clip = "line";
    std::string undo_clip = "undo";
    std::string unlock_new_skin_clip = "unlock";

    engine::Prefab blank;
    engine::Prefab cross_prefab;
    engine::Prefab circle_prefab;
    engine::Prefab circle_in_win_line;
    engine::Prefab selector;
    engine::Prefab game_board;
    engine::Prefab board_win_line;
    engine::Prefab background;
    engine::Prefab settings_icon;
    engine::Prefab back_icon;
    engine::Prefab change_theme_bt;
    engine::Prefab undo_bt;
    engine::Prefab undo_reward_bt;
    engine::Prefab win_panel;
    engine::Prefab draw_panel;
    engine::Prefab lose_panel;
    engine::Prefab skin_unlock_panel;
    engine::Prefab info_panel;
    engine::Prefab blank_bt_image;

    // Labels take the skin's text colour and typeface.
    engine::Color Text_material{0.12F, 0.12F, 0.16F, 1.0F};
    std::string Text_Font = "DejaVuSans-Bold";

    engine::Color cross_win_line_color{0.92F, 0.26F, 0.30F, 1.0F};
    engine::Color circle_win_line_color{0.16F, 0.50F, 0.95F, 1.0F};
    float color_intensity = 2.0F;

    // The unlock state from the preference store.
    void load_me();
    void unlock_me();

    // The skin the game always has, whatever the data files say.
    static skin builtin();
    // A skin from its data file's JSON; `source` names the file in error messages.
    static engine::Result<skin> from_json(const nlohmann::json& data, const std::string& source);
    // Builds every template from the style (after the style or colours changed).
    void build_templates();
};

} // namespace ui

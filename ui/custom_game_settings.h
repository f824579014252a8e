#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Slider;
class Text;
} // namespace engine

namespace ui {

// The custom-game panel: sliders for the board size, the win length and the computer's
// mistake rate. The win length never exceeds the board size.
class custom_game_settings : public engine::Component {
public:
    engine::Slider* board_slider = nullptr;
    engine::Slider* line_slider = nullptr;
    engine::Slider* mistake_slider = nullptr;
    engine::Text* board_txt = nullptr;
    engine::Text* line_txt = nullptr;
    engine::Text* mistake_txt = nullptr;

    void start() override;
    void update() override;
    // Bound to the change event of all three sliders.
    void change_value();
};

} // namespace ui

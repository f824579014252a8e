/*
 * Ties three sliders to the static match settings. The sliders are first set from those settings,
 * and later changes are written back to them. The labels are refreshed from the settings, not the
 * sliders, so they show what was actually stored.
 */
#include "ui/custom_game_settings.h"

#include "match/GameConstants.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Text.h"

namespace ui {

using G = match::GameConstants;

void custom_game_settings::start() {
    if (line_slider) {
        line_slider->set_value(static_cast<float>(G::win_line_size), false);
    }
    if (board_slider) {
        board_slider->set_value(static_cast<float>(G::board_size), false);
    }
    if (mistake_slider) {
        mistake_slider->set_value(static_cast<float>(G::ai_mistake_percent), false);
    }
}

void custom_game_settings::update() {
    if (line_txt) {
        line_txt->text = std::to_string(G::win_line_size);
    }
    if (board_txt) {
        board_txt->text = std::to_string(G::board_size) + "x" + std::to_string(G::board_size);
    }
    if (mistake_txt) {
        mistake_txt->text = std::to_string(G::ai_mistake_percent) + "%";
    }
}

void custom_game_settings::change_value() {
    if (!board_slider || !line_slider || !mistake_slider) {
        return;
    }
    // Stored before the length check, so the early return below does not lose it.
    G::ai_mistake_percent = static_cast<int>(mistake_slider->value());
    // With length 6 and board 5, the length slider is set to 5; the nested call finds 5 > 5 false
    // and stores both.
    if (line_slider->value() > board_slider->value()) {
        // Moving the slider back raises its change event: this runs again with the new value.
        line_slider->set_value(board_slider->value());
        return;
    }
    G::win_line_size = static_cast<int>(line_slider->value());
    G::board_size = static_cast<int>(board_slider->value());
}

} // namespace ui

#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace match {
class Game_Engine;
}

namespace ui {

struct skin;
class sounds_control;

// The match screen's look: it holds the screen parts that a skin dresses (board, selector, win
// line, undo buttons) and builds the board's cells from the selected skin when the match starts,
// after the match controller has created the board.
class Skins_Engine : public engine::Component {
public:
    Skins_Engine();

    match::Game_Engine* GE = nullptr;
    sounds_control* Audio = nullptr;

    engine::GameObject* game_board = nullptr;
    engine::GameObject* board_win_line = nullptr;
    engine::GameObject* selector = nullptr;
    engine::GameObject* x_selector = nullptr;
    engine::GameObject* o_selector = nullptr;
    engine::GameObject* undo_bt = nullptr;
    engine::GameObject* undo_bt_reward = nullptr;

    // The selected skin (GameConstants::skin_id).
    static skin& current();

    void start() override;
};

} // namespace ui

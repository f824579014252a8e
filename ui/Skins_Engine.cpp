#include "ui/Skins_Engine.h"

#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/SceneManager.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

namespace ui {

Skins_Engine::Skins_Engine() {
    // After the match controller, whose start creates the board array.
    set_execution_order(0);
}

skin& Skins_Engine::current() {
    return theme_holder::at(match::GameConstants::skin_id);
}

void Skins_Engine::start() {
    GE = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    Audio = engine::SceneManager::find_object_of_type<sounds_control>();
    if (!GE) {
        return;
    }
    GE->create_board(match::GameConstants::board_size);
    GE->refresh();
    GE->refresh_board();
}

} // namespace ui

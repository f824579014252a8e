/*
 * Shows an online match on the board layout of its game mode and passes presses on the cells to
 * the match controller. start() picks the layout and collects its buttons, whose order gives the
 * cell index used everywhere else. A press only reports its index; a mark is drawn when the
 * controller raises OnMarkPlaced, or when start() catches up with marks already taken, both
 * through place_mark.
 */
#include "online/MPBoardView.h"

#include "online/MPGameController.h"
#include "online/MPLauncher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "ui/skin_look.h"
#include "ui/sounds_control.h"

namespace online {

void MPBoardView::start() {
    if (!Audio) {
        Audio = engine::SceneManager::find_object_of_type<ui::sounds_control>();
    }
    for (engine::GameObject* layout : boardObjects) {
        layout->set_active(false);
    }
    const auto mode =
        MPLauncher::exists() ? MPLauncher::Instance()->GameMode : match::GameMode::MODE_3;
    // The mode's numeric value picks the layout. A value outside boardObjects leaves every layout
    // hidden and no buttons collected, so the loops below do nothing.
    const auto index = static_cast<std::size_t>(mode);
    if (index < boardObjects.size()) {
        engine::GameObject* layout = boardObjects[index];
        layout->set_active(true);
        // Children without a Button take no index, so the order of the buttons in the layout
        // matters: MPBoard::GetIndexes counts row by row, and on a board of size 3 index 5 is row
        // 1, column 2.
        for (const auto& cell : layout->children()) {
            if (auto* button = cell->get_component<engine::Button>()) {
                currentBoardButtons.push_back(button);
            }
        }
    }
    MPGameController* gc = Match;
    for (std::size_t i = 0; i < currentBoardButtons.size(); ++i) {
        engine::Button* button = currentBoardButtons[i];
        if (auto* image = button->game_object().get_component<engine::Image>()) {
            image->set_enabled(true);
        }
        button->remove_all_listeners();
        // Match is read at the press, so a controller set after start() still receives the tap.
        button->add_listener([this, i] {
            if (MPGameController* controller = Match) {
                controller->OnCellTapped(static_cast<int>(i));
            }
        });
    }
    if (!gc) {
        return;
    }
    // The event passes no arguments: LastMark must already hold the new mark when it is raised.
    listening_.listen(gc->OnMarkPlaced,
                      [this, gc] { place_mark(gc->LastMark.index, gc->LastMark.fill, true); });
    // Marks the match took before this view started.
    if (const OnlineMatch* match = gc->match()) {
        for (int k = 0; k < static_cast<int>(currentBoardButtons.size()); ++k) {
            if (const MPPlayer* seat = match->seat_of(match->cell(k))) {
                place_mark(k, seat->fillType, false);
            }
        }
    }
}

void MPBoardView::on_destroy() {
    // The listener captures this view, so it must not outlive it.
    listening_.stop();
}

std::optional<engine::Vec2> MPBoardView::cell_position(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= currentBoardButtons.size()) {
        return std::nullopt;
    }
    // The layouts and the win line share the board's centre.
    return currentBoardButtons[static_cast<std::size_t>(index)]->game_object().rect().position;
}

// The cell's mark in the selected skin's shape, and its sound.
void MPBoardView::place_mark(int index, BoardTileFillType type, bool with_sound) {
    // None has to stop here, because anything but Cross is drawn below as a circle.
    if (index < 0 || static_cast<std::size_t>(index) >= currentBoardButtons.size() ||
        type == BoardTileFillType::None) {
        return;
    }
    engine::Button* button = currentBoardButtons[static_cast<std::size_t>(index)];
    engine::GameObject& cell = button->game_object();
    const bool cross = type == BoardTileFillType::Cross;
    engine::GameObject* mark =
        engine::GameObject::create(cross ? "CrossObject" : "CircleObject", &cell);
    mark->rect().size = cell.rect().size * markSize;
    auto& image = mark->add_component<engine::Image>();
    image.raycast_target = false;
    mark->add_component<ui::skin_look>().role =
        cross ? ui::skin_look::part::cross_mark : ui::skin_look::part::circle_mark;
    // A marked cell takes no further presses.
    button->interactable = false;
    if (with_sound && Audio) {
        Audio->Play_Sound(cross ? CrossClip : CircleClip);
    }
}

} // namespace online

#pragma once

#include "online/BoardTileFillType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "ui/Listening.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine
namespace ui {
class sounds_control;
}

namespace online {

class MPGameController;
// The online board on the screen: the layout of the match's size among the four, its cell
// buttons (a tap goes to the match controller, which decides whether it sends a mark), and
// the marks in the skin's shapes with their sounds, placed as the controller reports them.
class MPBoardView final : public engine::Component {
public:
    // The scene's match, handed in by the scene builder.
    MPGameController* Match = nullptr;
    // The four board layouts (3x3, 6x6, 9x9, 11x11), each holding its cell buttons in
    // row-major order.
    std::vector<engine::GameObject*> boardObjects;
    std::vector<engine::Button*> currentBoardButtons;
    std::string CircleClip = "o_put";
    std::string CrossClip = "x_put";
    ui::sounds_control* Audio = nullptr;
    // A mark is this share of its cell's size.
    float markSize = 0.9F;

    void start() override;
    void on_destroy() override;

    // Where the cell of `index` lies, in the board's own coordinates (those of the win line).
    std::optional<engine::Vec2> cell_position(int index) const;

private:
    void place_mark(int index, BoardTileFillType type, bool with_sound);

    ui::Listening listening_;
};

} // namespace online

#pragma once

#include "platform/engine/Component.h"

namespace ui {

struct skin;

// Dresses the object it sits on from the selected skin, and again whenever another skin is
// chosen, so that every screen (the menu and its panels as much as the match screen) follows
// the skin. Only colours, sprites and faces change: sizes and positions are the builder's.
class skin_look : public engine::Component {
public:
    enum class part {
        background,  // the screen's patterned backdrop
        screen,      // a panel over the whole screen: the backdrop's colour, opaque
        veil,        // a see-through dimming over a screen behind a card
        bar,         // a strip over the backdrop (the menu's top bar)
        card,        // a rounded plate in the panel colour
        button,      // a rounded plate in the button colour; its labels in the button text colour
        icon,        // a picture in the text colour (switches, indicators, arrows)
        label,       // a label in the text colour
        circle,      // a label or picture in the circle side's colour
        cross,       // a label or picture in the cross side's colour
        circle_mark, // a circle mark in the skin's shape
        cross_mark,  // a cross mark in the skin's shape
        cell,        // an empty board cell
        board,       // the plate under the cells
        won_board,   // a small board of the nine that a side won: the cell colour, on which
                     // every skin's marks stand out, under its one large mark
        dead_board,  // a small board of the nine that filled without a line: the text
                     // colour, faint, apart from the boards in play in every skin
        shade,       // a faint picture in the text colour (the background's creatures)
        haze,        // a see-through picture in the panel colour (clouds)
        track,       // a slider's track: the text colour, faint
        hint,        // a text input's hint: the text colour faded, still legible on its card
        fill,        // the part of a slider's track up to its value, in the button colour
        knob,        // a slider's handle, in the button colour
        portrait,    // a player's picture: the drawn portrait in the text colour, a picture
                     // of the player's own as it is
    };

    part role = part::label;
    // Glyph icons keep their own typeface: not every skin's face has the glyph.
    bool keep_face = false;

    void start() override;
    void update() override;
    // Dresses the object again at the next frame (its picture changed).
    void redress() { applied_ = nullptr; }

    // Applies `look` to an object as `role` (also for objects without the component).
    static void dress(engine::GameObject& object, part role, const skin& look,
                      bool keep_face = false);

private:
    const skin* applied_ = nullptr;
};

} // namespace ui

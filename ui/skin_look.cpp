#include "ui/skin_look.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/skin.h"
#include "ui/theme_holder.h"

#include <algorithm>

namespace ui {

using engine::Color;
using engine::GameObject;

namespace {

// A hint reads as one, lighter than what is typed, and still at 4.5:1 on its card.
constexpr float hint_opacity = 0.75F;

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

// An empty sprite name leaves the current sprite in place and changes only the colour.
void paint(GameObject& o, const std::string& sprite, Color color) {
    if (auto* image = o.get_component<engine::Image>()) {
        if (!sprite.empty()) {
            image->sprite = sprite;
        }
        image->color = color;
    }
}

void ink(GameObject& o, Color color, const std::string& font) {
    if (auto* text = o.get_component<engine::Text>()) {
        text->color = color;
        text->font = font;
    }
}

// A picture keeps its own shape (a switch, a gift, an arrow); only its colour follows.
void tint(GameObject& o, Color color) {
    if (auto* image = o.get_component<engine::Image>()) {
        image->color = color;
    }
}

} // namespace

void skin_look::dress(GameObject& o, part role, const skin& look, bool keep_face) {
    const skin_style& st = look.style;
    const std::string font = keep_face ? "DejaVuSans-Bold" : look.Text_Font;
    // Small plates are rounded like pills; large ones (cards that press) only at the corners.
    const engine::Vec2 size = o.rect().size;
    const float corner = std::min(size.x, size.y) > 200.0F ? 0.12F : std::max(st.corner, 0.25F);
    const std::string plate = "rounded:r=" + sprite_number(corner);
    switch (role) {
    case part::background:
        paint(o, st.background_pattern + ":c2=" + sprite_colour(st.background2), st.background);
        break;
    case part::screen:
        // Opaque: the screen below must not show through between the panel's fields.
        paint(o, "rect", st.background);
        ink(o, st.text, font);
        break;
    case part::veil:
        // Dimmed like the board behind the end cards, so that the card stands out in light
        // and dark skins alike.
        paint(o, "rect", Color{0.0F, 0.0F, 0.0F, 0.5F});
        break;
    case part::bar:
        paint(o, "rect", with_alpha(st.panel, 0.9F));
        break;
    case part::card:
        paint(o, "rounded:r=0.08", st.panel);
        ink(o, st.text, font);
        break;
    case part::button:
        paint(o, plate, st.button);
        for (const auto& child : o.children()) {
            ink(*child, st.button_text, font);
            // Glyph icons on buttons (arrows, stars) share the label's colour.
            tint(*child, st.button_text);
        }
        break;
    case part::icon:
        tint(o, st.text);
        break;
    case part::portrait:
        if (auto* image = o.get_component<engine::Image>()) {
            image->color = image->picture ? Color{} : st.text;
        }
        break;
    case part::label:
        ink(o, st.text, font);
        tint(o, st.text);
        break;
    case part::circle:
        ink(o, st.circle, font);
        tint(o, st.circle);
        break;
    case part::cross:
        ink(o, st.cross, font);
        tint(o, st.cross);
        break;
    case part::circle_mark:
    case part::cross_mark: {
        bool circle = role == part::circle_mark;
        std::string sprite =
            (circle ? st.circle_shape : st.cross_shape) + ":w=" + sprite_number(st.stroke);
        paint(o, st.glow ? sprite + ",glow=1" : sprite, circle ? st.circle : st.cross);
        break;
    }
    case part::cell:
        paint(o,
              st.cell_shape == "rounded" ? "rounded:r=" + sprite_number(st.corner) + ",inset=0.05"
                                         : st.cell_shape + ":inset=0.05",
              st.cell);
        break;
    case part::board:
        paint(o, "rounded:r=0.04", st.board);
        break;
    case part::won_board:
        paint(o, "rounded:r=0.04", st.cell);
        break;
    case part::dead_board:
        paint(o, "rounded:r=0.04", with_alpha(st.text, 0.3F));
        break;
    case part::track:
        paint(o, "rounded:r=0.5", with_alpha(st.text, 0.3F));
        break;
    case part::hint:
        ink(o, with_alpha(st.text, hint_opacity), font);
        break;
    case part::shade:
        tint(o, with_alpha(st.text, 0.1F));
        break;
    case part::haze:
        tint(o, with_alpha(st.panel, 0.55F));
        break;
    case part::fill:
        paint(o, "rounded:r=0.5", st.button);
        break;
    case part::knob:
        paint(o, "disc", st.button);
        break;
    }
}

void skin_look::start() {
    // Dresses the object already at the start; the first update() then finds the same skin and
    // returns.
    update();
}

void skin_look::update() {
    const skin& look = theme_holder::at(match::GameConstants::skin_id);
    // applied_ is only compared, never read through. Null, as after redress(), matches no skin and
    // so forces a dressing.
    if (applied_ == &look) {
        return;
    }
    applied_ = &look;
    dress(game_object(), role, look, keep_face);
}

} // namespace ui

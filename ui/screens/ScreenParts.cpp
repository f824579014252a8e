/*
 * Builds the widgets the screens share: each helper creates or takes an object, gives it a
 * skin_look role and returns it or its label, so the caller can go on adjusting it. screen_panel
 * combines text_line and wide_button into the frame of a page. spoken_name stands apart and turns
 * code names into display text.
 */
#include "ui/screens/ScreenParts.h"

#include "platform/engine/Input.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/SceneKit.h"

#include <cctype>

namespace ui::screens {

using engine::GameObject;
using engine::Vec2;
using part = skin_look::part;

GameObject* dressed(GameObject* o, part role) {
    o->add_component<skin_look>().role = role;
    return o;
}

engine::Text* text_line(GameObject* parent, const std::string& name, const std::string& text,
                        Vec2 position, Vec2 size, float font_size, part role) {
    GameObject* o = dressed(kit::label(parent, name, text, position), role);
    // kit::label is given no size or font size, so both are set on the finished object.
    o->rect().size = size;
    auto* label = o->get_component<engine::Text>();
    label->font_size = font_size;
    return label;
}

GameObject* wide_button(GameObject* parent, const std::string& name, const std::string& text,
                        Vec2 position, std::function<void()> action) {
    GameObject* o =
        dressed(kit::button(parent, name, std::move(action), position, {600.0F, 130.0F}, text),
                part::button);
    o->get_component_in_children<engine::Text>(true)->font_size = 52.0F;
    return o;
}

GameObject* arrow_button(GameObject* parent, const std::string& name, bool next, Vec2 position,
                         std::function<void()> action) {
    GameObject* o = kit::button(parent, name, std::move(action), position, {120.0F, 120.0F});
    kit::node(o, "chevron", {}, {80.0F, 80.0F})->add_component<engine::Image>().sprite =
        next ? "arrow_right" : "arrow_left";
    return dressed(o, part::button);
}

GameObject* screen_panel(GameObject* canvas, const std::string& name, const std::string& title,
                         std::function<void()> back) {
    GameObject* panel = dressed(kit::panel(canvas, name, false), part::screen);
    // Children are named after the panel, so "picture_ui" gets "picture_ui_back_bt". Callers look
    // the button up by that name, and a changed suffix would break them.
    text_line(panel, name + "_title", title, {0.0F, 760.0F}, {1000.0F, 140.0F}, 88.0F);
    // Clear of the banner along the bottom edge (86 high) with a margin.
    wide_button(panel, name + "_back_bt", "BACK", {0.0F, -785.0F}, std::move(back))
        ->set_tag(engine::Input::back_tag);
    return panel;
}

// Each capital starts a word, so adjoining capitals are split, and a space goes in wherever digits
// begin or end: "WinXO_3x3" becomes "WIN X O 3 X 3". An empty name gives an empty text.
std::string spoken_name(const std::string& code_name) {
    std::string out;
    auto kind = [](char c) {
        // The ctype functions need a value in the range of unsigned char; passing a negative char
        // is undefined behaviour.
        return std::isdigit(static_cast<unsigned char>(c))   ? 0
               : std::isupper(static_cast<unsigned char>(c)) ? 1
                                                             : 2;
    };
    for (std::size_t i = 0; i < code_name.size(); ++i) {
        char c = code_name[i];
        if (c == '_') {
            out += ' ';
            continue;
        }
        // A word starts at a capital or where digits and letters meet.
        if (i > 0 && !out.empty() && out.back() != ' ' &&
            (kind(c) == 1 || (kind(c) == 0) != (kind(code_name[i - 1]) == 0))) {
            out += ' ';
        }
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace ui::screens

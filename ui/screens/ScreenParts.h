#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Vec2.h"
#include "ui/skin_look.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace ui::screens {

// How a screen of the menu comes in and goes out: the menu moves its own column away and back.
struct Transitions {
    std::function<void(engine::GameObject* panel)> show;
    std::function<void(engine::GameObject* panel)> hide;
};

// The pieces the game-services screens are made of, every one dressed by the skin.
engine::GameObject* dressed(engine::GameObject* o, skin_look::part role);
engine::Text* text_line(engine::GameObject* parent, const std::string& name,
                        const std::string& text, engine::Vec2 position, engine::Vec2 size,
                        float font_size, skin_look::part role = skin_look::part::label);
engine::GameObject* wide_button(engine::GameObject* parent, const std::string& name,
                                const std::string& text, engine::Vec2 position,
                                std::function<void()> action);
// A chevron on a button plate, for paging a list.
engine::GameObject* arrow_button(engine::GameObject* parent, const std::string& name, bool next,
                                 engine::Vec2 position, std::function<void()> action);
// A full-screen panel in the backdrop colour with its title and a BACK button (the back key
// presses it too) that runs `back`.
engine::GameObject* screen_panel(engine::GameObject* canvas, const std::string& name,
                                 const std::string& title, std::function<void()> back);

// "Play10Rounds" -> "PLAY 10 ROUNDS": the name of a counter or achievement as a player reads it.
std::string spoken_name(const std::string& code_name);

} // namespace ui::screens

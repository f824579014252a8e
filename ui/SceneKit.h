#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Vec2.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

// Small building blocks for the scene builders: every screen of the game is made from these.
namespace kit {

// A plain object with a rectangle.
engine::GameObject* node(engine::GameObject* parent, const std::string& name,
                         engine::Vec2 position = {}, engine::Vec2 size = {100.0F, 100.0F});
// An image-backed button that runs `on_click` when pressed.
engine::GameObject* button(engine::GameObject* parent, const std::string& name,
                           std::function<void()> on_click, engine::Vec2 position = {},
                           engine::Vec2 size = {220.0F, 120.0F}, const std::string& label = {});
// A label; `text` is a term of the language tables, shown in the player's language.
engine::GameObject* label(engine::GameObject* parent, const std::string& name,
                          const std::string& text, engine::Vec2 position = {});
// A panel: an image that catches presses below it, with the "ui_in" and "ui_out" clips and,
// when given, the animator states it plays.
engine::GameObject* panel(engine::GameObject* parent, const std::string& name, bool active,
                          const std::vector<std::string>& animator_states = {},
                          engine::Vec2 size = {1080.0F, 1920.0F});
// A holder of sound objects that the older pair of sound settings shows or hides: "bgsound"
// (the music, "bgmusic") or "soundeffect" (the effects, "fxon").
engine::GameObject* sound_holder(engine::GameObject* parent, const std::string& tag);
// The camera, the input dispatcher and the drawing root every screen has.
engine::GameObject* screen(const std::string& canvas_name = "Canvas");

} // namespace kit
} // namespace ui

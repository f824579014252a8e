#pragma once

#include <SDL.h>

namespace sdl {

// Keyboard input for the focused text field (engine::InputField): typed text, Backspace,
// and pasting the clipboard with Ctrl+V (Cmd+V on a Mac) or Shift+Insert. Enter and Escape
// leave the field. Returns true when the event went to a field; otherwise the backend
// handles it as usual.
bool handle_text_entry(const SDL_Event& event);

// Keeps the platform's text input (and a phone's on-screen keyboard) on while a field has
// the focus and off otherwise; run once a frame.
void follow_text_focus();

} // namespace sdl

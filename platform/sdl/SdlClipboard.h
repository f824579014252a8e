#pragma once

#include <string>

namespace sdl {

// Puts text on the system's clipboard (the window's video subsystem must be running); a
// failure is a warning in the log.
void copy_to_clipboard(const std::string& text);

} // namespace sdl

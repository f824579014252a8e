/*
 * Hands a string to SDL's clipboard up to its first NUL; callers get no failure result.
 */
#include "platform/sdl/SdlClipboard.h"

#include "platform/engine/Log.h"

#include <SDL.h>

namespace sdl {

void copy_to_clipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::Log::warning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
    }
}

} // namespace sdl

/*
 * Routes keyboard events to the focused InputField, which is looked up afresh on each call, so no
 * state is kept here. While a field has the focus, text input and key presses are consumed; other
 * events return false and go on to the caller's handling.
 */
#include "platform/sdl/SdlTextEntry.h"

#include "platform/engine/widgets/InputField.h"

#include <string>

namespace sdl {

namespace {

void paste(engine::InputField& field) {
    if (!SDL_HasClipboardText()) {
        return;
    }
    char* text = SDL_GetClipboardText();
    if (text) {
        field.paste(text);
        // SDL allocated this copy for the caller, so it goes back through SDL_free.
        SDL_free(text);
    }
}

} // namespace

bool handle_text_entry(const SDL_Event& event) {
    engine::InputField* field = engine::InputField::focused();
    if (!field) {
        return false;
    }
    if (event.type == SDL_TEXTINPUT) {
        field->insert(event.text.text);
        return true;
    }
    if (event.type != SDL_KEYDOWN) {
        return false;
    }
    const SDL_Keycode key = event.key.keysym.sym;
    const Uint16 mods = event.key.keysym.mod;
    if (key == SDLK_BACKSPACE) {
        field->backspace();
        return true;
    }
    if ((key == SDLK_v && (mods & (KMOD_CTRL | KMOD_GUI))) ||
        (key == SDLK_INSERT && (mods & KMOD_SHIFT))) {
        paste(*field);
        return true;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        field->blur();
        return true;
    }
    // Other keys (letters arrive as text input) stay with the field while it has the focus.
    return true;
}

void follow_text_focus() {
    const bool want = engine::InputField::focused() != nullptr;
    // SDL is called just when its state differs from the focus, so running this each frame costs
    // no repeated starts or stops.
    if (want != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (want) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

} // namespace sdl

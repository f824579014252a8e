#pragma once

#include "platform/engine/Engine.h"
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>

namespace quorvel_test {

// The window backend of `engine`, drawing offscreen at its default 540 x 960 as the pixel
// tests read it. Null (and a failed expectation naming why) when SDL cannot start.
inline std::unique_ptr<sdl::SdlBackend>
offscreen_backend(engine::Engine& engine, bool audio = sdl::BackendOptions{}.audio) {
    sdl::BackendOptions options;
    options.offscreen = true;
    options.audio = audio;
    auto made = sdl::SdlBackend::create(engine, options);
    EXPECT_TRUE(made) << made.error();
    return made ? std::move(*made) : nullptr;
}

// A key press as the window's event queue receives it (the queue must be started).
inline void push_key(SDL_Keycode key, Uint16 mods = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mods;
    SDL_PushEvent(&e);
}

} // namespace quorvel_test

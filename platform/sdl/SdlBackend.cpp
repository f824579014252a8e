/*
 * Shows the engine's scenes in a window or on an offscreen surface and turns SDL events into
 * engine input. Each pass of the main loop reads events, steps the engine by a fixed time, lets
 * the painter and audio catch up, and then shows the frame. A signature of the last picture shown
 * lets an unchanged scene go undrawn, so drawing outside that path and window events have to clear
 * it. A script driver can run the frames instead, with added commands that draw the scene and read
 * its pixels back.
 */
#include "platform/sdl/SdlBackend.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/headless/ScriptDriver.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlTextEntry.h"
#include "platform/sdl/WidgetPainter.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sdl {

namespace {
// Serves as both the pace of shown frames and the time step given to the engine, so a slow frame
// slows the game down instead of making a longer step.
constexpr double frame_seconds = 1.0 / 60.0;

// Whether the renderer draws with OpenGL through one of Mesa's CPU rasterisers (no GPU, a virtual
// display such as Xvfb).
bool rasterised_on_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The prefix also matches SDL's "opengles" and "opengles2" renderers. With any other renderer
    // there may be no OpenGL context to question, so the answer is no.
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view(info.name).rfind("opengl", 0) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up through SDL at run time, so the program need not link to OpenGL. The call relies
    // on the context that creating the renderer made current.
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int gl_renderer = 0x1F01;
    const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr;
    if (!name) {
        return false;
    }
    std::string_view text(reinterpret_cast<const char*>(name));
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (text.find(cpu) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}
} // namespace

// Gives null when the software renderer cannot be made either; the caller then reports SDL's
// error.
SDL_Renderer* make_window_renderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a GPU the "accelerated" renderer is OpenGL rasterised on the CPU, which costs
    // several times more per frame than SDL's own software renderer blitting straight to the
    // window: take that one instead, unless a renderer was asked for by name.
    if (renderer && !SDL_getenv("SDL_RENDER_DRIVER") && rasterised_on_cpu(renderer)) {
        // SDL allows one renderer to a window, so this one must go before another can be made.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        // Keeps SDL from backing the window's surface with an accelerated texture, which could
        // bring the OpenGL cost back under the software renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Reached both when the accelerated renderer was given up above and when it could not be
    // created at all.
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

SdlBackend::SdlBackend(engine::Engine& engine, BackendOptions options)
    : engine_(engine), options_(std::move(options)) {}

// Whatever can fail is in init, not in the constructor. When init fails, the partly built backend
// is destroyed on return, and its destructor releases just what had been made.
engine::Result<std::unique_ptr<SdlBackend>> SdlBackend::create(engine::Engine& engine,
                                                               BackendOptions options) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend(engine, std::move(options)));
    if (auto ok = backend->init(); !ok) {
        return engine::Error{ok.error()};
    }
    return backend;
}

engine::Result<void> SdlBackend::init() {
    if (TTF_Init() != 0) {
        return engine::Error{std::string("cannot start the font renderer: ") + TTF_GetError()};
    }
    // Set straight after the start, so that the destructor balances it even when a later step
    // fails.
    ttf_ = true;
    if (options_.offscreen) {
        // This path never starts SDL's video subsystem, so it works on a machine without a
        // display.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            return engine::Error{std::string("cannot make an offscreen surface: ") +
                                 SDL_GetError()};
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return engine::Error{std::string("no display available (") + SDL_GetError() + ")"};
        }
        video_ = true;
        // SDL falls back to drivers that show nothing when no display is there; unless they
        // were asked for by name, that means there is no display.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        // With SDL_VIDEODRIVER=dummy the dummy driver is accepted; with the variable unset, the
        // same driver is reported as no display.
        if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
            !(wanted && driver == wanted)) {
            return engine::Error{"no display available (DISPLAY and WAYLAND_DISPLAY are not set)"};
        }
        window_ = SDL_CreateWindow("Quorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            return engine::Error{std::string("cannot open a window (") + SDL_GetError() + ")"};
        }
        SDL_SetWindowMinimumSize(window_, 270, 480);
        renderer_ = make_window_renderer(window_);
    }
    if (!renderer_) {
        return engine::Error{std::string("cannot make a renderer: ") + SDL_GetError()};
    }
    painter_ = std::make_unique<WidgetPainter>(renderer_, options_.font_dir);
    // Made even when sound is off or offscreen, because after_frame calls it without a check; only
    // opening the device is optional.
    audio_ = std::make_unique<SdlAudio>();
    if (options_.audio && !options_.offscreen) {
        audio_->open();
    }
    // Needs the surface or the renderer, so it comes after both, and it gives the engine a screen
    // size before the first frame.
    update_output_size();
    frame_start_ = SDL_GetPerformanceCounter();
    return {};
}

// Releases in the reverse order of init: the painter before the renderer it draws with, and the
// renderer before its surface or window. The checks let it run on a backend whose init stopped
// partway.
SdlBackend::~SdlBackend() {
    audio_.reset();
    painter_.reset();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (video_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (ttf_) {
        TTF_Quit();
    }
    SDL_Quit();
}

// Sizes are in output pixels, not window points. They are read again before each drawing, since a
// window can be resized between frames.
void SdlBackend::update_output_size() {
    if (surface_) {
        out_w_ = surface_->w;
        out_h_ = surface_->h;
    } else {
        SDL_GetRendererOutputSize(renderer_, &out_w_, &out_h_);
    }
    engine::Screen::set_size(out_w_, out_h_);
}

// Draws without presenting. Clearing the signature makes the next show_frame draw and present
// again, even if the scene has not changed since.
void SdlBackend::render() {
    update_output_size();
    shown_.reset();
    painter_->draw(out_w_, out_h_);
}

// Does nothing offscreen, not even the wait, so scripted runs without a window are not held to
// display speed.
void SdlBackend::present() {
    if (!window_) {
        return;
    }
    SDL_RenderPresent(renderer_);
    wait_out_frame();
}

// Tells whether the frame was drawn, false meaning the window already shows this picture.
// Offscreen it draws every time.
bool SdlBackend::show_frame() {
    update_output_size();
    // The output size goes into the signature, so a resize can count as a new picture even when
    // the scene stands still.
    std::size_t signature = painter_->scene_signature(out_w_, out_h_);
    if (window_ && shown_ == signature) {
        // Without this wait, a still scene would make the main loop spin as fast as the processor
        // allows.
        wait_out_frame();
        return false;
    }
    painter_->draw(out_w_, out_h_);
    present();
    shown_ = signature;
    return true;
}

void SdlBackend::wait_out_frame() {
    // Vsync usually paces the frame already; this covers displays without it and frames that
    // were not presented.
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start_) / freq;
    if (spent < frame_seconds) {
        // SDL_Delay takes whole milliseconds and the cast rounds down: after 10 ms of work, 6.67
        // ms remain and 6 are asked for.
        SDL_Delay(static_cast<Uint32>((frame_seconds - spent) * 1000.0));
    }
    // Counts from now, not from when the frame was due, so a late frame is not made up for by
    // rushing the next ones.
    frame_start_ = SDL_GetPerformanceCounter();
}

// Call it after the engine's step, so that sound follows what the sources became in this frame.
void SdlBackend::after_frame(double dt) {
    painter_->tick(dt);
    audio_->sync();
}

// A whole tap at one point, with no frame between down and up. The point is in output pixels, so
// no density scaling is applied.
void SdlBackend::press(float px, float py) {
    engine::Input::pointer_down({px, py});
    engine::Input::pointer_up({px, py});
}

bool SdlBackend::pump_events() {
    SDL_Event e;
    float density_x = 1.0F;
    float density_y = 1.0F;
    if (window_) {
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // A window 540 points wide with 1080 output pixels gives a density of 2, so a click at x
        // 100 lands on pixel 200. A zero size keeps the density at 1 and avoids dividing by zero.
        if (ww > 0 && wh > 0) {
            density_x = static_cast<float>(out_w_) / static_cast<float>(ww);
            density_y = static_cast<float>(out_h_) / static_cast<float>(wh);
        }
    }
    // Window coordinates to output pixels (a high-density display has more pixels than points).
    auto at = [&](int x, int y) {
        return engine::Vec2{static_cast<float>(x) * density_x, static_cast<float>(y) * density_y};
    };
    follow_text_focus();
    while (SDL_PollEvent(&e)) {
        // Text entry sees each event first, and what it takes does not reach the game's input
        // below.
        if (handle_text_entry(e)) {
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
            // Leaves at once with any later events unread; the caller decides how to end.
            return false;
        case SDL_WINDOWEVENT:
            // Shown again, uncovered or resized: what the window held may be gone.
            shown_.reset();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                engine_.dispatch_focus(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine_.dispatch_focus(true);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                update_output_size();
            }
            break;
        // Fingers arrive as mouse events too (SDL_HINT_TOUCH_MOUSE_EVENTS).
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                engine::Input::pointer_down(at(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only as a drag with the left button held; plain hovering is not passed
            // on.
            if (e.motion.state & SDL_BUTTON_LMASK) {
                engine::Input::pointer_move(at(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                engine::Input::pointer_up(at(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            // Ignoring repeats makes a held key go back once. SDLK_AC_BACK is the code SDL gives
            // Android's back button.
            if (e.key.repeat == 0 &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                engine::Input::back_key();
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Reads the renderer's current target, so callers render first: after a present, its content is no
// longer defined.
Pixels SdlBackend::read_pixels() {
    Pixels p;
    p.width = out_w_;
    p.height = out_h_;
    p.rgba.resize(static_cast<std::size_t>(out_w_ * out_h_ * 4));
    // SDL names this format from the highest byte of a 32-bit value down, so on a little-endian
    // machine the bytes lie in memory as red, green, blue, alpha.
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, p.rgba.data(), out_w_ * 4);
    // A screen has no transparency.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        p.rgba[i] = 255;
    }
    p.opaque = true;
    return p;
}

engine::Result<void> SdlBackend::screenshot(const std::filesystem::path& file) {
    render();
    return write_png(file, read_pixels());
}

// Closing the window is announced to the engine with dispatch_quit, while a quit the engine itself
// requested simply ends the loop.
int SdlBackend::run() {
    while (!engine_.quit_requested()) {
        if (!pump_events()) {
            engine_.dispatch_quit();
            break;
        }
        engine_.step_frame(frame_seconds);
        after_frame(frame_seconds);
        show_frame();
    }
    return 0;
}

// The hook and the commands keep a pointer to this backend, so the driver must not run them once
// it is destroyed.
void SdlBackend::attach(headless::ScriptDriver& driver) {
    driver.set_frame_hook([this, &driver] {
        // Offscreen, this is all a scripted frame does; drawing waits until a command asks for
        // pixels.
        after_frame(frame_seconds);
        if (window_) {
            if (!pump_events()) {
                driver.engine().request_quit();
            }
            render();
            present();
        }
    });
    driver.register_command(
        "screenshot", [this](const headless::ScriptDriver::Args& a, headless::ScriptDriver& d) {
            if (a.size() != 1) {
                throw std::runtime_error("usage: screenshot FILE.png");
            }
            std::filesystem::path file = a[0];
            if (file.has_parent_path()) {
                std::error_code ec;
                // The error code keeps a failure from throwing here; whether the picture was saved
                // is judged by the result of screenshot.
                std::filesystem::create_directories(file.parent_path(), ec);
            }
            if (auto ok = screenshot(file); !ok) {
                d.fail(ok.error());
                return;
            }
            d.print("screenshot " + file.filename().string());
        });
    register_pixel_commands(driver);
}

namespace {

// A rectangle of output pixels, from two corners given on the reference screen.
struct Region {
    // The second corner is exclusive: x from 10 to 20 covers ten columns.
    int x0, y0, x1, y1;
};

// The corners may come in any order, and parts beyond the screen are cut off. On a screen 100
// wide, x from 120 to 150 clamps to 100 and 100, which is empty and throws.
Region region_of(const headless::ScriptDriver::Args& a, int width, int height) {
    engine::Vec2 p = headless::ScriptDriver::screen_point(a[0], a[1]);
    engine::Vec2 q = headless::ScriptDriver::screen_point(a[2], a[3]);
    auto clamp_x = [width](float v) { return std::clamp(static_cast<int>(v), 0, width); };
    auto clamp_y = [height](float v) { return std::clamp(static_cast<int>(v), 0, height); };
    Region r{clamp_x(std::min(p.x, q.x)), clamp_y(std::min(p.y, q.y)), clamp_x(std::max(p.x, q.x)),
             clamp_y(std::max(p.y, q.y))};
    if (r.x1 <= r.x0 || r.y1 <= r.y0) {
        throw std::runtime_error("the region is empty or off the screen");
    }
    return r;
}

// The caller must have checked that the point is inside the picture.
std::string hex_colour(const Pixels& pixels, int x, int y) {
    const auto* px = &pixels.rgba[static_cast<std::size_t>((y * pixels.width + x) * 4)];
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", px[0], px[1], px[2]);
    return text;
}

} // namespace

// What the player sees, for flows that check that a press changed the picture: the colour of
// one point, and whether a region looks different from when it was last snapped.
void SdlBackend::register_pixel_commands(headless::ScriptDriver& driver) {
    using Args = headless::ScriptDriver::Args;
    driver.register_command("pixel", [this](const Args& a, headless::ScriptDriver& d) {
        if (a.size() != 2) {
            throw std::runtime_error("usage: pixel X Y");
        }
        render();
        Pixels pixels = read_pixels();
        engine::Vec2 p = headless::ScriptDriver::screen_point(a[0], a[1]);
        int x = static_cast<int>(p.x);
        int y = static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) {
            throw std::runtime_error("the point is off the screen");
        }
        d.print("pixel " + a[0] + " " + a[1] + "=" + hex_colour(pixels, x, y));
    });
    driver.register_command("snap", [this](const Args& a, headless::ScriptDriver& d) {
        if (a.size() != 5) {
            throw std::runtime_error("usage: snap NAME X1 Y1 X2 Y2");
        }
        render();
        Snap snap;
        snap.pixels = read_pixels();
        // Skips the name, leaving the four coordinates region_of expects, and needs the pixels
        // already read for their size.
        Region r = region_of({a.begin() + 1, a.end()}, snap.pixels.width, snap.pixels.height);
        snap.x0 = r.x0;
        snap.y0 = r.y0;
        snap.x1 = r.x1;
        snap.y1 = r.y1;
        // Replaces an earlier snap of the same name. As the last step, it leaves that one
        // untouched when the region is refused.
        snaps_[a[0]] = std::move(snap);
        (void)d;
    });
    driver.register_command("changed", [this](const Args& a, headless::ScriptDriver& d) {
        if (a.size() != 1) {
            throw std::runtime_error("usage: changed NAME");
        }
        auto it = snaps_.find(a[0]);
        if (it == snaps_.end()) {
            d.fail("no snap named '" + a[0] + "'");
            return;
        }
        render();
        Pixels now = read_pixels();
        const Snap& before = it->second;
        // After a resize the stored region and pixel offsets no longer match the new picture, so
        // it counts as changed without comparing.
        if (now.width != before.pixels.width || now.height != before.pixels.height) {
            d.print("changed " + a[0] + "=true");
            return;
        }
        // A press shows as a clear change; a particle or a fading glint is not one.
        long differing = 0;
        long total = 0;
        for (int y = before.y0; y < before.y1; ++y) {
            for (int x = before.x0; x < before.x1; ++x) {
                auto i = static_cast<std::size_t>((y * now.width + x) * 4);
                int diff = 0;
                for (int c = 0; c < 3; ++c) {
                    // The channel that moved most decides, so a change in one colour is not
                    // averaged away. Alpha is left out because read_pixels sets it to 255.
                    diff = std::max(diff, std::abs(now.rgba[i + c] - before.pixels.rgba[i + c]));
                }
                // A difference of 24 is still ignored; 25 counts.
                differing += diff > 24 ? 1 : 0;
                ++total;
            }
        }
        // In a region of 50 by 40, which is 2000 pixels, 20 differing ones are enough and 19 are
        // not. The total cannot be zero, since region_of refuses empty regions.
        bool changed = differing * 100 >= total; // at least 1% of the region
        d.print("changed " + a[0] + "=" + (changed ? "true" : "false"));
    });
}

} // namespace sdl

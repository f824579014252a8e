#pragma once

#include "platform/engine/Result.h"
#include "platform/sdl/ShapeRaster.h"

#include <SDL.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
class GameObject;
} // namespace engine
namespace headless {
class ScriptDriver;
}

namespace sdl {

class WidgetPainter;
class SdlAudio;

struct BackendOptions {
    // Draw into memory with the software renderer: no display and no audio needed.
    bool offscreen = false;
    int width = 540;
    int height = 960;
    bool audio = true;
    std::string font_dir = "/usr/share/fonts/truetype/dejavu";
};

// The renderer of a window: the GPU's, or SDL's software renderer where OpenGL would only be
// rasterised on the CPU (no GPU).
SDL_Renderer* make_window_renderer(SDL_Window* window);

// The game in a window: a portrait window (resizable, high-density aware) that shows the
// engine's widget tree at 60 frames per second, passes mouse and touch presses, moves and releases
// to the engine's pointer, and plays the scenes' sound. Offscreen, the same drawing goes into a
// surface, for screenshots and the frame benchmark.
class SdlBackend {
public:
    static engine::Result<std::unique_ptr<SdlBackend>> create(engine::Engine& engine,
                                                              BackendOptions options);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Draws the current state of the scenes (into the window's back buffer or the surface).
    void render();
    // Shows the drawn frame and waits out the rest of the frame time.
    void present();
    // One frame of the interactive loop after the engine's step: draws and shows it only when
    // the picture would differ from the one on screen, then waits out the frame time. True
    // when it drew.
    bool show_frame();
    // Handles window and input events; false once the window was closed.
    bool pump_events();
    // Moves particles and trails, and plays what the audio sources ask for: once a frame.
    void after_frame(double dt);

    // The last drawn frame.
    Pixels read_pixels();
    engine::Result<void> screenshot(const std::filesystem::path& file);

    // The interactive loop: frames at 60 per second until the window closes or the game quits.
    // A frame that would look like the last one shown is neither drawn nor presented: a still
    // screen costs only the engine's step.
    int run();
    // Lets a script drive the game here: it draws (in a window) after every frame the script
    // steps, and adds the commands `screenshot FILE.png`, `pixel X Y`, `snap NAME X1 Y1 X2 Y2`
    // and `changed NAME`.
    void attach(headless::ScriptDriver& driver);

    WidgetPainter& painter() { return *painter_; }
    int output_width() const { return out_w_; }
    int output_height() const { return out_h_; }
    bool offscreen() const { return options_.offscreen; }
    // A press and release at a pixel of the output, as a finger would make it.
    void press(float px, float py);

private:
    SdlBackend(engine::Engine& engine, BackendOptions options);
    engine::Result<void> init();
    void register_pixel_commands(headless::ScriptDriver& driver);
    void update_output_size();

    engine::Engine& engine_;
    BackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<WidgetPainter> painter_;
    std::unique_ptr<SdlAudio> audio_;
    int out_w_ = 0;
    int out_h_ = 0;
    Uint64 frame_start_ = 0;
    void wait_out_frame();
    // What the window shows, as WidgetPainter::scene_signature sums it; none after anything
    // that may have spoiled it (exposure, a resize, a draw for a script command).
    std::optional<std::size_t> shown_;
    // Regions of earlier frames kept by the script command `snap`.
    struct Snap {
        Pixels pixels;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::map<std::string, Snap> snaps_;
    bool video_ = false;
    bool ttf_ = false;
};

} // namespace sdl

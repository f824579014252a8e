#include "platform/sdl/SdlBackend.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/headless/ScriptDriver.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/WidgetPainter.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
constexpr double frame_seconds = 1.0 / 60.0;
}

SdlBackend::SdlBackend(engine::Engine& engine, BackendOptions options)
    : engine_(engine), options_(std::move(options)) {}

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
    ttf_ = true;
    if (options_.offscreen) {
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
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!renderer_) {
        return engine::Error{std::string("cannot make a renderer: ") + SDL_GetError()};
    }
    painter_ = std::make_unique<WidgetPainter>(renderer_, options_.font_dir);
    audio_ = std::make_unique<SdlAudio>();
    if (options_.audio && !options_.offscreen) {
        audio_->open();
    }
    update_output_size();
    frame_start_ = SDL_GetPerformanceCounter();
    return {};
}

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

void SdlBackend::update_output_size() {
    if (surface_) {
        out_w_ = surface_->w;
        out_h_ = surface_->h;
    } else {
        SDL_GetRendererOutputSize(renderer_, &out_w_, &out_h_);
    }
    engine::Screen::set_size(out_w_, out_h_);
}

void SdlBackend::render() {
    update_output_size();
    painter_->draw(out_w_, out_h_);
}

void SdlBackend::present() {
    if (!window_) {
        return;
    }
    SDL_RenderPresent(renderer_);
    // Vsync usually paces the frame already; this covers displays without it.
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start_) / freq;
    if (spent < frame_seconds) {
        SDL_Delay(static_cast<Uint32>((frame_seconds - spent) * 1000.0));
    }
    frame_start_ = SDL_GetPerformanceCounter();
}

void SdlBackend::after_frame(double dt) {
    painter_->tick(dt);
    audio_->sync();
}

void SdlBackend::press(float px, float py) {
    if (engine::GameObject* target = painter_->hit(px, py)) {
        engine::Input::tap(*target);
    }
}

bool SdlBackend::pump_events() {
    SDL_Event e;
    float density_x = 1.0F;
    float density_y = 1.0F;
    if (window_) {
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            density_x = static_cast<float>(out_w_) / static_cast<float>(ww);
            density_y = static_cast<float>(out_h_) / static_cast<float>(wh);
        }
    }
    auto slide = [this](engine::GameObject* o, float px, float py) {
        auto* slider = o ? o->get_component<engine::Slider>() : nullptr;
        if (!slider || !slider->interactable || !slider->enabled()) {
            return;
        }
        Placement p = placement_of(*o);
        engine::Vec2 c = painter_->to_canvas(px, py);
        float half = p.size.x * std::abs(p.scale.x) / 2.0F;
        float t = half > 0.0F ? (c.x - (p.position.x - half)) / (2.0F * half) : 0.0F;
        slider->set_value(slider->min_value +
                          std::clamp(t, 0.0F, 1.0F) * (slider->max_value - slider->min_value));
        (void)py;
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                engine_.dispatch_focus(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine_.dispatch_focus(true);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                update_output_size();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                float px = static_cast<float>(e.button.x) * density_x;
                float py = static_cast<float>(e.button.y) * density_y;
                pressed_ = painter_->hit(px, py);
                slide(pressed_, px, py);
            }
            break;
        case SDL_MOUSEMOTION:
            if (pressed_ && (e.motion.state & SDL_BUTTON_LMASK)) {
                slide(pressed_, static_cast<float>(e.motion.x) * density_x,
                      static_cast<float>(e.motion.y) * density_y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                float px = static_cast<float>(e.button.x) * density_x;
                float py = static_cast<float>(e.button.y) * density_y;
                engine::GameObject* released = painter_->hit(px, py);
                // A press counts where it began and ended on the same widget.
                if (released && released == pressed_ && !released->is_destroyed()) {
                    engine::Input::tap(*released);
                }
                pressed_ = nullptr;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

Pixels SdlBackend::read_pixels() {
    Pixels p;
    p.width = out_w_;
    p.height = out_h_;
    p.rgba.resize(static_cast<std::size_t>(out_w_ * out_h_ * 4));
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

int SdlBackend::run() {
    while (!engine_.quit_requested()) {
        if (!pump_events()) {
            engine_.dispatch_quit();
            break;
        }
        engine_.step_frame(frame_seconds);
        after_frame(frame_seconds);
        render();
        present();
    }
    return 0;
}

void SdlBackend::attach(headless::ScriptDriver& driver) {
    driver.set_frame_hook([this, &driver] {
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
                std::filesystem::create_directories(file.parent_path(), ec);
            }
            if (auto ok = screenshot(file); !ok) {
                d.fail(ok.error());
                return;
            }
            d.print("screenshot " + file.filename().string());
        });
}

} // namespace sdl

// The window leaves a frame undrawn when it would look like the one on screen: every change a
// player could see (a move, a label, a colour, an object shown or hidden, a line) draws again,
// and a still screen does not.
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/Text.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/WidgetPainter.h"
#include "ui/SceneKit.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::GameObject;

class FrameSkip : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{{}, 1});
        engine::SceneManager::register_scene("still", [] {
            GameObject* canvas = ui::kit::screen();
            ui::kit::node(canvas, "backdrop", {}, {1080.0F, 1920.0F})
                ->add_component<engine::Image>()
                .sprite = "gradient:c2=e9dfcc";
            GameObject* card = ui::kit::node(canvas, "card", {0.0F, 200.0F}, {600.0F, 300.0F});
            card->add_component<engine::Image>().sprite = "rounded:r=0.2";
            ui::kit::node(card, "title", {}, {500.0F, 100.0F})
                ->add_component<engine::Text>("SCORE 1")
                .font_size = 60.0F;
            auto& line = ui::kit::node(canvas, "line")->add_component<engine::LineRenderer>();
            line.points = {{-200.0F, -400.0F}, {200.0F, -400.0F}};
        });
        // SDL's dummy video driver stands in for a display: a real window's loop.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // What is drawn is not what these tests look at: SDL's own renderer keeps the system's
        // OpenGL libraries (and what they keep for the process) out of the test.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        sdl::BackendOptions options;
        options.audio = false;
        auto made = sdl::SdlBackend::create(*engine_, options);
        ASSERT_TRUE(made) << made.error();
        backend_ = std::move(*made);
        engine::SceneManager::load_scene("still");
        step();
    }
    void TearDown() override {
        backend_.reset();
        engine_.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
    }
    bool step() {
        engine_->step_frame(1.0 / 60.0);
        backend_->after_frame(1.0 / 60.0);
        return backend_->show_frame();
    }
    static GameObject& find(const std::string& path) {
        GameObject* o = engine::SceneManager::find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdl::SdlBackend> backend_;
};

TEST_F(FrameSkip, AStillScreenIsDrawnOnce) {
    EXPECT_FALSE(step());
    EXPECT_FALSE(step());
}

TEST_F(FrameSkip, EveryVisibleChangeDrawsAgain) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a move", [] { find("Canvas/card").rect().position.x += 1.0F; }},
        {"a resize", [] { find("Canvas/card").rect().size.y += 2.0F; }},
        {"a label",
         [] { find("Canvas/card/title").get_component<engine::Text>()->text = "SCORE 2"; }},
        {"a label's colour",
         [] {
             find("Canvas/card/title").get_component<engine::Text>()->color = {1.0F, 0.0F, 0.0F,
                                                                               1.0F};
         }},
        {"an image's colour",
         [] {
             find("Canvas/card").get_component<engine::Image>()->color = {0.2F, 0.3F, 0.4F, 1.0F};
         }},
        {"an image's sprite",
         [] { find("Canvas/card").get_component<engine::Image>()->sprite = "rounded:r=0.4"; }},
        {"a disabled image",
         [] { find("Canvas/card").get_component<engine::Image>()->set_enabled(false); }},
        {"a hidden object", [] { find("Canvas/card/title").set_active(false); }},
        {"a line's end",
         [] { find("Canvas/line").get_component<engine::LineRenderer>()->points[1].y += 5.0F; }},
        {"a new object", [] { ui::kit::node(&find("Canvas/card"), "badge"); }},
    };
    for (const auto& [what, change] : changes) {
        ASSERT_FALSE(step()) << "before " << what;
        change();
        EXPECT_TRUE(step()) << what;
    }
}

// Screenshots and the pixel commands draw whatever the window shows.
TEST_F(FrameSkip, ADrawForAScriptDrawsTheNextFrameToo) {
    backend_->render();
    EXPECT_TRUE(step());
    EXPECT_FALSE(step());
}

} // namespace

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/sdl/OffscreenBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using quorvel_test::push_key;

// Records the pointer as each frame's updates see it: what gestures such as swipes read.
class PointerProbe : public engine::Component {
public:
    std::vector<engine::Vec2> held_at;
    int downs = 0;
    int ups = 0;
    void update() override {
        downs += engine::Input::get_pointer_down() ? 1 : 0;
        ups += engine::Input::get_pointer_up() ? 1 : 0;
        if (engine::Input::get_pointer()) {
            held_at.push_back(engine::Input::pointer_position());
        }
    }
};

// The window's mouse (and fingers, which SDL also reports as mouse events) reach the engine's
// pointer: presses, moves and releases, and the back key. The output is 540 x 960, so the
// reference canvas is drawn at half size with its centre at (270, 480).
class WindowPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{{}, 1});
        backend_ = quorvel_test::offscreen_backend(*engine_, false);
        ASSERT_TRUE(backend_);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        engine::GameObject* canvas = engine::GameObject::create("Canvas");
        canvas->add_component<engine::Canvas>();
        probe_ = &canvas->add_component<PointerProbe>();
        engine::GameObject* ok = engine::GameObject::create("ok", canvas);
        ok->rect().size = {200.0F, 200.0F};
        ok->add_component<engine::Button>().add_listener([this] { ++presses_; });
        engine::GameObject* back = engine::GameObject::create("back", canvas);
        back->set_tag(engine::Input::back_tag);
        back->rect().position = {-400.0F, 850.0F};
        back->add_component<engine::Button>().add_listener([this] { ++backs_; });
        frame();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        backend_.reset();
        engine_.reset();
    }

    static void push_button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void push_motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // One frame of the window loop: events first, then the engine.
    void frame() {
        ASSERT_TRUE(backend_->pump_events());
        engine_->step_frame(1.0 / 60.0);
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdl::SdlBackend> backend_;
    PointerProbe* probe_ = nullptr;
    int presses_ = 0;
    int backs_ = 0;
};

TEST_F(WindowPointerTest, AClickOnAWidgetPressesItAndADragIsSeenAsItMoves) {
    push_button(SDL_MOUSEBUTTONDOWN, 270, 480);
    push_button(SDL_MOUSEBUTTONUP, 270, 480);
    frame();
    EXPECT_EQ(presses_, 1);
    // A swipe across the screen: the frames between press and release see it move.
    push_button(SDL_MOUSEBUTTONDOWN, 450, 480);
    frame();
    for (int x = 400; x >= 100; x -= 100) {
        push_motion(x, 480);
        frame();
    }
    push_button(SDL_MOUSEBUTTONUP, 100, 480);
    frame();
    EXPECT_EQ(probe_->downs, 2);
    EXPECT_EQ(probe_->ups, 2);
    ASSERT_GE(probe_->held_at.size(), 4U);
    EXPECT_FLOAT_EQ(probe_->held_at.front().x, 450.0F);
    EXPECT_FLOAT_EQ(probe_->held_at.back().x, 100.0F);
    EXPECT_EQ(presses_, 1); // it began and ended off the widget
}

TEST_F(WindowPointerTest, EscapePressesTheWayBack) {
    push_key(SDLK_ESCAPE);
    frame();
    EXPECT_EQ(backs_, 1);
    EXPECT_EQ(presses_, 0);
}

} // namespace

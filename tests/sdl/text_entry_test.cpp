#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/sdl/OffscreenBackend.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

using quorvel_test::push_key;

// The window's keyboard reaches the focused text field: typed text, Backspace, the
// clipboard, and Escape leaving the field (instead of going back a screen).
class TextEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{{}, 1});
        backend_ = quorvel_test::offscreen_backend(*engine_, false);
        ASSERT_TRUE(backend_);
        // Offscreen drawing needs no video; the event queue is started here instead.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        field_ = &engine::GameObject::create("field")->add_component<engine::InputField>();
        engine_->step_frame(1.0 / 60.0);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        backend_.reset();
        engine_.reset();
    }

    static void push_text(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    void pump() {
        ASSERT_TRUE(backend_->pump_events());
        engine_->step_frame(1.0 / 60.0);
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdl::SdlBackend> backend_;
    engine::InputField* field_ = nullptr;
};

TEST_F(TextEntryTest, KeysReachOnlyTheFocusedField) {
    push_text("ignored");
    pump();
    EXPECT_EQ(field_->text(), "");

    // Text input is on from the first frame with a focused field.
    field_->focus();
    pump();
    push_text("ann@");
    push_text("exämple");
    push_key(SDLK_BACKSPACE);
    pump();
    EXPECT_EQ(field_->text(), "ann@exämpl");

    if (SDL_SetClipboardText("e.com\nrest") == 0) {
        push_key(SDLK_v, KMOD_LCTRL);
        pump();
        EXPECT_EQ(field_->text(), "ann@exämple.com");
    }

    push_key(SDLK_ESCAPE);
    pump();
    EXPECT_FALSE(field_->is_focused());
    EXPECT_FALSE(engine::Input::get_back_down());
}

} // namespace

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Slider.h"

#include <vector>

namespace {

// Records what the pointer looked like to each frame's update.
class PointerProbe : public engine::Component {
public:
    struct Seen {
        bool down;
        bool held;
        bool up;
        engine::Vec2 position;
    };
    std::vector<Seen> seen;
    void update() override {
        seen.push_back({engine::Input::get_pointer_down(), engine::Input::get_pointer(),
                        engine::Input::get_pointer_up(), engine::Input::pointer_position()});
    }
};

class PointerTest : public EngineFixture {};

// A press or release between frames is seen by exactly the next frame.
TEST_F(PointerTest, PressAndReleaseAreSeenForOneFrame) {
    auto& probe = engine::GameObject::create("probe")->add_component<PointerProbe>();
    frames(1);
    engine::Input::pointer_down({10.0F, 20.0F});
    frames(2);
    engine::Input::pointer_move({50.0F, 20.0F});
    frames(1);
    engine::Input::pointer_up();
    frames(2);
    ASSERT_EQ(probe.seen.size(), 6U);
    EXPECT_FALSE(probe.seen[0].down || probe.seen[0].held);
    EXPECT_TRUE(probe.seen[1].down && probe.seen[1].held);
    EXPECT_FALSE(probe.seen[2].down);
    EXPECT_TRUE(probe.seen[2].held);
    EXPECT_EQ(probe.seen[3].position, (engine::Vec2{50.0F, 20.0F}));
    EXPECT_TRUE(probe.seen[4].up && !probe.seen[4].held);
    EXPECT_FALSE(probe.seen[5].up);
}

TEST_F(PointerTest, AReleaseWithoutAPressIsNothing) {
    auto& probe = engine::GameObject::create("probe")->add_component<PointerProbe>();
    engine::Input::pointer_up();
    frames(1);
    ASSERT_EQ(probe.seen.size(), 1U);
    EXPECT_FALSE(probe.seen[0].up);
}

// The pointer as the one path of presses: the hit test decides what is pressed, as the player
// sees it.
class PointerPressTest : public EngineFixture {
protected:
    void SetUp() override {
        engine::Screen::set_size(1080, 1920);
        canvas = engine::GameObject::create("Canvas");
        canvas->add_component<engine::Canvas>();
        cell = engine::GameObject::create("cell", canvas);
        cell->add_component<engine::Button>().add_listener([this] { ++presses; });
    }
    // Screen pixels of a canvas point (the screen is the reference canvas here).
    static engine::Vec2 px(float x, float y) { return engine::Screen::to_screen({x, y}); }
    bool click(engine::Vec2 at) {
        engine::Input::pointer_down(at);
        return engine::Input::pointer_up(at);
    }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* cell = nullptr;
    int presses = 0;
};

TEST_F(PointerPressTest, AReleaseOnTheWidgetItWentDownOnPressesIt) {
    EXPECT_TRUE(click(px(40.0F, -40.0F)));
    EXPECT_FALSE(click(px(60.0F, 0.0F))); // just outside the 100 x 100 cell
    engine::Input::pointer_down(px(0.0F, 0.0F));
    EXPECT_FALSE(engine::Input::pointer_up(px(300.0F, 0.0F))); // dragged off before lifting
    EXPECT_EQ(presses, 1);
}

TEST_F(PointerPressTest, OnlyAnEnabledBlockerDrawnOverAWidgetCatchesItsPresses) {
    engine::GameObject* cover = engine::GameObject::create("block_player", canvas);
    cover->rect().size = {1080.0F, 1920.0F};
    auto& blocker = cover->add_component<engine::InputBlocker>();
    EXPECT_FALSE(click(px(0.0F, 0.0F)));
    // A scene may keep its blocker built and switched off: then it catches nothing.
    blocker.set_enabled(false);
    EXPECT_TRUE(click(px(0.0F, 0.0F)));
    // Drawn below the widget, an enabled blocker does not cover it either.
    blocker.set_enabled(true);
    cover->set_parent(nullptr);
    cell->set_parent(nullptr);
    EXPECT_TRUE(click(px(0.0F, 0.0F)));
    EXPECT_EQ(presses, 2);
}

TEST_F(PointerPressTest, ASliderFollowsTheDragAlongItsWidth) {
    engine::GameObject* track = engine::GameObject::create("track", canvas);
    track->rect().position = {0.0F, 400.0F};
    track->rect().size = {400.0F, 40.0F};
    auto& slider = track->add_component<engine::Slider>();
    slider.min_value = 3.0F;
    slider.max_value = 11.0F;
    engine::Input::pointer_down(px(-200.0F, 400.0F));
    EXPECT_FLOAT_EQ(slider.value(), 3.0F);
    engine::Input::pointer_move(px(0.0F, 420.0F));
    EXPECT_FLOAT_EQ(slider.value(), 7.0F);
    engine::Input::pointer_move(px(900.0F, 300.0F)); // past the end, off the track
    engine::Input::pointer_up(px(900.0F, 300.0F));
    EXPECT_FLOAT_EQ(slider.value(), 11.0F);
}

// A finger held on a widget while the scene changes: the release finds the widget gone and
// presses nothing (under the sanitizers, a dangling reference would show here).
TEST_F(PointerPressTest, AWidgetHeldAcrossASceneLoadIsNotPressedOnRelease) {
    engine::SceneManager::register_scene(
        "Other", [] { engine::GameObject::create("other")->add_component<engine::Button>(); });
    engine::Input::pointer_down(px(0.0F, 0.0F));
    EXPECT_EQ(engine::Input::pressed(), cell);
    engine::SceneManager::load_scene("Other");
    frames(2);
    EXPECT_EQ(engine::Input::pressed(), nullptr);
    EXPECT_FALSE(engine::Input::pointer_up(px(0.0F, 0.0F)));
    EXPECT_EQ(presses, 0);
}

} // namespace

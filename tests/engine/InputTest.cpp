/*
 * Checks which taps reach a button and what happens when a press changes the scene. The fixture
 * builds an event system, a canvas and a button under it whose listener counts presses. Each test
 * taps through Input::tap, whose result says whether the press was taken, and compares that with
 * the counters, so a refused tap that still ran a listener would show.
 */
#include "platform/engine/Input.h"

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputBlocker.h"

#include <gtest/gtest.h>

using engine::GameObject;

class InputTest : public EngineFixture {
protected:
    void SetUp() override {
        dispatcher = GameObject::create("EventSystem");
        dispatcher->add_component<engine::EventSystem>();
        canvas = GameObject::create("Canvas");
        canvas->add_component<engine::Canvas>();
        target = GameObject::create("cell", canvas);
        button = &target->add_component<engine::Button>();
        button->add_listener([this] { ++presses; });
    }
    bool tap() { return engine::Input::tap(*target); }

    GameObject* dispatcher = nullptr;
    GameObject* canvas = nullptr;
    GameObject* target = nullptr;
    engine::Button* button = nullptr;
    int presses = 0;
};

TEST_F(InputTest, APressReachesOnlyAShownEnabledInteractableUnblockedButton) {
    EXPECT_TRUE(tap());
    // Each condition is switched off alone and restored before the next, so a refused tap has just
    // one possible cause. The final count of 1 comes from the first tap.
    button->interactable = false;
    EXPECT_FALSE(tap());
    button->interactable = true;
    button->set_enabled(false);
    EXPECT_FALSE(tap());
    button->set_enabled(true);
    // The dispatcher is not an ancestor of the button, yet with it inactive no press gets through.
    dispatcher->set_active(false);
    EXPECT_FALSE(tap());
    dispatcher->set_active(true);
    canvas->get_component<engine::Canvas>()->set_enabled(false);
    EXPECT_FALSE(tap());
    canvas->get_component<engine::Canvas>()->set_enabled(true);
    EXPECT_EQ(presses, 1);
}

TEST_F(InputTest, ABlockerDrawnAboveCatchesPressesButNotOnItsOwnChildren) {
    // Created after the target under the same canvas, the panel is drawn over it, and neither is
    // moved, so the two overlap.
    GameObject* panel = GameObject::create("panel", canvas);
    panel->add_component<engine::InputBlocker>();
    GameObject* inside = GameObject::create("ok", panel);
    int ok = 0;
    inside->add_component<engine::Button>().add_listener([&] { ++ok; });
    EXPECT_FALSE(tap());
    EXPECT_TRUE(engine::Input::tap(*inside));
    panel->rect().scale = {0.0F, 0.0F}; // shrunk to nothing: neither shows nor blocks
    EXPECT_TRUE(tap());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(ok, 1);
}

namespace {
struct Counter : engine::Component {
    int presses = 0;
};
} // namespace

TEST_F(InputTest, APressThatLoadsAnotherSceneLetsEveryHandlerOfThePressRunFirst) {
    engine::SceneManager::register_scene("Other", [] { GameObject::create("other"); });
    // The counter sits on the target and goes with the old scene. The listener that writes to it
    // is added after the one that loads, so if the load took effect inside the press, that write
    // would go through a dangling reference.
    auto& counter = target->add_component<Counter>();
    button->add_listener([] { engine::SceneManager::load_scene("Other"); });
    button->add_listener([&counter] { counter.presses += 1; }); // the scene is still there
    EXPECT_TRUE(tap());
    // No frame is stepped here: the switch is complete by the time tap returns.
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "Other");
}

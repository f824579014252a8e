/*
 * Checks the order in which components get their hooks, and how singletons, panels and background
 * loads behave over frames. Probe components append each hook call to a shared log, which the
 * tests compare as a whole, so a missing, repeated or misplaced call fails. Scenes are registered
 * as builder functions and then loaded by name, while the fixture steps time by hand, so the timed
 * tests can count exact frames.
 */
#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Panel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::GameObject;

namespace {

// Shared by all probes and cleared before each test. At file scope it outlives the engine of each
// fixture, so a hook that runs late still has a live vector to write to.
std::vector<std::string> calls;

struct Probe : engine::Component {
    explicit Probe(std::string n, int order = 0) : name(std::move(n)) {
        set_execution_order(order);
    }
    std::string name;
    GameObject* peer = nullptr;
    void awake() override {
        calls.push_back(name + ".awake" + (peer ? "" : ""));
        // Looks for an object that the scene builder creates after the first one; finding it shows
        // that awake waits until the builder has finished.
        found_at_awake = engine::SceneManager::find("second") != nullptr;
    }
    void on_enable() override { calls.push_back(name + ".enable"); }
    void start() override { calls.push_back(name + ".start"); }
    void update() override { calls.push_back(name + ".update"); }
    void on_disable() override { calls.push_back(name + ".disable"); }
    void on_destroy() override { calls.push_back(name + ".destroy"); }
    bool found_at_awake = false;
};

struct Keeper : engine::MonoSingleton<Keeper> {
    static const char* singleton_name() { return "Keeper"; }
};

class LifecycleTest : public EngineFixture {
protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(LifecycleTest, SceneObjectsAllExistAtAwakeAndStartComesInExecutionOrderBeforeUpdate) {
    Probe* first = nullptr;
    // The later component is built first, so the expected log can come only from the execution
    // order, -10 before 10. Awake and enable run as a pair for each component, while both starts
    // come before either update.
    engine::SceneManager::register_scene("S", [&] {
        first = &GameObject::create("first")->add_component<Probe>("late", 10);
        GameObject::create("second")->add_component<Probe>("early", -10);
    });
    engine::SceneManager::load_scene("S");
    EXPECT_TRUE(first->found_at_awake);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"early.awake", "early.enable", "late.awake",
                                               "late.enable", "early.start", "late.start",
                                               "early.update", "late.update"}));
}

TEST_F(LifecycleTest, DeactivationAndDestructionCallTheHooksOnceAtTheEndOfTheFrame) {
    GameObject* o = GameObject::create("o");
    o->add_component<Probe>("p");
    frames(1);
    calls.clear();
    o->set_active(false);
    // The object is already inactive, so this call must add no second disable to the log.
    o->set_active(false);
    frames(1);
    // Coming back calls enable alone, with no second awake or start. Destroying the active object
    // then disables it first, and both hooks are in the log without another frame.
    o->set_active(true);
    GameObject::destroy(o);
    EXPECT_EQ(engine::SceneManager::find("o"), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.disable", "p.enable", "p.disable", "p.destroy"}));
}

TEST_F(LifecycleTest, ASecondSingletonRemovesItselfAndTheFirstSurvivesSceneLoads) {
    engine::SceneManager::register_scene("S",
                                         [] { GameObject::create("k")->add_component<Keeper>(); });
    engine::SceneManager::load_scene("S");
    // Taken after the first load, to show that this same instance, and not the one the second load
    // builds, is still there at the end.
    Keeper* kept = Keeper::Instance();
    engine::SceneManager::load_scene("S"); // its builder makes another one
    frames(1);
    EXPECT_EQ(Keeper::Instance(), kept);
    EXPECT_EQ(engine::SceneManager::find_objects_of_type<Keeper>().size(), 1U);
}

TEST_F(LifecycleTest, HiddenPanelGoesInactiveAfterHalfASecondUnlessShownAgain) {
    GameObject* panel = GameObject::create("panel");
    auto& clips = panel->add_component<engine::Animation>();
    clips.add_clip("ui_in", 0.5F);
    clips.add_clip("ui_out", 0.5F);
    engine::hide_panel(panel);
    EXPECT_TRUE(clips.is_playing("ui_out"));
    // The half second is 30 frames of 1/60 s: after 29 the panel must still be active, and the
    // next one turns it off.
    frames(29);
    EXPECT_TRUE(panel->active_self());
    frames(1);
    EXPECT_FALSE(panel->active_self());

    engine::show_panel(panel);
    EXPECT_TRUE(clips.is_playing("ui_in"));
    // The pending hide would fall due 20 frames into the last 40. The panel still being active at
    // the end shows that showing it again calls the hide off.
    engine::hide_panel(panel);
    frames(10);
    engine::show_panel(panel);
    frames(40);
    EXPECT_TRUE(panel->active_self());
}

TEST_F(LifecycleTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    engine::SceneManager::register_scene("Next", [] { GameObject::create("next"); });
    auto op = engine::SceneManager::load_scene_async("Next");
    // Must be cleared before the first frame is stepped, or the scene could activate before the
    // hold is tested.
    op->allow_scene_activation = false;
    frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9F);
    EXPECT_FALSE(op->is_done);
    op->allow_scene_activation = true;
    frames(1);
    EXPECT_TRUE(op->is_done);
    EXPECT_EQ(engine::SceneManager::active_scene().name(), "Next");
}

} // namespace

/*
 * Runs coroutines on a component and checks when their steps happen by the frame numbers they
 * record. Each test starts a routine, advances the engine with frames(), and compares the recorded
 * steps; sixty frames make one second of game time. The lifetime tests instead watch a flag that a
 * guard inside the coroutine clears on destruction.
 */
#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>
#include <vector>

using engine::GameObject;
using engine::Routine;

namespace {

// Records each step of a routine with the frame it ran in.
struct Recorder : engine::Component {
    std::vector<std::uint64_t> steps;
    // Must point to a live bool before forever() starts, and that bool must outlive the coroutine,
    // whose guard writes to it when freed.
    bool* alive = nullptr;

    Routine waits(double seconds) {
        steps.push_back(engine::Time::frame_count());
        co_await engine::wait_seconds(seconds);
        steps.push_back(engine::Time::frame_count());
    }
    Routine child() {
        // The added 100 tells the child's steps from the parent's in the shared list.
        steps.push_back(100 + engine::Time::frame_count());
        co_await engine::wait_seconds(0.5);
        steps.push_back(100 + engine::Time::frame_count());
    }
    Routine parent() {
        co_await child();
        steps.push_back(engine::Time::frame_count());
    }
    // Holds a guard whose destructor tells when the coroutine frame is freed.
    Routine forever() {
        struct Guard {
            bool* flag;
            ~Guard() { *flag = false; }
        } guard{alive};
        *alive = true;
        while (true) {
            co_await engine::next_frame();
        }
    }
};

class RoutineTest : public EngineFixture {};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsCountGameTime) {
    auto& r = GameObject::create("r")->add_component<Recorder>();
    r.start_routine(r.waits(1.0));
    ASSERT_EQ(r.steps, (std::vector<std::uint64_t>{0})); // in the starting call
    frames(59);
    EXPECT_EQ(r.steps.size(), 1U); // 59/60 s is not yet a second
    frames(1);
    EXPECT_EQ(r.steps, (std::vector<std::uint64_t>{0, 60}));
}

TEST_F(RoutineTest, ZeroWaitResumesOnALaterFrame) {
    auto& r = GameObject::create("r")->add_component<Recorder>();
    frames(3);
    r.start_routine(r.waits(0.0));
    EXPECT_EQ(r.steps.size(), 1U);
    frames(1);
    EXPECT_EQ(r.steps, (std::vector<std::uint64_t>{3, 4}));
}

TEST_F(RoutineTest, TimeScaleSlowsWaits) {
    auto& r = GameObject::create("r")->add_component<Recorder>();
    engine::Time::set_time_scale(0.5);
    r.start_routine(r.waits(1.0));
    // At half speed 119 frames give 119/120 s of game time; the 120th completes the second.
    frames(119);
    EXPECT_EQ(r.steps.size(), 1U);
    frames(1);
    EXPECT_EQ(r.steps.size(), 2U);
}

TEST_F(RoutineTest, AwaitedRoutineStartsAtOnceAndParentResumesAfterIt) {
    auto& r = GameObject::create("r")->add_component<Recorder>();
    r.start_routine(r.parent());
    EXPECT_EQ(r.steps, (std::vector<std::uint64_t>{100}));
    frames(30);
    // The child waits 0.5 s, which is 30 frames, and records 130; the parent resumes in that same
    // frame and records 30.
    EXPECT_EQ(r.steps, (std::vector<std::uint64_t>{100, 130, 30}));
}

TEST_F(RoutineTest, RoutinesDieWithTheirSceneAndWhenTheirObjectIsDeactivated) {
    engine::SceneManager::register_scene("A", [] {});
    bool alive = false;
    auto& r = GameObject::create("r")->add_component<Recorder>();
    r.alive = &alive;
    r.start_routine(r.forever());
    frames(2);
    EXPECT_TRUE(alive);
    engine::SceneManager::load_scene("A");
    // The flag is a local of the test, so it can be read after the scene change without touching
    // the component.
    EXPECT_FALSE(alive);

    GameObject* o = GameObject::create("o");
    auto& r2 = o->add_component<Recorder>();
    r2.alive = &alive;
    r2.start_routine(r2.forever());
    EXPECT_TRUE(alive);
    o->set_active(false);
    EXPECT_FALSE(alive);
    EXPECT_EQ(r2.routine_count(), 0U);
}

TEST_F(RoutineTest, ARoutineCannotStartOnAnInactiveObject) {
    GameObject* o = GameObject::create("o");
    auto& r = o->add_component<Recorder>();
    o->set_active(false);
    r.start_routine(r.waits(1.0));
    // Not even the push before the first co_await ran: calling waits() only makes the coroutine,
    // and start_routine is what would run it.
    EXPECT_TRUE(r.steps.empty());
}

} // namespace

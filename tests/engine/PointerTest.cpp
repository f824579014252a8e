#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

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

} // namespace

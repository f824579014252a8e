// What a clip does to its object is declared with the clip: the drawing and the hit test follow
// the declared effect, never the clip's name.
#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Placement.h"
#include "platform/engine/widgets/Animation.h"

namespace {

using engine::ClipEffect;
using engine::GameObject;

class ClipEffectTest : public EngineFixture {
protected:
    ClipEffectTest() {
        object_ = GameObject::create("panel");
        object_->rect().size = {200.0F, 200.0F};
        clips_ = &object_->add_component<engine::Animation>();
        clips_->add_clip("fold", 0.5F, ClipEffect::disappear);
        clips_->add_clip("wobble", 0.5F, ClipEffect::shake);
        clips_->add_clip("ui_out", 0.5F); // a panel clip's name, but no effect declared
    }
    engine::Placement placed() const {
        engine::Placement p = engine::placement_of(*object_);
        engine::apply_animation(*object_, p);
        return p;
    }

    GameObject* object_ = nullptr;
    engine::Animation* clips_ = nullptr;
};

TEST_F(ClipEffectTest, DisappearFadesAndShrinksAndStaysOut) {
    clips_->play("fold");
    frames(15);
    engine::Placement half = placed();
    EXPECT_TRUE(half.animated);
    EXPECT_GT(half.alpha, 0.0F);
    EXPECT_LT(half.alpha, 1.0F);
    EXPECT_LT(half.scale.x, 1.0F);
    frames(30);
    ASSERT_FALSE(clips_->is_playing());
    EXPECT_EQ(placed().alpha, 0.0F);
    // Another clip brings it back.
    clips_->play("wobble");
    frames(30);
    EXPECT_EQ(placed().alpha, 1.0F);
}

TEST_F(ClipEffectTest, TheEffectComesWithTheClipNotWithItsName) {
    clips_->play("wobble");
    frames(10);
    engine::Placement shaking = placed();
    EXPECT_NE(shaking.rotation, 0.0F);
    EXPECT_EQ(shaking.alpha, 1.0F);

    clips_->play("ui_out");
    EXPECT_EQ(clips_->current_effect(), ClipEffect::none);
    frames(15);
    EXPECT_EQ(placed().alpha, 1.0F);
    frames(30);
    EXPECT_EQ(placed().alpha, 1.0F);
    EXPECT_EQ(placed().scale.x, 1.0F);
}

} // namespace

#include "platform/engine/HitTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Placement.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Toggle.h"

namespace engine {

void lay_out_scenes() {
    for (GameObject* root : SceneManager::roots()) {
        arrange_layouts(*root);
    }
}

std::optional<Placement> shown_placement(const GameObject& target) {
    lay_out_scenes();
    std::optional<Placement> found;
    walk_shown([&](GameObject& o, const Placement& p) {
        if (&o == &target) {
            found = p;
        }
        return !found;
    });
    return found;
}

GameObject* hit_test(Vec2 canvas_point) {
    // Grid cells have their places only once their layouts ran; a press between frames must
    // see them where they will be drawn.
    lay_out_scenes();
    GameObject* found = nullptr;
    walk_shown([&](GameObject& o, const Placement& p) {
        bool widget =
            o.get_component<Button>() || o.get_component<Toggle>() || o.get_component<Slider>();
        // A blocker switched off catches nothing: a scene may keep one built and disabled
        // until a turn of the computer or a panel needs it.
        auto* blocker = o.get_component<InputBlocker>();
        bool blocking = blocker && blocker->enabled();
        if ((widget || blocking) && p.contains(canvas_point)) {
            found = widget ? &o : nullptr;
        }
        return true;
    });
    return found;
}

} // namespace engine

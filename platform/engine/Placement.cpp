/*
 * Composes where objects land on the reference canvas and walks the shown ones in drawing order.
 * walk_shown sorts the scene roots and hands each to walk_shown_from, which builds a Placement
 * from the parent's, lets the object's own clip alter it, calls the visitor and recurses with the
 * result. A clip's scale, rotation and alpha therefore reach the whole subtree. placement_of
 * composes down the same parent chain but leaves the clips out.
 */
#include "platform/engine/Placement.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/InputBlocker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

// The comparison is exact: anchors that span only one axis do not count, and such an object keeps
// its own size.
bool stretched(const RectTransform& r) {
    return r.anchor_min.x == 0.0F && r.anchor_min.y == 0.0F && r.anchor_max.x == 1.0F &&
           r.anchor_max.y == 1.0F;
}

} // namespace

void walk_shown_from(GameObject& o, const Placement& parent, const PlacedVisitor& visit) {
    if (o.is_destroyed() || !o.active_self()) {
        return;
    }
    if (auto* canvas = o.get_component<Canvas>(); canvas && !canvas->enabled()) {
        return;
    }
    Placement p = child_placement(o, parent);
    apply_animation(o, p);
    // Children multiply what they inherit, so nothing below a zero scale or a faded-out object
    // could show again, and the subtree is dropped. A negative scale passes.
    if (p.scale.x == 0.0F || p.scale.y == 0.0F || p.alpha <= 0.002F) {
        return;
    }
    if (!visit(o, p)) {
        return;
    }
    // A visitor may add children; indices keep the walk valid.
    for (std::size_t i = 0; i < o.children().size(); ++i) {
        walk_shown_from(*o.children()[i], p, visit);
    }
}

Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0.0F) {
        return v;
    }
    float a = degrees * std::numbers::pi_v<float> / 180.0F;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// The absolute value keeps a mirrored object's extent positive: size 100 at scale -2 gives 200.
Vec2 Placement::extent() const {
    return {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
}

// Position is the centre and the edges count as inside: an extent of 200 x 100 at the origin
// contains (100, 50) but not (101, 0).
bool Placement::contains(Vec2 c) const {
    Vec2 e = extent();
    return std::abs(c.x - position.x) <= e.x / 2.0F && std::abs(c.y - position.y) <= e.y / 2.0F;
}

Placement child_placement(const GameObject& o, const Placement& parent) {
    const auto& r = o.rect();
    Placement p;
    // The offset is scaled in the parent's own axes and only then turned. An offset of (10, 0)
    // under scale 2 and rotation 90 lands at (0, 20) from the parent.
    p.position =
        parent.position +
        rotate({r.position.x * parent.scale.x, r.position.y * parent.scale.y}, parent.rotation);
    p.scale = {parent.scale.x * r.scale.x, parent.scale.y * r.scale.y};
    p.rotation = parent.rotation + r.rotation;
    p.alpha = parent.alpha;
    p.animated = parent.animated;
    // The parent's size is taken unscaled because p.scale already carries its scale. A stretched
    // root keeps its own size.
    p.size = stretched(r) && o.parent() ? parent.size : r.size;
    return p;
}

// Objects move with the effect of their playing clip, as the clip declares it; a panel whose
// last clip took it out stays out until another clip plays.
void apply_animation(const GameObject& o, Placement& p) {
    auto* a = o.get_component<Animation>();
    if (!a) {
        return;
    }
    // A notice shows only while its clip plays: it pops up and fades away.
    if (a->has_effect(ClipEffect::notice)) {
        if (a->current_effect() != ClipEffect::notice) {
            p.alpha = 0.0F;
            return;
        }
        float t = std::clamp(a->normalized_time(), 0.0F, 1.0F);
        p.animated = true;
        // Opacity is full from t = 1/6 to t = 3/4: at t = 0.1 the factor is 0.6, at t = 0.9 it is
        // 0.4.
        p.alpha *= std::min({1.0F, t * 6.0F, (1.0F - t) * 4.0F});
        p.scale = p.scale *
                  (1.0F + 0.08F * std::sin(std::min(t * 6.0F, 1.0F) * std::numbers::pi_v<float>));
        return;
    }
    if (!a->is_playing()) {
        if (a->last_effect() == ClipEffect::disappear) {
            p.alpha = 0.0F;
        }
        return;
    }
    float t = std::clamp(a->normalized_time(), 0.0F, 1.0F);
    p.animated = true;
    // Fast at first, then slowing: t = 0.5 gives 0.75, so an appearing panel is then at 75%
    // opacity and 0.975 of its scale.
    float ease = 1.0F - (1.0F - t) * (1.0F - t);
    switch (a->current_effect()) {
    case ClipEffect::appear:
        p.alpha *= ease;
        p.scale = p.scale * (0.9F + 0.1F * ease);
        break;
    case ClipEffect::disappear:
        p.alpha *= 1.0F - ease;
        p.scale = p.scale * (1.0F - 0.1F * ease);
        break;
    case ClipEffect::shake:
        // Two full swings over the clip, with an amplitude that shrinks from 3 degrees to none, so
        // the object ends upright.
        p.rotation += 3.0F * std::sin(t * std::numbers::pi_v<float> * 4.0F) * (1.0F - t);
        break;
    case ClipEffect::pulse:
        p.scale = p.scale * (1.0F + 0.35F * std::sin(t * std::numbers::pi_v<float>));
        break;
    default:
        break;
    }
}

Placement placement_of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
    }
    Placement p;
    p.size = {canvas_width, canvas_height};
    // Each placement needs its parent's, so the chain, collected from the object upwards, is
    // composed backwards from the root.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = child_placement(**it, p);
    }
    return p;
}

void walk_shown(const PlacedVisitor& visit) {
    std::vector<GameObject*> roots = SceneManager::roots();
    // Drawing roots with a higher sort order come later, in front.
    std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
        auto order = [](GameObject* o) {
            auto* c = o->get_component<Canvas>();
            return c ? c->sort_order : 0;
        };
        return order(a) < order(b);
    });
    Placement top;
    top.size = {canvas_width, canvas_height};
    for (GameObject* root : roots) {
        walk_shown_from(*root, top, visit);
    }
}

} // namespace engine

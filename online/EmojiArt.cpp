/*
 * Builds each emoji as a small stack of image children under a holder. The heart and the star are
 * one part each; every other id starts with the yellow disc and adds features over it, so the
 * order of the part() calls is the order of the layers. known() looks an id up in ids(), but
 * draw() makes no such check, and an unlisted id comes out as the plain smile.
 */
#include "online/EmojiArt.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"

#include <algorithm>

namespace online {

namespace {

using engine::Color;
using engine::GameObject;

constexpr Color face{1.0F, 0.80F, 0.20F, 1.0F};
constexpr Color ink{0.25F, 0.16F, 0.08F, 1.0F};
constexpr Color lens{0.10F, 0.10F, 0.14F, 1.0F};

// A part of the picture, placed in shares of the holder's side (0, 0 the centre; y up).
GameObject* part(GameObject& holder, const char* name, const std::string& sprite, Color colour,
                 float x, float y, float w, float h) {
    // The shorter side is the unit, so the picture keeps its proportions in a holder that is not
    // square: in one of 200 by 100, the 0.92 face is 92 by 92.
    const float side = std::min(holder.rect().size.x, holder.rect().size.y);
    GameObject* o = GameObject::create(name, &holder);
    o->rect().position = {x * side, y * side};
    o->rect().size = {w * side, h * side};
    auto& image = o->add_component<engine::Image>();
    image.sprite = sprite;
    image.color = colour;
    image.raycast_target = false;
    return o;
}

void eyes(GameObject& h, float size) {
    part(h, "eye_l", "disc", ink, -0.16F, 0.1F, size, size);
    part(h, "eye_r", "disc", ink, 0.16F, 0.1F, size, size);
}

// A smile: a ring with its upper half covered by the face.
void smile(GameObject& h) {
    part(h, "mouth", "ring:w=0.22", ink, 0.0F, -0.02F, 0.6F, 0.6F);
    // The cover spans 0.11 plus and minus 0.13: from -0.02, the ring's centre, up to 0.24. The
    // eyes sit at 0.1, inside that band, so they must be drawn after the smile or the cover hides
    // them.
    part(h, "mouth_cover", "", face, 0.0F, 0.11F, 0.52F, 0.26F);
}

} // namespace

const std::vector<std::string>& EmojiArt::ids() {
    static const std::vector<std::string> all{"smile", "wow", "meh", "cool", "heart", "star"};
    return all;
}

bool EmojiArt::known(const std::string& id) {
    const auto& all = ids();
    return std::find(all.begin(), all.end(), id) != all.end();
}

void EmojiArt::draw(GameObject& h, const std::string& id) {
    if (id == "heart") {
        part(h, "heart", "heart", {0.90F, 0.18F, 0.30F, 1.0F}, 0.0F, 0.0F, 1.0F, 1.0F);
        return;
    }
    if (id == "star") {
        part(h, "star", "star", {1.0F, 0.72F, 0.10F, 1.0F}, 0.0F, 0.0F, 1.0F, 1.0F);
        return;
    }
    part(h, "face", "disc", face, 0.0F, 0.0F, 0.92F, 0.92F);
    if (id == "wow") {
        eyes(h, 0.14F);
        part(h, "mouth", "ring:w=0.3", ink, 0.0F, -0.2F, 0.3F, 0.3F);
    } else if (id == "meh") {
        eyes(h, 0.12F);
        part(h, "mouth", "", ink, 0.0F, -0.2F, 0.4F, 0.07F);
    } else if (id == "cool") {
        // The mouth's cover goes first, under the glasses.
        smile(h);
        part(h, "lens_l", "disc", lens, -0.17F, 0.1F, 0.26F, 0.26F);
        part(h, "lens_r", "disc", lens, 0.17F, 0.1F, 0.26F, 0.26F);
        part(h, "bridge", "", lens, 0.0F, 0.14F, 0.2F, 0.05F);
    } else {
        smile(h);
        eyes(h, 0.12F);
    }
}

} // namespace online

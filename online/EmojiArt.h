#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace online {

// The chat's emoji, drawn from the backend's shapes like the rest of the game's art (no
// picture files): faces of discs and rings on a yellow disc, a heart and a star. Both devices
// carry the same set; the ids travel over the network.
class EmojiArt {
public:
    // In the order the chat shows them.
    static const std::vector<std::string>& ids();
    static bool known(const std::string& id);
    // Draws the emoji as children of `holder`, filling its rectangle.
    static void draw(engine::GameObject& holder, const std::string& id);
};

} // namespace online

#pragma once

#include <string>

namespace online {

// One emoji of the chat: `id` is what travels in "ShowEmojiRPC" and names its picture.
struct Emoji {
    std::string sprite;
    std::string id;
};

} // namespace online

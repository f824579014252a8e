#pragma once

#include "online/Emoji.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/services/Rooms.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace online {

class MPPlayerView;

// The emoji chat: a button for every emoji, and the call that shows one by its sender's badge
// on both screens. It speaks on a network view of its own.
class MPChatPanel final : public engine::Component {
public:
    static constexpr const char* ShowEmojiRPC = "ShowEmojiRPC";

    std::vector<Emoji> emojiList;
    MPPlayerView* localPlayerView = nullptr;
    MPPlayerView* guestPlayerView = nullptr;
    engine::GameObject* emojiButtonsHolder = nullptr;
    // Raised when the local player's own emoji shows.
    engine::Event OnEmojiUsed;

    void start() override;
    void on_destroy() override;
    void SendEmoji(const std::string& id);

private:
    void make_buttons();
    void receive(const services::RoomCall& call);

    services::Rooms* bound_to_ = nullptr;
    int binding_ = 0;
};

} // namespace online

#pragma once

#include "platform/engine/Component.h"
#include "ui/Listening.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace online {

class MPChatPanel;

// The top bar: the player's rating and the chat button. The chat opens only once the game has
// started, and after each emoji sent it stays shut for chatLockTime: one emoji per period.
class MPTopPanelController final : public engine::Component {
public:
    engine::Button* chatButton = nullptr;
    engine::Text* rankInfo = nullptr;
    engine::GameObject* chatPanel = nullptr; // plays "EmojiPanel_in" and "EmojiPanel_out"
    MPChatPanel* chat = nullptr;
    float chatLockTime = 3.0F;
    bool EmojiPanelShow = false;
    bool chatPanelLocked = true;

    void start() override;
    void update() override;
    void on_destroy() override;

    void ShowChatPanel();
    void HideChatPanel();
    void LockChat();

private:
    engine::Routine lock_for_a_while();

    ui::Listening listening_;
};

} // namespace online

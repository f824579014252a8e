/*
 * Keeps the rating in the top bar current and rations the emoji chat through chatPanelLocked. The
 * lock starts closed, the game's start opens it, and an emoji sent runs a routine that hides the
 * panel, locks it for chatLockTime seconds and opens the lock again. EmojiPanelShow remembers
 * whether the panel is out, so one button both opens and closes it.
 */
#include "online/MPTopPanelController.h"

#include "online/MPChatPanel.h"
#include "online/MPGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "player/PlayerData.h"

#include <string>

namespace online {

namespace {

void play(engine::GameObject* panel, const char* clip) {
    if (!panel) {
        return;
    }
    if (auto* clips = panel->get_component<engine::Animation>()) {
        clips->play(clip);
    }
}

} // namespace

void MPTopPanelController::start() {
    if (chat) {
        listening_.listen(chat->OnEmojiUsed, [this] { LockChat(); });
    }
    if (MPGameController* gc = MPGameController::Instance()) {
        listening_.listen(gc->OnGameStarted, [this] { chatPanelLocked = false; });
    }
}

void MPTopPanelController::on_destroy() {
    // Both listeners capture this, so they have to go before the component does.
    listening_.stop();
}

void MPTopPanelController::update() {
    if (rankInfo) {
        // Read again each frame, so a changed rating shows without an event for it.
        rankInfo->text =
            services::translate("RATING") + " " + std::to_string(player::PlayerData::RankPoints);
    }
}

void MPTopPanelController::ShowChatPanel() {
    if (chatPanelLocked || !chatPanel) {
        return;
    }
    if (EmojiPanelShow) {
        play(chatPanel, "EmojiPanel_out");
    } else {
        // Activated before the clip starts, since the scene builds the panel inactive.
        chatPanel->set_active(true);
        play(chatPanel, "EmojiPanel_in");
    }
    EmojiPanelShow = !EmojiPanelShow;
}

void MPTopPanelController::HideChatPanel() {
    play(chatPanel, "EmojiPanel_out");
    EmojiPanelShow = false;
}

void MPTopPanelController::LockChat() {
    start_routine(lock_for_a_while());
}

engine::Routine MPTopPanelController::lock_for_a_while() {
    HideChatPanel();
    if (chatButton) {
        chatButton->interactable = false;
    }
    chatPanelLocked = true;
    co_await engine::wait_seconds(chatLockTime);
    if (chatButton) {
        chatButton->interactable = true;
    }
    chatPanelLocked = false;
}

} // namespace online

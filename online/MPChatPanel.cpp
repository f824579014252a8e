/*
 * Builds the row of emoji buttons and carries emoji between the two screens. A press sends a call
 * to everyone in the room, the sender included, and receive() checks it before showing it by the
 * right badge. The calls use chat_view and are bound here, apart from the match's calls.
 */
#include "online/MPChatPanel.h"

#include "online/EmojiArt.h"
#include "online/MPGameController.h"
#include "online/MPPlayerView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/Services.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"

#include <fmt/format.h>

namespace online {

void MPChatPanel::make_buttons() {
    const auto& ids = EmojiArt::ids();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        // The list is filled even when there is no holder to put buttons in.
        emojiList.push_back({id, id});
        if (!emojiButtonsHolder) {
            continue;
        }
        // The row is centred on the holder. With four emoji the first sits at (0 - 1.5) * 150 =
        // -225 and the last at 225, with a gap of 14 between buttons.
        engine::GameObject* button = ui::kit::button(
            emojiButtonsHolder, "emoji_" + id, [this, id] { SendEmoji(id); },
            {(static_cast<float>(i) - static_cast<float>(ids.size() - 1) / 2.0F) * 150.0F, 0.0F},
            {136.0F, 136.0F});
        button->add_component<ui::skin_look>().role = ui::skin_look::part::cell;
        engine::GameObject* art = ui::kit::node(button, "art", {}, {120.0F, 120.0F});
        EmojiArt::draw(*art, id);
    }
}

void MPChatPanel::start() {
    make_buttons();
    services::Rooms* rooms = services::Services::rooms();
    if (!rooms) {
        return;
    }
    bound_to_ = rooms;
    binding_ = rooms->bind_call(MPGameController::chat_view, ShowEmojiRPC,
                                [this](const services::RoomCall& call) { receive(call); });
}

void MPChatPanel::on_destroy() {
    // The binding number belongs to the service that gave it, so it is not used on a replacement.
    if (bound_to_ && bound_to_ == services::Services::rooms()) {
        bound_to_->unbind_call(binding_);
    }
    bound_to_ = nullptr;
}

void MPChatPanel::SendEmoji(const std::string& id) {
    services::Rooms* rooms = services::Services::rooms();
    if (rooms && rooms->in_room()) {
        // Nothing is drawn here; the sender's own badge changes in receive() too.
        rooms->call_all(MPGameController::chat_view, ShowEmojiRPC,
                        {id, static_cast<std::int32_t>(rooms->local_actor_number())});
    }
}

void MPChatPanel::receive(const services::RoomCall& call) {
    services::Rooms* rooms = services::Services::rooms();
    // A wrong count or type gives null here rather than an exception, and the test below refuses
    // the call.
    const auto* id = call.args.size() == 2 ? std::get_if<std::string>(&call.args[0]) : nullptr;
    const auto* sender = call.args.size() == 2 ? std::get_if<std::int32_t>(&call.args[1]) : nullptr;
    // Only as itself, and only an emoji of the set.
    if (!id || !sender || *sender != call.sender || !EmojiArt::known(*id) || !rooms) {
        engine::Log::warning(
            fmt::format("Refused call {} from player {}", ShowEmojiRPC, call.sender));
        return;
    }
    if (*sender != rooms->local_actor_number()) {
        if (guestPlayerView) {
            guestPlayerView->ShowEmoji(*id);
        }
        return;
    }
    if (localPlayerView) {
        localPlayerView->ShowEmoji(*id);
    }
    OnEmojiUsed.raise();
}

} // namespace online

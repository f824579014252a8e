/*
 * Tells the player who the opponent is and wires OK to report the local seat as ready. The room's
 * master and the other member get different wording, and the seat passed in is used differently
 * for each.
 */
#include "online/MPJoinedPanel.h"

#include "online/MPCanvasController.h"
#include "online/MPGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"

namespace online {

void MPJoinedPanel::Show(const MPPlayer& seat) {
    MPGameController* gc = MPGameController::Instance();
    if (!gc) {
        return;
    }
    if (canvas) {
        canvas->EnableUi(&game_object());
    } else {
        game_object().set_active(true);
    }
    services::Rooms* rooms = gc->rooms();
    const bool master = rooms && rooms->is_master_client();
    MPPlayer ready = seat;
    if (master) {
        engine::Log::info("master client");
        if (joinInfo) {
            joinInfo->text = seat.player.nickname + " joined!";
        }
        // On the master the seat passed in is the player who joined, so the local seat replaces it
        // before OK reports it.
        if (const MPPlayer* local = gc->GetLocalPlayer()) {
            ready = *local;
        }
    } else {
        engine::Log::info("quest client");
        const MPPlayer* other = gc->GetGuestPlayer();
        if (joinInfo) {
            joinInfo->text =
                "You've joined a game with " + (other ? other->player.nickname : "") + "!";
        }
    }
    if (okButton) {
        // Show can run more than once; without this, one tap would call SetPlayerReady once per
        // earlier Show.
        okButton->remove_all_listeners();
        okButton->add_listener([this, ready] {
            if (canvas) {
                canvas->DisableUi(&game_object());
            }
            if (MPGameController* controller = MPGameController::Instance()) {
                controller->SetPlayerReady(ready);
            }
        });
    }
}

} // namespace online

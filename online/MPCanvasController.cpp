#include "online/MPCanvasController.h"

#include "ads/AdMob_Engine.h"
#include "online/DataManager.h"
#include "online/LivesPanelManager.h"
#include "online/MPGameController.h"
#include "online/MPGameOverPanel.h"
#include "online/MPJoinedPanel.h"
#include "online/MPLauncher.h"
#include "online/MPPlayerView.h"
#include "online/MPWaitingPanel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "ui/notice_panel.h"

#include <fmt/format.h>

namespace online {

void MPCanvasController::start() {
    if (Fader) {
        Fader->set_trigger("start");
    }
    EnableBanner();
    if (services::Rooms* rooms = services::Services::rooms(); rooms && rooms->in_room()) {
        ShowLocalName(rooms->nickname());
    }
    listen_to_match();
    set_up();
    // The server's count of the match stands over the one worked out here.
    record_token_ = DataManager::OnRecordTaken.add([this] { show_left_record(); });
}

void MPCanvasController::listen_to_match() {
    MPGameController* gc = Match;
    if (!gc) {
        return;
    }
    listening_.listen(gc->OnJoinInfo, [this, gc] {
        if (gc->JoinedSeat) {
            ShowJoinedPanel(*gc->JoinedSeat);
        }
    });
    listening_.listen(gc->OnBoardLock, [this, gc] { SetBoardBlocker(gc->board_closed()); });
    listening_.listen(gc->OnMatchEnded, [this] { ShowResult(); });
    listening_.listen(gc->OnLifeLost, [this] { RefreshLives(); });
    listening_.listen(gc->OnOpponentLeft, [this] { ShowOpponentLeft(); });
    // The calls that reached a joiner while its scene loaded, or those of a seat taken back
    // after a restart, reach the controller as it starts, before this screen listens: the
    // joined panel may be due already, and the board open or closed.
    if (gc->JoinedSeat) {
        ShowJoinedPanel(*gc->JoinedSeat);
    }
    if (gc->match()) {
        SetBoardBlocker(gc->board_closed());
    }
}

void MPCanvasController::RefreshLives() {
    auto* panel = outOfLivesPanel ? outOfLivesPanel->get_component<LivesPanelManager>() : nullptr;
    if (!panel) {
        return;
    }
    panel->RefreshPlayerLifes("");
    // The game-over panel's check ran before the life was taken; this one sees it gone.
    panel->Init();
}

void MPCanvasController::on_destroy() {
    listening_.stop();
    DataManager::OnRecordTaken.remove(record_token_);
    DisableBanner();
}

void MPCanvasController::EnableBanner() {
    if (ads::AdMob_Engine::exists()) {
        ads::AdMob_Engine::Instance()->download_baner_and_show();
    }
}

void MPCanvasController::DisableBanner() {
    if (ads::AdMob_Engine::exists()) {
        ads::AdMob_Engine::Instance()->remove_baner();
    }
}

bool MPCanvasController::set_up() {
    services::Rooms* rooms = services::Services::rooms();
    const int lives = player::PlayerData::Lives;
    // Only a master alone in the room waits. With a second player already in, or no lives left,
    // the waiting panel stays as it is.
    if (rooms && rooms->in_room() && rooms->is_master_client() && lives > 0 &&
        rooms->players().size() < 2) {
        ShowWaitingPanel(true);
    }
    // With no lives the controller's events are not listened to, so the badges are not filled in
    // through them.
    if (lives > 0) {
        SetStartMulti();
        return false;
    }
    // No lives: no match for this player, the out-of-lives panel instead.
    EnableUi(outOfLivesPanel);
    return false;
}

void MPCanvasController::InitGame() {
    set_up();
}

void MPCanvasController::SetStartMulti() {
    MPGameController* gc = Match;
    if (!gc) {
        return;
    }
    listening_.listen(gc->OnPlayersSet, [this] { InitializePlayerViews(); });
    listening_.listen(gc->OnPlayerJoined, [this] { ShowWaitingPanel(false); });
    // The match controller starts before this screen in the scene, and the calls that reached
    // a joiner while its scene loaded reach the controller as it starts: the seats and their
    // data may be there already, with no event to come for them.
    InitializePlayerViews();
}

void MPCanvasController::ShowWaitingPanel(bool shown) {
    if (!waitingPanel) {
        return;
    }
    if (shown) {
        EnableUi(&waitingPanel->game_object());
    } else {
        waitingPanel->game_object().set_active(false);
    }
}

void MPCanvasController::InitializePlayerViews() {
    MPGameController* gc = Match;
    const MPPlayer* local = gc ? gc->GetLocalPlayer() : nullptr;
    const MPPlayer* guest = gc ? gc->GetGuestPlayer() : nullptr;
    if (!local || !guest) {
        return;
    }
    const std::string local_name = local->nick.empty() ? "Local" : local->nick;
    if (localPlayerView) {
        localPlayerView->Initialize(local_name, *local);
    }
    if (guestPlayerView) {
        guestPlayerView->Initialize(guest->nick, *guest);
    }
    engine::Log::info(fmt::format("Player name {0}, enemy name {1}", local_name, guest->nick));
}

void MPCanvasController::ShowLocalName(const std::string& nickname) {
    if (localPlayerView && localPlayerView->name) {
        localPlayerView->name->text = nickname;
    }
}

void MPCanvasController::OnClickBackButton() {
    MPGameController* gc = Match;
    if (leaveConfirmPanel && gc && gc->running() && !leaveConfirmPanel->active_self()) {
        EnableUi(leaveConfirmPanel);
        return;
    }
    LeaveMatch();
}

void MPCanvasController::StayInMatch() {
    DisableUi(leaveConfirmPanel);
}

void MPCanvasController::LeaveMatch() {
    if (leaveConfirmPanel) {
        leaveConfirmPanel->set_active(false);
    }
    MPGameController* gc = Match;
    if (gc && gc->running()) {
        // The server counts it as lost; the menu says so.
        const int before = player::PlayerData::RankPoints;
        gc->LoseByLeaving();
        ui::notice_panel::tell_at_next_start(
            {"You left the match:", "it counts as lost.",
             fmt::format("{0} {1} ({2})", services::translate("RATING"),
                         player::PlayerData::RankPoints, player::PlayerData::RankPoints - before)});
    }
    services::Rooms* rooms = services::Services::rooms();
    if (rooms && rooms->in_room()) {
        rooms->leave_room();
    } else if (MPLauncher::exists() && MPLauncher::Instance()->moving()) {
        // Between two rooms: the one it is joining is left as soon as it is in.
        MPLauncher::Instance()->Cancel();
    } else {
        engine::SceneManager::load_scene("MenuScene");
    }
}

void MPCanvasController::ShowJoinedPanel(const MPPlayer& seat) {
    if (joinedPanel) {
        joinedPanel->Show(seat);
    }
}

void MPCanvasController::SetBoardBlocker(bool shown) {
    if (boardBlocker) {
        boardBlocker->set_active(shown);
    }
}

void MPCanvasController::ShowResult() {
    MPGameController* gc = Match;
    const OnlineMatch* match = gc ? gc->match() : nullptr;
    if (!match || !match->result()) {
        return;
    }
    const OnlineResult& result = *match->result();
    const MPPlayer* mine = match->local_seat();
    rating_before_ = mine ? mine->rating : player::PlayerData::RankPoints;
    if (result.end == rooms::MatchEnd::Left || result.end == rooms::MatchEnd::Dropped) {
        return; // the opponent-gone panel says it (ShowOpponentLeft)
    }
    if (gameOverPanel) {
        gameOverPanel->Show(result, match->local_actor(), *rating_before_);
    }
}

void MPCanvasController::ShowOpponentLeft() {
    if (gameOverPanel && gameOverPanel->game_object().active_self()) {
        return;
    }
    MPGameController* gc = Match;
    const OnlineMatch* match = gc ? gc->match() : nullptr;
    const auto& result = match ? match->result() : std::nullopt;
    if (opponentLeftText) {
        opponentLeftText->text = !result ? services::translate("Your opponent left.")
                                 : result->end == rooms::MatchEnd::Dropped
                                     ? services::translate("Opponent disconnected: you win")
                                     : services::translate("Your opponent left: you win");
    }
    show_left_record();
    EnableUi(opponentLeftPanel);
}

void MPCanvasController::show_left_record() {
    MPGameController* gc = Match;
    const bool won = gc && gc->match() && gc->match()->result() && rating_before_;
    if (opponentLeftRating) {
        opponentLeftRating->text =
            won ? MPGameOverPanel::RatingLine(*rating_before_, player::PlayerData::RankPoints) : "";
    }
    if (opponentLeftLives) {
        opponentLeftLives->text = won ? MPGameOverPanel::LivesLine(player::PlayerData::Lives) : "";
    }
}

void MPCanvasController::EnableUi(engine::GameObject* panel) {
    if (!panel) {
        return;
    }
    panel->set_active(true);
    if (auto* clips = panel->get_component<engine::Animation>()) {
        clips->play("ui_in");
    }
}

void MPCanvasController::DisableUi(engine::GameObject* panel) {
    if (!panel) {
        return;
    }
    auto* clips = panel->get_component<engine::Animation>();
    // Without a closing clip there is nothing to wait for, and the panel goes at once.
    if (!clips || !clips->has_clip("ui_out")) {
        panel->set_active(false);
        return;
    }
    clips->play("ui_out");
    // Gone once it has played out, so that it catches no press.
    engine::ObjectHandle handle(panel);
    // The panel may be destroyed during the half second, so the task keeps a handle, which then
    // gives null, instead of a raw pointer.
    engine::Engine::current().schedule(&game_object(), 0.5, [handle] {
        if (engine::GameObject* gone = handle.get()) {
            gone->set_active(false);
        }
    });
}

// The joined and the waiting panel each in or out, whichever they are not.
void MPCanvasController::CheckPopup() {
    for (engine::GameObject* panel : {joinedPanel ? &joinedPanel->game_object() : nullptr,
                                      waitingPanel ? &waitingPanel->game_object() : nullptr}) {
        if (!panel || !panel->active_self()) {
            continue;
        }
        // The x scale tells whether an active panel is in view: 0 means closed, so it is brought
        // in, and any other value sends it out.
        if (panel->rect().scale.x != 0.0F) {
            DisableUi(panel);
        } else {
            EnableUi(panel);
        }
    }
}

} // namespace online

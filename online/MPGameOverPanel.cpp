#include "online/MPGameOverPanel.h"

#include "online/DataManager.h"
#include "online/LivesPanelManager.h"
#include "online/MPLauncher.h"
#include "online/WinLineMulti.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "ui/sounds_control.h"

#include <string>

namespace online {

void MPGameOverPanel::on_enable() {
    if (!Audio) {
        Audio = engine::SceneManager::find_object_of_type<ui::sounds_control>();
    }
    if (okButton) {
        okButton->add_listener([this] { BackButton(); });
    }
    // The server's count of the match stands over the one worked out here.
    record_token_ = DataManager::OnRecordTaken.add([this] { show_record(); });
}

void MPGameOverPanel::on_disable() {
    if (okButton) {
        okButton->remove_all_listeners();
    }
    DataManager::OnRecordTaken.remove(record_token_);
    record_token_ = 0;
}

void MPGameOverPanel::show_record() {
    if (shown_info_) {
        shown_info_->text = "RATING " + std::to_string(player::PlayerData::RankPoints) +
                            "   LIVES " + std::to_string(player::PlayerData::Lives);
    }
}

void MPGameOverPanel::play(const std::string& clip) {
    if (Audio) {
        Audio->Play_Sound(clip);
    }
}

void MPGameOverPanel::Show(const std::optional<services::RoomPlayer>& winner) {
    game_object().set_active(true);
    if (winner) {
        services::Rooms* rooms = services::Services::rooms();
        const bool won = rooms && winner->actor_number == rooms->local_actor_number();
        GameState = won ? "win" : "lose";
        play(CrossClip);
        if (WinLine) {
            WinLine->DrawWinLine();
        }
        if (LivesPanel) {
            LivesPanel->Init();
        }
    } else {
        GameState = "draw";
    }
    engine::Log::info("Game over: " + GameState);
    start_routine(end_delay());
}

engine::Routine MPGameOverPanel::end_delay() {
    for (engine::GameObject* panel : {SettingsPanel, ChatPanel}) {
        if (panel) {
            panel->set_active(false);
        }
    }
    co_await engine::wait_seconds(2.0);
    if (UIPanel) {
        UIPanel->set_active(false);
    }
    engine::GameObject* shown = GameState == "win"    ? WinPanel
                                : GameState == "lose" ? LosePanel
                                                      : DrawPanel;
    engine::Text* info = winInfo;
    if (engine::GameObject* line = shown ? shown->find_child("win_info") : nullptr) {
        info = line->get_component<engine::Text>();
    }
    shown_info_ = info;
    show_record();
    if (shown) {
        shown->set_active(true);
    }
    play(GameState == "win" ? WinClip : GameState == "lose" ? LoseClip : DrawClip);
}

void MPGameOverPanel::PlayAgainClick() {
    MPLauncher::Instance()->PlayAgain();
}

void MPGameOverPanel::BackButton() {
    services::Rooms* rooms = services::Services::rooms();
    if (rooms && rooms->in_room()) {
        rooms->leave_room();
    } else {
        engine::SceneManager::load_scene("MenuScene");
    }
}

} // namespace online

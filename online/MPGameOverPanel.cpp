/*
 * Turns a finished match into what the player sees and hears. Show stores the outcome in
 * GameState, reason_ and rating_before_, then starts end_delay, which waits, picks the card by
 * GameState and has show_record fill in its lines. While the component is enabled,
 * DataManager::OnRecordTaken runs show_record again, so a card already chosen takes the newer
 * rating and lives. The static text builders work only from their arguments and the translations.
 */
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
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "ui/sounds_control.h"

#include <fmt/format.h>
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
    // Drops every listener of the button, not just the one from on_enable, so enabling again does
    // not make one tap run BackButton twice.
    if (okButton) {
        okButton->remove_all_listeners();
    }
    // The callback captures this, so it must not outlive the enabled state.
    DataManager::OnRecordTaken.remove(record_token_);
    record_token_ = 0;
}

// Returns the untranslated English text, which show_record uses as the translation key and Show
// writes to the log.
std::string MPGameOverPanel::Reason(const OnlineResult& result, int local_actor) {
    const bool won = result.winner == local_actor;
    switch (result.end) {
    case rooms::MatchEnd::Line:
        return won ? "You completed a line" : "Your opponent completed a line";
    case rooms::MatchEnd::Draw:
        return "The board is full";
    case rooms::MatchEnd::TimeOut:
        return "Time ran out";
    case rooms::MatchEnd::Forfeit:
    case rooms::MatchEnd::Left:
        return won ? "Your opponent left" : "You left the match";
    case rooms::MatchEnd::Dropped:
        return won ? "Opponent disconnected" : "You were disconnected";
    }
    return "";
}

std::string MPGameOverPanel::RatingLine(int before, int after) {
    // Only the plus needs adding, as a negative number prints its own minus: 1000 to 985 ends in
    // (-15), and no change in (+0).
    const int change = after - before;
    return fmt::format("{0} {1} \u2192 {2} ({3}{4})", services::translate("RATING"), before, after,
                       change >= 0 ? "+" : "", change);
}

std::string MPGameOverPanel::LivesLine(int lives) {
    return fmt::format("{0} {1}", services::translate("LIVES"), lives);
}

void MPGameOverPanel::show_record() {
    // Until end_delay has chosen a card there is nothing to fill, so an early record event is
    // ignored.
    if (!shown_) {
        return;
    }
    auto set = [this](const char* name, const std::string& value) {
        engine::GameObject* line = shown_->find_child(name);
        if (auto* t = line ? line->get_component<engine::Text>() : nullptr) {
            t->text = value;
        }
    };
    set("reason_txt", services::translate(reason_));
    set("win_info", RatingLine(rating_before_, player::PlayerData::RankPoints));
    set("lives_txt", LivesLine(player::PlayerData::Lives));
}

void MPGameOverPanel::play(const std::string& clip) {
    if (Audio) {
        Audio->Play_Sound(clip);
    }
}

void MPGameOverPanel::Show(const OnlineResult& result, int local_actor, int rating_before) {
    // Comes before the first clip because on_enable looks up Audio when it is unset, and play is
    // silent without it.
    game_object().set_active(true);
    reason_ = Reason(result, local_actor);
    rating_before_ = rating_before;
    if (!result.draw()) {
        GameState = result.winner == local_actor ? "win" : "lose";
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
    engine::Log::info("Match ended: " + reason_);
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
    shown_ = shown;
    // Filled before the card is switched on, so it does not appear with old text.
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
    // In a room this only asks to leave; the menu is loaded here only when there is no room to
    // leave.
    if (rooms && rooms->in_room()) {
        rooms->leave_room();
    } else {
        engine::SceneManager::load_scene("MenuScene");
    }
}

} // namespace online

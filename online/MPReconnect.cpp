/*
 * Drives the way back into a dropped match as a small state machine around reconnecting_: Lost
 * starts the backoff, update calls Attempt when a try is due, and AttemptFailed or Rejoined
 * reports how it went. Giving up happens only in AttemptFailed, for a refusal as for the end of
 * the grace, so GaveUp runs at most once per drop. The cost line is a separate path: ReadCost
 * hangs a one-shot listener on the record event, under one static token shared by all instances.
 */
#include "online/MPReconnect.h"

#include "online/DataManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"

#include <fmt/format.h>

namespace online {

void MPReconnect::Lost(const std::string& reason) {
    if (reconnecting_) {
        return;
    }
    reconnecting_ = true;
    last_failure_ = reason;
    engine::Log::warning("Connection lost in the match, reconnecting: " + reason);
    backoff_.start();
    show_card(reconnecting_text, false);
}

// The card over the board: while reconnecting its spinner turns; once the match has ended the
// way back takes the spinner's place.
void MPReconnect::show_card(const char* text, bool ended) {
    if (message) {
        message->text = services::translate(text);
    }
    if (detail) {
        detail->text.clear();
    }
    if (menuButton) {
        menuButton->set_active(ended);
    }
    if (spinner) {
        spinner->set_active(!ended);
    }
    if (panel) {
        panel->set_active(true);
    }
}

void MPReconnect::update() {
    if (!reconnecting_) {
        return;
    }
    // The deadline is tested before the backoff is stepped, so a frame that finds the grace over
    // does not start another try.
    if (backoff_.expired()) {
        AttemptFailed(last_failure_, false);
        return;
    }
    if (backoff_.step(engine::Time::delta_time()) && Attempt) {
        engine::Log::info(
            fmt::format("Rejoining the match ({:.2f} s after the drop)", backoff_.elapsed()));
        Attempt();
    }
}

void MPReconnect::AttemptFailed(const std::string& reason, bool final) {
    if (!reconnecting_) {
        return;
    }
    last_failure_ = reason;
    if (!final && backoff_.failed()) {
        engine::Log::info("Rejoin failed, trying again: " + reason);
        return;
    }
    // Cleared before the callback, so code run from GaveUp already sees reconnecting() as false.
    reconnecting_ = false;
    if (GaveUp) {
        GaveUp(final ? reason : "the grace period is over (" + reason + ")");
    }
}

void MPReconnect::Rejoined() {
    reconnecting_ = false;
    if (panel) {
        panel->set_active(false);
    }
}

void MPReconnect::ShowEnded(std::int32_t rating, std::int32_t lives) {
    reconnecting_ = false;
    show_card(ended_text, true);
    ReadCost(rating, lives, [this](const std::string& line) {
        if (detail) {
            detail->text = line;
        }
    });
}

void MPReconnect::on_destroy() {
    CancelCost();
}

void MPReconnect::ReadCost(std::int32_t rating, std::int32_t lives,
                           std::function<void(const std::string&)> show) {
    // One reader at a time: a new request drops the earlier listener, whose show is then not
    // called.
    CancelCost();
    // Without a sign-in there is no record of the server's to read.
    if (!DataManager::exists() || DataManager::Instance()->localUserDataId.empty()) {
        return;
    }
    // The listener is added before the record is requested, so an answer that comes at once is not
    // missed.
    cost_token_ = DataManager::OnRecordTaken.add([rating, lives, show = std::move(show)] {
        const player::UserData& now = DataManager::Instance()->LocalUserData;
        // Entered with rating 1200 and 5 lives, a record of 1175 and 4 reads "RATING 1175 (-25)
        // LIVES 4 (-1)"; the + in the format keeps the sign on gains too.
        const std::string line = fmt::format(
            "{0} {1} ({2:+})   {3} {4} ({5:+})", services::translate("RATING"), now.RankPoints,
            now.RankPoints - rating, services::translate("LIVES"), now.Lives, now.Lives - lives);
        engine::Log::info("Away from the match: " + line);
        auto tell = show; // the listener goes with its captures
        CancelCost();
        tell(line);
    });
    DataManager* data = DataManager::Instance();
    data->GetUserData(data->localUserDataId, "");
}

void MPReconnect::CancelCost() {
    if (cost_token_ != 0) {
        DataManager::OnRecordTaken.remove(cost_token_);
        cost_token_ = 0;
    }
}

} // namespace online

/*
 * Raises the pause screen and requests an interstitial when focus is lost, unless IsBlocked is
 * set, and takes the screen down on resume.
 */
#include "match/PauseMenager.h"

#include "ads/AdMob_Engine.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/services/Services.h"

namespace match {

void PauseMenager::on_application_focus(bool focused) {
    if (!IsBlocked) {
        isPaused = !focused;
    }
    // Regaining focus normally ends here with isPaused cleared, but the canvas is not touched:
    // once shown, it stays up until ResumeBt disables it.
    if (!isPaused) {
        return;
    }
    if (auto* canvas = game_object().get_component<engine::Canvas>()) {
        canvas->set_enabled(true);
    }
    services::Services::analytics().log_event("Interstitial_After_Pause");
    ads::AdMob_Engine::Instance()->ShowInterstital("FromBackground");
    IsBlocked = false;
}

void PauseMenager::QuitBt() {
    engine::Application::quit();
}

// Back to the match: the pause screen goes away.
void PauseMenager::ResumeBt() {
    isPaused = false;
    if (auto* canvas = game_object().get_component<engine::Canvas>()) {
        canvas->set_enabled(false);
    }
}

} // namespace match

#include "ui/AppShare.h"

#include "match/PauseMenager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "ui/StoreLinks.h"
#include "ui/notice_panel.h"

namespace ui {

void AppShare::start() {
    isFocus = engine::Application::is_focused();
    if (shareButton) {
        shareButton->add_listener([this] { ShareText(); });
    }
}

void AppShare::on_application_focus(bool focused) {
    isFocus = focused;
}

void AppShare::ShareText() {
    engine::Log::info("SHARE BUTTON CLICK");
    if (isProcessing) {
        return;
    }
    auto& analytics = services::Services::analytics();
    analytics.log_event("share_with_friends");
    analytics.log_event(services::predefined_event::share);
    match::PauseMenager::IsBlocked = true;
    isProcessing = true;
    const std::string invitation = StoreLinks::invitation();
    engine::Application::set_clipboard_text(invitation);
    if (notice) {
        notice->show({services::translate("INVITATION COPIED"),
                      services::translate("PASTE IT TO A FRIEND"), StoreLinks::game_page()});
    }
    start_routine(release_when_back());
}

engine::Routine AppShare::release_when_back() {
    co_await engine::wait_until([this] { return isFocus && !(notice && notice->showing()); });
    isProcessing = false;
    // The share is over: a focus loss from now on is the player's own and shows the pause
    // screen. Left set, the flag would swallow the next real pause, since the pause handling
    // only clears it once it has paused.
    match::PauseMenager::IsBlocked = false;
}

} // namespace ui

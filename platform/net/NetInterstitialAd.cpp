/*
 * Loads an interstitial into a FullScreenSlot and later shows it, passing the slot's and the
 * screen's events on to whichever handlers are set. A call to show with nothing to show does
 * nothing.
 */
#include "platform/net/NetInterstitialAd.h"

namespace net {

void NetInterstitialAd::load(const services::AdRequest&) {
    slot_.load(
        "interstitial", ad_unit_,
        [this] {
            if (handlers.loaded) {
                handlers.loaded();
            }
        },
        [this](const std::string& reason) {
            if (handlers.failed_to_load) {
                handlers.failed_to_load(reason);
            }
        });
}

void NetInterstitialAd::show() {
    auto served = slot_.show();
    if (!served) {
        return;
    }
    services::AdScreen::FullScreenEvents events;
    // Both events are filled in before show_full_screen takes them by move.
    events.clicked = slot_.clicked(served->serve_id, [this] {
        if (handlers.left_application) {
            handlers.left_application();
        }
    });
    events.closed = [this, alive = slot_.alive()](bool) {
        // alive is tested first, because handlers belongs to an object that may be gone when the
        // screen closes.
        if (!alive.expired() && handlers.closed) {
            handlers.closed();
        }
    };
    slot_.link().screen()->show_full_screen(served->creative, std::move(events));
    if (handlers.opened) {
        handlers.opened();
    }
}

} // namespace net

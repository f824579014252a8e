#include "platform/net/NetInterstitialAd.h"

#include "platform/engine/Log.h"

namespace net {

void NetInterstitialAd::load(const services::AdRequest&) {
    if (loading_ || served_) {
        return;
    }
    loading_ = true;
    std::weak_ptr<bool> alive = alive_;
    link_->fetch("interstitial", ad_unit_, [this, alive](auto answer) {
        if (alive.expired()) {
            return;
        }
        loading_ = false;
        if (!answer || !*answer) {
            if (handlers.failed_to_load) {
                handlers.failed_to_load(answer ? "No fill" : answer.error());
            }
            return;
        }
        served_ = std::move(**answer);
        if (handlers.loaded) {
            handlers.loaded();
        }
    });
}

void NetInterstitialAd::show() {
    services::AdScreen* screen = link_->screen();
    if (!served_ || !screen) {
        return;
    }
    const ServedAd served = std::move(*served_);
    served_.reset();
    link_->report(served.serve_id, "impression");
    std::weak_ptr<bool> alive = alive_;
    services::AdScreen::FullScreenEvents events;
    // The screen keeps this callback: a weak link, or the screen and the link would keep each
    // other alive.
    events.clicked = [this, alive, link = std::weak_ptr<const AdLink>(link_),
                      id = served.serve_id] {
        if (auto held = link.lock()) {
            held->report(id, "click");
        }
        if (!alive.expired() && handlers.left_application) {
            handlers.left_application();
        }
    };
    events.closed = [this, alive](bool) {
        if (!alive.expired() && handlers.closed) {
            handlers.closed();
        }
    };
    screen->show_full_screen(served.creative, std::move(events));
    if (handlers.opened) {
        handlers.opened();
    }
}

} // namespace net

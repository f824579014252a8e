#include "platform/net/NetRewardedVideo.h"

namespace net {

void NetRewardedVideo::load(const services::AdRequest&, const std::string& ad_unit) {
    if (loading_ || served_) {
        return;
    }
    loading_ = true;
    std::weak_ptr<bool> alive = alive_;
    link_->fetch("rewarded", ad_unit, [this, alive](auto answer) {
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

void NetRewardedVideo::show() {
    services::AdScreen* screen = link_->screen();
    if (!served_ || !screen) {
        return;
    }
    const ServedAd served = std::move(*served_);
    served_.reset();
    link_->report(served.serve_id, "impression");
    std::weak_ptr<bool> alive = alive_;
    services::AdScreen::FullScreenEvents events;
    events.started = [this, alive] {
        if (!alive.expired() && handlers.started) {
            handlers.started();
        }
    };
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
    events.closed = [this, alive, served](bool completed) {
        if (!alive.expired()) {
            closed(served, completed);
        }
    };
    screen->show_full_screen(served.creative, std::move(events));
    if (handlers.opened) {
        handlers.opened();
    }
}

void NetRewardedVideo::closed(const ServedAd& served, bool completed) {
    if (completed) {
        link_->report(served.serve_id, "reward");
        if (handlers.rewarded) {
            handlers.rewarded(served.creative.reward);
        }
    }
    if (handlers.closed) {
        handlers.closed();
    }
}

} // namespace net

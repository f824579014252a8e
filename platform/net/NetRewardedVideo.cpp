/*
 * Connects a full-screen advertisement slot to the rewarded-video handlers. After load reports
 * success, show takes the served advertisement from the slot, registers the screen events and puts
 * the creative up; the close event then decides whether a reward is due. Each handler is optional
 * and is tested before it is called.
 */
#include "platform/net/NetRewardedVideo.h"

namespace net {

void NetRewardedVideo::load(const services::AdRequest&, const std::string& ad_unit) {
    slot_.load(
        "rewarded", ad_unit,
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

void NetRewardedVideo::show() {
    auto served = slot_.show();
    if (!served) {
        return;
    }
    services::AdScreen::FullScreenEvents events;
    events.started = [this, alive = slot_.alive()] {
        if (!alive.expired() && handlers.started) {
            handlers.started();
        }
    };
    events.clicked = slot_.clicked(served->serve_id, [this] {
        if (handlers.left_application) {
            handlers.left_application();
        }
    });
    // The served advertisement is captured by copy because the close event needs it after show()
    // has returned.
    events.closed = [this, alive = slot_.alive(), served = *served](bool completed) {
        if (!alive.expired()) {
            closed(served, completed);
        }
    };
    slot_.link().screen()->show_full_screen(served->creative, std::move(events));
    if (handlers.opened) {
        handlers.opened();
    }
}

void NetRewardedVideo::closed(const ServedAd& served, bool completed) {
    if (completed) {
        // The receipt is stored before the handler runs, so last_reward_receipt() called from
        // inside it names this video. The closed handler follows in either case; a video left
        // early gets that one alone.
        slot_.link().report(served.serve_id, "reward");
        last_receipt_ = served.serve_id;
        if (handlers.rewarded) {
            handlers.rewarded(served.creative.reward);
        }
    }
    if (handlers.closed) {
        handlers.closed();
    }
}

} // namespace net

/*
 * Fetches one banner through AdLink, shows it as soon as the answer comes, and reports its
 * impression and clicks. Callbacks test a weak copy of alive_ before they touch this, since an
 * answer or a click can come after the object is gone.
 */
#include "platform/net/NetBannerAd.h"

namespace net {

NetBannerAd::~NetBannerAd() {
    if (on_screen_ && link_->screen()) {
        link_->screen()->hide_banner();
    }
}

void NetBannerAd::load(const services::AdRequest&) {
    if (loading_) {
        return;
    }
    loading_ = true;
    std::weak_ptr<bool> alive = alive_;
    link_->fetch("banner", ad_unit_, [this, alive](auto answer) {
        if (alive.expired()) {
            return;
        }
        // Cleared before the handlers run, so that a handler may call load again.
        loading_ = false;
        if (!answer || !*answer || !link_->screen()) {
            if (handlers.failed_to_load) {
                handlers.failed_to_load(!answer ? answer.error() : "No fill");
            }
            return;
        }
        shown(**answer);
    });
}

void NetBannerAd::shown(const ServedAd& served) {
    link_->report(served.serve_id, "impression");
    std::weak_ptr<bool> alive = alive_;
    link_->screen()->show_banner(
        served.creative,
        [this, alive, link = std::weak_ptr<const AdLink>(link_), id = served.serve_id] {
            // The click is reported even when the banner object is gone, as long as the link still
            // lives.
            if (auto held = link.lock()) {
                held->report(id, "click");
            }
            if (!alive.expired() && handlers.left_application) {
                handlers.left_application();
            }
        });
    // Set before the loaded handler runs, so the destructor knows there is a banner to hide.
    on_screen_ = true;
    if (handlers.loaded) {
        handlers.loaded();
    }
}

} // namespace net

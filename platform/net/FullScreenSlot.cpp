/*
 * Moves one advertisement from `load` through `served_` to `show`, which hands it over and empties
 * the slot for the next load. Callbacks given to the link or the screen can outlive the slot, so
 * they test the weak `alive` pointer before reaching into it.
 */
#include "platform/net/FullScreenSlot.h"

namespace net {

void FullScreenSlot::load(const std::string& format, const std::string& ad_unit,
                          std::function<void()> loaded,
                          std::function<void(const std::string&)> failed) {
    // A load refused here calls neither callback.
    if (loading_ || served_) {
        return;
    }
    loading_ = true;
    link_->fetch(format, ad_unit,
                 [this, alive = alive(), loaded = std::move(loaded),
                  failed = std::move(failed)](auto answer) {
                     if (alive.expired()) {
                         return;
                     }
                     // Cleared before the callbacks, so `failed` may start another load at once.
                     loading_ = false;
                     // An error means the request failed; a result holding an empty optional means
                     // the server had nothing to show.
                     if (!answer || !*answer) {
                         failed(answer ? "No fill" : answer.error());
                         return;
                     }
                     served_ = std::move(**answer);
                     loaded();
                 });
}

std::optional<ServedAd> FullScreenSlot::show() {
    // Without a screen the advertisement stays in the slot for a later call.
    if (!served_ || !link_->screen()) {
        return std::nullopt;
    }
    std::optional<ServedAd> served = std::move(served_);
    // A moved-from optional still has a value, so without this `ready()` would stay true.
    served_.reset();
    link_->report(served->serve_id, "impression");
    return served;
}

std::function<void()> FullScreenSlot::clicked(const std::string& serve_id,
                                              std::function<void()> left) const {
    return [alive = alive(), link = std::weak_ptr<const AdLink>(link_), serve_id,
            left = std::move(left)] {
        if (auto held = link.lock()) {
            held->report(serve_id, "click");
        }
        if (!alive.expired()) {
            left();
        }
    };
}

} // namespace net

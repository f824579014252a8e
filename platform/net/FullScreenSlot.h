#pragma once

#include "platform/net/AdLink.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {

// The one full-screen advertisement an interstitial or rewarded-video player holds between its
// load and its show, and what both report of it on the screen.
class FullScreenSlot {
public:
    explicit FullScreenSlot(std::shared_ptr<const AdLink> link) : link_(std::move(link)) {}

    // Asks the server for one of `format`, unless one is loading or waiting to be shown. The
    // callbacks run on the main thread, and never once the slot is gone.
    void load(const std::string& format, const std::string& ad_unit, std::function<void()> loaded,
              std::function<void(const std::string&)> failed);
    bool ready() const { return served_.has_value(); }
    // The advertisement to show, with its impression recorded; none while nothing is loaded
    // or no screen is set.
    std::optional<ServedAd> show();
    // The screen's click callback: records the click and tells `left` while the slot lives.
    // The screen keeps it, so it holds the link weakly, or the screen and the link would keep
    // each other alive.
    std::function<void()> clicked(const std::string& serve_id, std::function<void()> left) const;
    // Whether the player that owns the slot is still there, for callbacks it hands out.
    std::weak_ptr<bool> alive() const { return alive_; }
    const AdLink& link() const { return *link_; }

private:
    std::shared_ptr<const AdLink> link_;
    std::optional<ServedAd> served_;
    bool loading_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace net

#pragma once

#include "platform/net/AdLink.h"
#include "platform/services/AdNetwork.h"

#include <memory>
#include <optional>
#include <string>

namespace net {

// An interstitial of the house network: load asks the server for one, show puts it on the
// screen and records its impression; the player's click and close come back as events.
class NetInterstitialAd final : public services::InterstitialAd {
public:
    NetInterstitialAd(std::shared_ptr<const AdLink> link, std::string ad_unit)
        : link_(std::move(link)), ad_unit_(std::move(ad_unit)) {}

    void load(const services::AdRequest& request) override;
    bool is_loaded() const override { return served_.has_value(); }
    void show() override;

private:
    std::shared_ptr<const AdLink> link_;
    std::string ad_unit_;
    std::optional<ServedAd> served_;
    bool loading_ = false;
    // Answers and screen events that arrive after this advertisement is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace net

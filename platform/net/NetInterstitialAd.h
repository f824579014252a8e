#pragma once

#include "platform/net/FullScreenSlot.h"
#include "platform/services/AdNetwork.h"

#include <memory>
#include <string>

namespace net {

// An interstitial of the house network: load asks the server for one, show puts it on the
// screen and records its impression; the player's click and close come back as events.
class NetInterstitialAd final : public services::InterstitialAd {
public:
    NetInterstitialAd(std::shared_ptr<const AdLink> link, std::string ad_unit)
        : slot_(std::move(link)), ad_unit_(std::move(ad_unit)) {}

    void load(const services::AdRequest& request) override;
    bool is_loaded() const override { return slot_.ready(); }
    void show() override;

private:
    // Answers and screen events that arrive after this advertisement is gone are dropped.
    FullScreenSlot slot_;
    std::string ad_unit_;
};

} // namespace net

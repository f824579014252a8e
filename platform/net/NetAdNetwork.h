#pragma once

#include "platform/net/AdLink.h"
#include "platform/net/NetRewardedVideo.h"
#include "platform/services/AdNetwork.h"

#include <memory>

namespace net {

// The house advertising network of the game's server: interstitials, banners and the one
// rewarded-video player, all drawn on the screen given with set_screen. Without an answer
// from the server (offline), nothing loads and every load reports its failure.
class NetAdNetwork final : public services::AdNetwork {
public:
    explicit NetAdNetwork(ClientContext context);

    void initialize() override {}
    std::unique_ptr<services::InterstitialAd> create_interstitial(const std::string& unit) override;
    std::unique_ptr<services::BannerAd> create_banner(const std::string& unit) override;
    services::RewardedVideoAd& rewarded_video() override { return video_; }

    void set_screen(std::shared_ptr<services::AdScreen> screen) { link_->set_screen(screen); }
    const AdLink& link() const { return *link_; }

private:
    std::shared_ptr<AdLink> link_;
    NetRewardedVideo video_;
};

} // namespace net

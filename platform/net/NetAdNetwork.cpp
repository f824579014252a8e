/*
 * Creates advertisements that share one `AdLink`, so a screen set on the link serves them all.
 * `link_` must be declared before `video_`, which is built from it.
 */
#include "platform/net/NetAdNetwork.h"

#include "platform/net/NetBannerAd.h"
#include "platform/net/NetInterstitialAd.h"

namespace net {

NetAdNetwork::NetAdNetwork(ClientContext context)
    : link_(std::make_shared<AdLink>(std::move(context))), video_(link_) {}

std::unique_ptr<services::InterstitialAd>
NetAdNetwork::create_interstitial(const std::string& unit) {
    return std::make_unique<NetInterstitialAd>(link_, unit);
}

std::unique_ptr<services::BannerAd> NetAdNetwork::create_banner(const std::string& unit) {
    return std::make_unique<NetBannerAd>(link_, unit);
}

} // namespace net

#pragma once

#include "platform/net/AdLink.h"
#include "platform/services/AdNetwork.h"

#include <memory>
#include <string>

namespace net {

// A banner of the house network: shown at the bottom of the screen as soon as it has loaded,
// until this object goes.
class NetBannerAd final : public services::BannerAd {
public:
    NetBannerAd(std::shared_ptr<const AdLink> link, std::string ad_unit)
        : link_(std::move(link)), ad_unit_(std::move(ad_unit)) {}
    ~NetBannerAd() override;
    NetBannerAd(const NetBannerAd&) = delete;
    NetBannerAd& operator=(const NetBannerAd&) = delete;

    void load(const services::AdRequest& request) override;

private:
    void shown(const ServedAd& served);

    std::shared_ptr<const AdLink> link_;
    std::string ad_unit_;
    bool loading_ = false;
    bool on_screen_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace net

#pragma once

#include "platform/net/AdLink.h"
#include "platform/services/AdNetwork.h"

#include <memory>
#include <optional>
#include <string>

namespace net {

// The house network's rewarded-video player. The reward is recorded and reported only when
// the screen says the video played to its end.
class NetRewardedVideo final : public services::RewardedVideoAd {
public:
    explicit NetRewardedVideo(std::shared_ptr<const AdLink> link) : link_(std::move(link)) {}

    void load(const services::AdRequest& request, const std::string& ad_unit) override;
    bool is_loaded() const override { return served_.has_value(); }
    void show() override;

private:
    void closed(const ServedAd& served, bool completed);

    std::shared_ptr<const AdLink> link_;
    std::optional<ServedAd> served_;
    bool loading_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace net

#pragma once

#include "platform/net/FullScreenSlot.h"
#include "platform/services/AdNetwork.h"

#include <memory>
#include <string>

namespace net {

// The house network's rewarded-video player. The reward is recorded and reported only when
// the screen says the video played to its end.
class NetRewardedVideo final : public services::RewardedVideoAd {
public:
    explicit NetRewardedVideo(std::shared_ptr<const AdLink> link) : slot_(std::move(link)) {}

    void load(const services::AdRequest& request, const std::string& ad_unit) override;
    bool is_loaded() const override { return slot_.ready(); }
    void show() override;
    std::string last_reward_receipt() const override { return last_receipt_; }

private:
    void closed(const ServedAd& served, bool completed);

    // Answers and screen events that arrive after this video is gone are dropped.
    FullScreenSlot slot_;
    std::string last_receipt_;
};

} // namespace net

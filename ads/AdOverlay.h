#pragma once

#include "ads/AdLayer.h"
#include "platform/services/AdNetwork.h"

namespace ads {

// The advertisement screen the network draws on: the layer above, made when first needed.
class AdOverlay final : public services::AdScreen {
public:
    void show_full_screen(const services::AdCreative& ad, FullScreenEvents events) override {
        AdLayer::Instance()->show_full_screen(ad, std::move(events));
    }
    void show_banner(const services::AdCreative& ad, std::function<void()> clicked) override {
        AdLayer::Instance()->show_banner(ad, std::move(clicked));
    }
    void hide_banner() override {
        if (AdLayer::exists()) {
            AdLayer::Instance()->hide_banner();
        }
    }
};

} // namespace ads

#pragma once

#include "platform/engine/Component.h"

namespace ads {

// On a back button: pressing it also asks for the "Back" interstitial.
class AdBackButton : public engine::Component {
public:
    void on_enable() override;
    void BackAd();

private:
    bool wired_ = false;
};

} // namespace ads

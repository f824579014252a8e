#include "ads/AdBackButton.h"

#include "ads/AdMob_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"

namespace ads {

void AdBackButton::on_enable() {
    auto* button = game_object().get_component<engine::Button>();
    // Enabled again and again as its panel comes and goes: the handler is added only once.
    if (!button || wired_) {
        return;
    }
    button->add_listener([this] { BackAd(); });
    wired_ = true;
}

void AdBackButton::BackAd() {
    AdMob_Engine::Instance()->ShowInterstital("Back");
}

} // namespace ads

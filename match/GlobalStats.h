#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Text;
}

namespace match {

// Two score totals and the share of the first in percent: the two people's totals in a
// two-person setting, the player's and the computer's otherwise.
class GlobalStats : public engine::Component {
public:
    engine::Text* pscoretxttotal = nullptr;
    engine::Text* cscoretxttotal = nullptr;
    float total = 0.0F;
    float total2 = 0.0F;

    void start() override;
    void update() override;
};

} // namespace match

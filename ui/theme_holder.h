#pragma once

#include "ui/skin.h"

#include <vector>

namespace ui {

// The ordered skin list; a skin is known everywhere by its index.
class theme_holder {
public:
    static std::vector<skin>& skins();
    // The skin at `index`, or skin 0 when the index is outside the list.
    static skin& at(int index);
};

} // namespace ui

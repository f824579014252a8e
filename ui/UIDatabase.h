#pragma once

#include "platform/engine/Prefab.h"

#include <string>
#include <vector>

namespace ui {

// A popup that can be shown: its identifier and the template its instances are made from
// (whose root carries a UIParent with the same identifier).
struct PopUpTemplate {
    std::string id;
    engine::Prefab prefab;
};

// The popups the popup finder knows.
struct UIDatabase {
    std::vector<PopUpTemplate> UI;

    // Adds a template, replacing one with the same identifier.
    void add(PopUpTemplate popup);
};

} // namespace ui

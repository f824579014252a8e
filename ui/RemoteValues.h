#pragma once

#include "platform/engine/Result.h"

#include <functional>
#include <string>

namespace ui {

// The remote tuning values and how the menu applies them to the game settings. Keys are
// applied in a fixed order; a key whose value is empty leaves the built-in setting in force
// and says so in the log. A value that cannot be converted ends the applying: what was applied
// before stays, and the error says which key failed.
struct RemoteValues {
    // The active value of a key as text ("" when there is none).
    using Reader = std::function<std::string(const std::string& key)>;
    // What the menu does with the two values that drive screens of its own; either may fail
    // (a skin index that is not a number), which ends the applying.
    struct Screens {
        std::function<engine::Result<void>(const std::string& skin_list)> event_skin_unlocking;
        std::function<void(const std::string& value)> rate_us_menu;
    };

    static engine::Result<void> apply(const Reader& read, const Screens& screens);
};

} // namespace ui

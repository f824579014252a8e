/*
 * Stores a new switch state before calling listeners, over a copy so they may change the list.
 */
#include "platform/engine/widgets/Toggle.h"

namespace engine {

void Toggle::set_is_on(bool value, bool notify) {
    if (is_on_ == value) {
        return;
    }
    is_on_ = value;
    if (notify) {
        auto listeners = listeners_;
        for (auto& l : listeners) {
            l(value);
        }
    }
}

} // namespace engine

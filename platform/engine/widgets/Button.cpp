#include "platform/engine/widgets/Button.h"

namespace engine {

void Button::click() {
    auto listeners = listeners_; // a listener may rebuild the widget that holds it
    for (auto& listener : listeners) {
        listener();
    }
}

} // namespace engine

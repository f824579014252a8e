/*
 * Writes the version once at start; an object without a text component is left as it is.
 */
#include "startup/VersionLabel.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Text.h"

namespace startup {

void VersionLabel::start() {
    if (auto* text = game_object().get_component<engine::Text>()) {
        text->text = engine::Application::version();
    }
}

} // namespace startup

/*
 * Measures the screen once, at start, so a later resize leaves the spacing alone.
 */
#include "ui/ScreenRatioSpacing.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/widgets/Layout.h"

namespace ui {

void AspectSpacing::start() {
    // Cast before dividing: as integers, 1080 / 2400 would give 0 instead of 0.45.
    float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    engine::Log::info(std::to_string(aspect));
    if (aspect <= 0.5F) {
        if (auto* layout = game_object().get_component<engine::VerticalLayoutGroup>()) {
            layout->spacing = 70.0F;
        }
    }
}

} // namespace ui

#pragma once

namespace engine {
class GameObject;
}

namespace ui {

// The end-of-match card of the selected skin, as the match and the nine boards show it below
// their final board.
namespace end_card {

// Makes every card ("card", a vertical stack) under `panel` as tall as the parts it shows.
void fit(engine::GameObject& panel);

} // namespace end_card
} // namespace ui

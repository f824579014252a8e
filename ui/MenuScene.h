#pragma once

namespace ui {

// The menu scene "MenuScene": the main column, the board-size panels, the level list, the
// rate-us panel and the skin-unlock popup.
void build_menu_scene();
void register_menu_scene();

} // namespace ui

#pragma once

#include "platform/engine/Vec2.h"

namespace engine {
class GameObject;
}

namespace ui {

class Menu_Engine;
class MenuClickEvent;

// What the menu hands to a part built into it from above (online play): the screen, its
// controllers, the ONLINE button (with no action of its own then) and where the menu's short
// notices show.
struct Menu_Parts {
    engine::GameObject* canvas = nullptr;
    Menu_Engine* engine = nullptr;
    MenuClickEvent* click = nullptr;
    engine::GameObject* online_button = nullptr;
    engine::Vec2 notice_position;
};

// Builds the online part of the menu. The application passes one in, so that the menu knows
// nothing of online play and is still built once, whole.
class Menu_Online_Builder {
public:
    virtual ~Menu_Online_Builder() = default;
    virtual void build(const Menu_Parts& menu) = 0;
};

// The menu scene "MenuScene": the main column, the board-size panels, the level list, the
// skin list and the settings, the rate-us panel and the skin-unlock popup; without an online
// builder the ONLINE button says "COMING SOON".
void build_menu_scene(Menu_Online_Builder* online = nullptr);
void register_menu_scene(Menu_Online_Builder* online = nullptr);

} // namespace ui

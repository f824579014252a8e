#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace engine {
class GameObject;
}

namespace ui {

// The menu's rate-us panel: five star buttons. Four or five stars lead to the game's store
// page and stop the panel (and the rating popup) for good; fewer stars just close it.
class moreApps : public engine::Component {
public:
    static constexpr double close_delay = 2.0;

    engine::GameObject* rate_us_menu_ui = nullptr;
    engine::GameObject* menu_ui = nullptr;
    engine::GameObject* top_menu_ui = nullptr;

    void menu_rate_us(int trigger_id);
    // The rating action: never ask again, report it, open the store page.
    static void rate_us();

private:
    engine::Routine close_later(int stars);
};

} // namespace ui

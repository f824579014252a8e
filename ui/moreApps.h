#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <string>

namespace engine {
class GameObject;
}

namespace ui {

// The store links of the menu, and its rate-us panel: five star buttons. Four or five stars
// lead to the game's store page and stop the panel (and the rating popup) for good; fewer
// stars just close it. Each link reports its analytics event before the browser opens.
class moreApps : public engine::Component {
public:
    static constexpr double close_delay = 2.0;

    engine::GameObject* rate_us_menu_ui = nullptr;
    engine::GameObject* menu_ui = nullptr;
    engine::GameObject* top_menu_ui = nullptr;

    void menu_rate_us(int trigger_id);
    // The rating action: never ask again, report it, open the store page.
    static void rate_us();
    // The rating button of the menu's links: the rating action.
    void rateapp();
    // The maker's page of apps in the store.
    void opengoogleplay();
    // The feedback form.
    void feedback();
    // The promoted app's page, reported under the promoted app's name.
    void open_url(const std::string& url);

private:
    engine::Routine close_later(int stars);
};

} // namespace ui

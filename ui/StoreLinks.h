#pragma once

#include <string>

namespace ui {

// Where the buttons that leave the game lead, and the invitation the share button sends. They
// are build settings: each has a default here and can be set at configure time
// (-DQUORVEL_STORE_PAGE=..., -DQUORVEL_MAKER_PAGE=..., -DQUORVEL_FEEDBACK_FORM=...,
// -DQUORVEL_PROMOTED_APP_PAGE=..., -DQUORVEL_PROMOTED_APP_NAME=..., see ui/CMakeLists.txt).
struct StoreLinks {
    // The game's page in the store (for rating it).
    static std::string game_page();
    // The maker's page of apps in the store.
    static std::string maker_page();
    // The feedback form.
    static std::string feedback_form();
    // The promoted app's store page and its name (the name goes into its analytics event).
    static std::string promoted_app_page();
    static std::string promoted_app_name();
    // The invitation in the player's language, then a line with the game's store page.
    static std::string invitation();
};

} // namespace ui

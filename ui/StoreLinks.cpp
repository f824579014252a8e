/*
 * Hands out links and names fixed by macros at compile time, so changing one takes a rebuild; only
 * the invitation is assembled at run time, from a translated sentence and the game's page.
 */
#include "ui/StoreLinks.h"

#include "platform/services/Localization.h"

#ifndef QUORVEL_STORE_PAGE
// The default applies only when the build has not defined the macro already. An override must
// expand to a string literal, quotes included, because it is returned as a std::string.
#define QUORVEL_STORE_PAGE "https://quorvel.example/store"
#endif
#ifndef QUORVEL_MAKER_PAGE
#define QUORVEL_MAKER_PAGE "https://quorvel.example/store/maker"
#endif
#ifndef QUORVEL_FEEDBACK_FORM
#define QUORVEL_FEEDBACK_FORM "https://quorvel.example/feedback"
#endif
#ifndef QUORVEL_PROMOTED_APP_PAGE
#define QUORVEL_PROMOTED_APP_PAGE "https://quorvel.example/store/nine-boards"
#endif
#ifndef QUORVEL_PROMOTED_APP_NAME
#define QUORVEL_PROMOTED_APP_NAME "nine_boards"
#endif

namespace ui {

// The invitation's term in the language tables.
constexpr const char* invitation_term =
    "Let's play Quorvel together today! Crosses and circles as on paper, on boards up to 11x11:";

std::string StoreLinks::game_page() {
    return QUORVEL_STORE_PAGE;
}

std::string StoreLinks::maker_page() {
    return QUORVEL_MAKER_PAGE;
}

std::string StoreLinks::feedback_form() {
    return QUORVEL_FEEDBACK_FORM;
}

std::string StoreLinks::promoted_app_page() {
    return QUORVEL_PROMOTED_APP_PAGE;
}

std::string StoreLinks::promoted_app_name() {
    return QUORVEL_PROMOTED_APP_NAME;
}

std::string StoreLinks::invitation() {
    return services::translate(invitation_term) + "\n" + game_page();
}

} // namespace ui

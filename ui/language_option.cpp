/*
 * Shows the current language and switches to the next one on request. Without a localization
 * service the object hides itself at start. A switch updates the service, stores the choice and
 * then reloads the active scene.
 */
#include "ui/language_option.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"

#include <algorithm>

namespace ui {

void language_option::start() {
    if (!services::Services::localization()) {
        game_object().set_active(false);
        return;
    }
    show_current();
}

void language_option::show_current() {
    auto* service = services::Services::localization();
    if (label && service) {
        label->text =
            services::translate("LANGUAGE") + ": " + service->language_name(service->language());
    }
}

void language_option::next_language() {
    auto* service = services::Services::localization();
    if (!service) {
        return;
    }
    const auto codes = service->languages();
    // The wrap-around below dereferences the first code, so an empty list must stop here.
    if (codes.empty()) {
        return;
    }
    auto at = std::find(codes.begin(), codes.end(), service->language());
    // Steps to the following code; the last one, or a current language not in the list, leads to
    // the first.
    auto next = at == codes.end() || at + 1 == codes.end() ? codes.begin() : at + 1;
    // Has to precede the reload, so that the rebuilt texts use the new language.
    service->set_language(*next);
    engine::Prefs::set_string(preference, *next);
    engine::Log::info("language: " + *next);
    // Every text of a screen is translated as it is built: the menu is built again.
    engine::SceneManager::load_scene(engine::SceneManager::active_scene().name());
}

} // namespace ui

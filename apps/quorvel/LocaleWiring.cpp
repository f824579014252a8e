/*
 * Settles the language the texts start in and puts the table service into the registry once that
 * language is set. The option is tried first, then the saved preference, then the system.
 */
#include "apps/quorvel/LocaleWiring.h"

#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/locale/SystemLanguage.h"
#include "platform/locale/TableLocalization.h"
#include "platform/services/Services.h"
#include "ui/language_option.h"

#include <cstdlib>
#include <memory>

#ifndef QUORVEL_ASSETS_DIR
#define QUORVEL_ASSETS_DIR "assets"
#endif

namespace app {

std::filesystem::path locale_folder() {
    // An empty variable counts as unset; otherwise the folder would become a bare relative
    // "locale".
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) {
        return std::filesystem::path(env) / "locale";
    }
    return std::filesystem::path(QUORVEL_ASSETS_DIR) / "locale";
}

void wire_localisation(const std::optional<std::string>& language_option) {
    auto tables = std::make_shared<localisation::TableLocalization>(locale_folder());
    // Nothing is written back: an option of "pl" holds for this run and leaves the saved
    // preference alone.
    std::string wanted =
        language_option.value_or(engine::Prefs::get_string(ui::language_option::preference));
    if (wanted.empty()) {
        wanted = localisation::system_language();
    }
    if (!tables->set_language(wanted)) {
        engine::Log::info("localisation: no table for the language \"" + wanted +
                          "\"; showing English");
    }
    services::Services::set_localization(std::move(tables));
}

} // namespace app

#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The folder of the language tables: $QUORVEL_ASSETS/locale when that is set, else the
// project's assets/locale.
std::filesystem::path locale_folder();

// Wires the localisation service over the language tables, in the language of the
// --language option when given, else of the preference "language" (the settings entry), else
// of the system (LC_ALL, LC_MESSAGES, LANG). A language without a table shows English and the
// log says so once.
void wire_localisation(const std::optional<std::string>& language_option);

} // namespace app

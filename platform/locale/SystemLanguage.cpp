/*
 * Derives a short language code from the locale variables of the environment: system_language
 * picks the variable and language_code cuts the code out of its value.
 */
#include "platform/locale/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace localisation {

std::string language_code(std::string_view name) {
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        return "en";
    }
    std::string code;
    for (char c : name) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The lengths are compared first, so `name[code.size()]` is read only where a character
    // follows. "pl_PL" stops at '_' and passes; "pl-PL" stops at '-' and gives "".
    const bool ends_well = code.size() == name.size() || name[code.size()] == '_' ||
                           name[code.size()] == '.' || name[code.size()] == '@';
    return (code.size() == 2 || code.size() == 3) && ends_well ? code : std::string();
}

std::string system_language() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            // The first variable with a value decides alone: if it yields no code, the answer is
            // "en" and the later ones are not tried.
            std::string code = language_code(value);
            return code.empty() ? "en" : code;
        }
    }
    return "en";
}

} // namespace localisation

#pragma once

#include <string>
#include <string_view>

namespace localisation {

// The language the system asks for, as a two- or three-letter code ("pl" for "pl_PL.UTF-8"),
// from the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; "en" when none is,
// or for the "C" and "POSIX" locales.
std::string system_language();

// The language code of one locale name: "pl_PL.UTF-8" and "pl" give "pl", "C" gives "en";
// anything that does not start with two or three letters gives "".
std::string language_code(std::string_view locale_name);

} // namespace localisation

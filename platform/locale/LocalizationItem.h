#pragma once

#include <string>

namespace localisation {

// One term of a language table: the term as the code writes it and its text in the language.
struct LocalizationItem {
    std::string key;
    std::string value;
};

} // namespace localisation

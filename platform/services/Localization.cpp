#include "platform/services/Localization.h"

#include "platform/services/Services.h"

#include <algorithm>

namespace services {

namespace {

// Only texts with a letter in them are words to translate: "3 x 3" has one; "0", ":" and the
// star or tick glyphs do not. Letters beyond ASCII are those of the two-byte UTF-8 blocks from
// Latin-1 to Cyrillic (lead bytes 0xC3 to 0xD3); symbols sit in three-byte blocks.
bool has_letter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0xC3 && b <= 0xD3);
    });
}

} // namespace

std::string translate(const std::string& term) {
    Localization* service = Services::localization();
    if (!service || !has_letter(term)) {
        return term;
    }
    return service->translate(term);
}

} // namespace services

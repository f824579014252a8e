#pragma once

#include <string>
#include <vector>

namespace services {

// The localisation service: the text of an interface term in the player's language. A term is
// the English text as the code writes it ("QUICK GAME"), so a screen reads the same with or
// without a service behind it.
class Localization {
public:
    virtual ~Localization() = default;
    // The text of `term` in the current language; the English text where the language has
    // none, and the term itself where no table has it.
    virtual std::string translate(const std::string& term) = 0;
    // The current language's code ("en", "pl").
    virtual std::string language() const = 0;
    // The codes of every language there is a table for, in a stable order.
    virtual std::vector<std::string> languages() const = 0;
    // The language's own name for itself ("ENGLISH", "POLSKI"), for the settings.
    virtual std::string language_name(const std::string& code) const = 0;
    // Switches to a language; false (and nothing changed) when there is no table for it.
    virtual bool set_language(const std::string& code) = 0;
};

// The current language's text of `term` through the wired service; the term itself while none
// is wired (unit tests, tools) and for texts with no letter in them (numbers, marks, glyphs).
std::string translate(const std::string& term);

} // namespace services

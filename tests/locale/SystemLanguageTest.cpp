/*
 * Checks how a locale name is cut down to a language code and which environment variable decides
 * the system language. The second part changes the process environment, so its fixture saves and
 * clears the variables first and restores them afterwards.
 */
#include "platform/locale/SystemLanguage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using localisation::language_code;
using localisation::system_language;

TEST(SystemLanguage, TakesTheLanguageOfALocaleName) {
    // C and POSIX count as English, while a name without a usable language part, such as one with
    // a digit or a single letter, gives an empty code.
    const std::pair<const char*, const char*> cases[] = {
        {"pl_PL.UTF-8", "pl"}, {"pl", "pl"},      {"PL_pl", "pl"}, {"en_GB.utf8", "en"},
        {"sr@latin", "sr"},    {"fil_PH", "fil"}, {"C", "en"},     {"C.UTF-8", "en"},
        {"POSIX", "en"},       {"", ""},          {"polish1", ""}, {"p", ""},
        {"12_PL", ""},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(language_code(name), code) << name;
    }
}

// The environment of the test process, put back as it was.
class Environment : public ::testing::Test {
protected:
    static constexpr const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    Environment() {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(names[i]);
            // Copied into a string because later setenv or unsetenv calls may invalidate the
            // pointer from getenv.
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
            unsetenv(names[i]);
        }
    }
    ~Environment() override {
        for (int i = 0; i < 3; ++i) {
            saved_[i] ? setenv(names[i], saved_[i]->c_str(), 1) : unsetenv(names[i]);
        }
    }
    std::optional<std::string> saved_[3];
};

TEST_F(Environment, FirstSetVariableWinsAndEmptyOnesAreSkipped) {
    EXPECT_EQ(system_language(), "en");
    setenv("LANG", "pl_PL.UTF-8", 1);
    EXPECT_EQ(system_language(), "pl");
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(system_language(), "de");
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(system_language(), "de");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(system_language(), "en");
    // A set but unusable value still wins: the answer is English, not the German of LC_MESSAGES.
    setenv("LC_ALL", "???", 1);
    EXPECT_EQ(system_language(), "en");
}

} // namespace

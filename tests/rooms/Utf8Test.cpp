// The UTF-8 check the relay applies to every text message and close reason.
#include "platform/protocol/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Each case goes through the same call, and the cases come in pairs on either side of a limit, so
// a bound moved by one code point fails at least one of them.
TEST(Utf8Test, AcceptsWellFormedTextAndRefusesEveryMalformedSequence) {
    struct Case {
        const char* what;
        // Held as a string rather than a C string so that a case can contain a NUL: "a\0b" is
        // built with its length, 3, or it would end after the "a".
        std::string bytes;
        bool valid;
    };
    // The refused overlong forms sit just below the lowest accepted ones: E0 A0 80 is U+0800,
    // while E0 9F BF would decode to U+07FF, which fits in two bytes.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII with a NUL", std::string("a\0b", 3), true},
        {"two bytes, lowest", "\xC2\x80", true},
        {"three bytes, lowest", "\xE0\xA0\x80", true},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"first after the surrogates", "\xEE\x80\x80", true},
        {"four bytes, lowest", "\xF0\x90\x80\x80", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"mixed", "Gra \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80!", true},
        {"stray continuation", "\x80", false},
        {"lead at the end", "a\xC3", false},
        {"three bytes cut short", "\xE2\x82", false},
        {"four bytes cut short", "\xF0\x9F\x98", false},
        {"lead then ASCII", "\xC3(", false},
        {"two leads", "\xC3\xC3\xA9", false},
        {"overlong NUL", "\xC0\x80", false},
        {"overlong slash", "\xC1\xAF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"high surrogate", "\xED\xA0\x80", false},
        {"low surrogate", "\xED\xBF\xBF", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"bad third byte", "\xE2\x82(", false},
        {"bad fourth byte", "\xF0\x9F\x98(", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::valid_utf8(c.bytes), c.valid) << c.what;
    }
}

} // namespace

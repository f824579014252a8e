/*
 * Checks that control characters and malformed UTF-8 become visible hex escapes, in
 * engine::printable itself and in what a log sink receives.
 */
#include "platform/engine/PrintableText.h"

#include "EngineFixture.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(PrintableText, EscapesWhatCouldMoveATerminalAndKeepsTheRest) {
    struct Case {
        std::string text, printed;
        bool control;
    };
    // Escaping and the control flag are separate: malformed UTF-8 is escaped but not reported as
    // control. The C1 literal is split because its hex escape would otherwise swallow the digits
    // 31.
    const Case cases[] = {
        {"plain name 42", "plain name 42", false},
        {"Zoë 漢字 🎲", "Zoë 漢字 🎲", false},
        {"\x1b[2Jwiped", "\\x1b[2Jwiped", true},
        {"bell\a", "bell\\x07", true},
        {"two\r\nlines", "two\\x0d\\x0alines", true},
        {"tab\tdel\x7f", "tab\\x09del\\x7f", true},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b31m", true}, // U+009B, the one-byte CSI
        {"broken \xc3", "broken \\xc3", false},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf", false},
        {"back\\slash", "back\\slash", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::printable(c.text), c.printed) << c.printed;
        EXPECT_EQ(engine::has_control_character(c.text), c.control) << c.printed;
    }
}

using GameLog = EngineFixture;

TEST_F(GameLog, EscapesEveryLine) {
    std::vector<std::string> lines;
    engine_.log().add_sink(
        [&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    // Unlike printable, the log keeps the line break inside a message, and the sink still gets one
    // call.
    engine::Log::info("joined: \x1b]0;owned\a\nsecond line");
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], "joined: \\x1b]0;owned\\x07\nsecond line");
}

} // namespace

/*
 * Feeds JSON text to the table parser and checks either the parsed content or the refusal message.
 * A result is tested as a boolean first: when true it holds the language and its items, when false
 * it holds an error string. Malformed tables run through one list of cases, and a last test takes
 * the same kind of result from a file path.
 */
#include "platform/locale/LocalizationData.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using localisation::LocalizationData;

TEST(LocalizationData, ReadsTheLanguageNameAndItemsInOrder) {
    auto data = LocalizationData::parse(R"({"language": "POLSKI", "items": [
        {"key": "QUICK GAME", "value": "SZYBKA GRA"},
        {"key": "BACK", "value": "WSTECZ"}]})");
    // A fatal assertion, because the lines below dereference the result; on failure it prints the
    // parser's own error.
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->language, "POLSKI");
    ASSERT_EQ(data->items.size(), 2U);
    EXPECT_EQ(data->items[0].key, "QUICK GAME");
    EXPECT_EQ(data->items[0].value, "SZYBKA GRA");
    EXPECT_EQ(data->items[1].value, "WSTECZ");
}

// Each fault is refused whole, with an error that points at what is wrong.
TEST(LocalizationData, RefusesMalformedTablesSayingWhere) {
    // One byte over the limit. 'A' takes a single byte in UTF-8, so the count of characters is
    // also the count of bytes.
    const std::string long_text(LocalizationData::max_text_bytes + 1, 'A');
    struct Case {
        std::string json;
        std::string error;
    };
    // Item numbers in the errors start at zero, so a fault in the second entry is reported as
    // items[1]. In the duplicate case the first "A" is accepted and the repeat at index 1 is the
    // one named.
    const Case cases[] = {
        {R"({"language": "X", "items": [)", "not valid JSON"},
        {R"(["QUICK GAME"])", "not a JSON object"},
        {R"({"items": []})", "no \"language\" name"},
        {R"({"language": "X", "items": {"key": "A", "value": "B"}})", "no \"items\" array"},
        {R"({"language": "X", "items": ["A"]})", "items[0]: not an object"},
        {R"({"language": "X", "items": [{"key": "A", "value": "B"}, {"value": "C"}]})",
         "items[1]: no text \"key\""},
        {R"({"language": "X", "items": [{"key": "A", "value": 3}]})",
         "items[0]: no text \"value\""},
        {R"({"language": "X", "items": [{"key": "A", "value": ""}]})",
         "items[0]: \"value\" is empty"},
        {R"({"language": "X", "items": [{"key": "A", "value": ")" + long_text + "\"}]}",
         "items[0]: \"value\" is empty or longer than"},
        {R"({"language": "X", "items": [{"key": "A", "value": "B"}, {"key": "A", "value": "C"}]})",
         "items[1]: \"A\" is listed twice"},
        {"{\"language\": \"X\", \"items\": [{\"key\": \"A\", \"value\": \"\xC5\"}]}", "not UTF-8"},
    };
    for (const Case& c : cases) {
        auto data = LocalizationData::parse(c.json);
        ASSERT_FALSE(data) << c.json;
        // Looks for a fragment rather than the whole message, so wording around it may change. The
        // fragment for the empty value is also the start of the one for the overlong value.
        EXPECT_NE(data.error().find(c.error), std::string::npos)
            << c.json << "\n  gave: " << data.error();
    }
}

TEST(LocalizationData, RefusesAnUnreadableFileNamingIt) {
    auto data = LocalizationData::load("/nonexistent/pl.json");
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error(), "/nonexistent/pl.json: no such file");
}

} // namespace

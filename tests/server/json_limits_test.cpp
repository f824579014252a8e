// The JSON bounds are counted by the parser as it builds the document: what is refused is
// exactly what the parser would have built past a bound, and what is built is what it reads.

#include "platform/protocol/JsonLimits.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using protocol::parse_json;
using Ordered = nlohmann::ordered_json;

std::string object_of(std::size_t keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys; ++i) {
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    }
    return text + "}";
}

std::string array_of(std::size_t elements, const std::string& element = "0") {
    std::string text = "[";
    for (std::size_t i = 0; i < elements; ++i) {
        text += (i ? "," : "") + element;
    }
    return text + "]";
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonLimits, EachBoundHoldsExactlyAtItsFigure) {
    struct Case {
        const char* what;
        std::string text;
        std::string problem; // empty: parsed
    };
    const Case cases[] = {
        {"1000 keys in one object", object_of(1000), ""},
        {"1001 keys in one object", object_of(1001), "has an object of more than 1000 keys"},
        {"20 objects of 1000 keys", array_of(20, object_of(1000)), ""},
        {"21 objects of 1000 keys", array_of(21, object_of(1000)),
         "has more than 20000 keys in all"},
        {"100000 elements", array_of(100000), ""},
        {"100001 elements", array_of(100001), "has an array of more than 100000 elements"},
        {"64 levels", nested(64), ""},
        {"65 levels", nested(65), "nests deeper than 64 levels"},
        {"an unclosed object past its bound", object_of(5000).substr(0, 40000),
         "has an object of more than 1000 keys"},
        {"not JSON", "{oops", "is not valid JSON"},
        {"a bound passed after the text went wrong", "[1,,]" + nested(100), "is not valid JSON"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_json<Ordered>(c.text);
        EXPECT_EQ(parsed ? "" : parsed.error(), c.problem) << c.what;
        if (parsed) {
            EXPECT_EQ(*parsed, Ordered::parse(c.text)) << c.what;
        }
        if (c.problem != "is not valid JSON") {
            EXPECT_EQ(protocol::json_limit_problem(c.text), c.problem) << c.what;
        }
    }
}

// The document built is the parser's own: key order, repeated keys, every kind of value.
TEST(JsonLimits, BuildsWhatTheParserBuilds) {
    const std::string text =
        R"({"z": 1, "a": [true, null, -5, 18446744073709551615, 2.5e-3, "t\u00e9\"x"],)"
        R"( "a": {"n": {}, "m": []}, "b": "last"})";
    auto ordered = parse_json<Ordered>(text);
    ASSERT_TRUE(ordered) << ordered.error();
    EXPECT_EQ(ordered->dump(), Ordered::parse(text).dump());
    auto plain = parse_json<nlohmann::json>(text);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(*plain, nlohmann::json::parse(text));
    EXPECT_EQ(*parse_json<nlohmann::json>("7"), 7);
}

// The parser ends its input at a NUL byte: the text after it was never read, and a count made
// on the whole text apart from the parser refused a document the parser accepts.
TEST(JsonLimits, CountsOnlyWhatTheParserReads) {
    const std::string text = std::string("{\"a\": 1}\0", 9) + nested(100) + array_of(200000);
    ASSERT_FALSE(Ordered::parse(text, nullptr, false).is_discarded());
    auto parsed = parse_json<Ordered>(text);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(*parsed, Ordered({{"a", 1}}));
    EXPECT_EQ(protocol::json_limit_problem(text), "");
}

} // namespace

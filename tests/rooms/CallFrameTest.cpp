// The two decoders of a call frame: whatever the one-pass scanner reads, the full decoder must
// read the same way, and the relayed frame must say the same.
#include "platform/protocol/CallFrame.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace rooms::test {
namespace {

using Json = nlohmann::json;

// What the full decoder makes of `text`: the stamped frame, parsed, or the error.
std::variant<Json, std::string> full(std::string_view text) {
    // The false turns parse exceptions off, so bad text comes back as a discarded value, which is
    // tested next.
    const Json msg = Json::parse(text, nullptr, false);
    if (msg.is_discarded() || !msg.is_object()) {
        // The explicit std::string selects the error alternative of the variant; a bare literal
        // could convert to Json as well.
        return std::string("not a JSON object");
    }
    auto call = DecodedCall::from_json(msg, default_rooms_limits);
    if (!call) {
        return call.error();
    }
    // Parsing the stamped text again lets the caller compare JSON values, so key order and spacing
    // do not matter. The caller must stamp with the same 7.
    return Json::parse(call->stamp(7));
}

TEST(CallFrameTest, PlainCallsAreReadInOnePassAndRelayedAsTheFullDecoderWould) {
    const std::string avatar(96 * 1024, 'A');
    // These cover the edges of what the scanner takes: the lowest and highest 32-bit integers,
    // fields in another order, characters of two, three and four UTF-8 bytes, spaces between
    // tokens, short escapes, missing args, a 96 KiB string and a name of 64 characters, one fewer
    // than the length refused in the next test.
    const std::string frames[] = {
        R"({"op":"rpc","view":3,"name":"SetTurn","args":[1]})",
        R"({"op":"rpc","from":1,"view":-2147483648,"name":"X","args":[]})",
        R"({"args":[true,false,-0,2147483647,1.5,-2.5e-3,"é€𐍈"],"name":"Mix","view":0,"op":"rpc"})",
        R"( { "op" : "rpc" , "view" : 1 , "name" : "Spaced\t\"q\"" , "args" : [ 1 , "a\/b\n" ] } )",
        R"({"op":"rpc","view":1,"name":"NoArgs"})",
        R"({"op":"rpc","view":1,"name":"Avatar","args":[")" + avatar + R"("]})",
        R"({"op":"rpc","view":1,"name":")" + std::string(64, 'n') + R"(","args":[0]})",
    };
    for (const auto& text : frames) {
        auto scanned = CallFrame::scan(text, default_rooms_limits);
        // Stops the test on failure because the result is dereferenced below. The message is cut
        // to 120 characters to keep the avatar frame out of the log.
        ASSERT_TRUE(scanned) << text.substr(0, 120);
        const auto expected = full(text);
        // The streamed std::get runs only when the assertion fails, which is when the variant
        // holds the string.
        ASSERT_TRUE(std::holds_alternative<Json>(expected)) << std::get<std::string>(expected);
        EXPECT_EQ(Json::parse(scanned->stamp(7)), std::get<Json>(expected)) << text.substr(0, 120);
    }
}

TEST(CallFrameTest, WhatTheScannerDoesNotReadWithCertaintyGoesToTheFullDecoder) {
    // Builds a comma-separated list without brackets: zeros(3) gives "0,0,0".
    auto zeros = [](int count) {
        std::string list = "0";
        for (int i = 1; i < count; ++i) {
            list += ",0";
        }
        return list;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* full_verdict; // "" when the full decoder accepts it
    };
    // The first three rows are valid calls that the scanner merely declines; the rest are errors
    // in both decoders. 2147483648 is one past the 32-bit maximum, and 1e39 is beyond the largest
    // float, about 3.4e38. C3 opens a two-byte character but 28 cannot continue it, and ED A0 80
    // would encode the surrogate U+D800, which UTF-8 forbids.
    const Case cases[] = {
        {"code point escape", R"({"op":"rpc","view":1,"name":"\u0041","args":[]})", ""},
        {"repeated field", R"({"op":"rpc","view":1,"view":2,"name":"X"})", ""},
        {"unknown field", R"({"op":"rpc","view":1,"name":"X","extra":{"a":1}})", ""},
        {"integer beyond 32 bits", R"({"op":"rpc","view":1,"name":"X","args":[2147483648]})",
         "32-bit"},
        {"view as a float", R"({"op":"rpc","view":1.0,"name":"X"})", "'view'"},
        {"nested parameter", R"({"op":"rpc","view":1,"name":"X","args":[[1]]})", "boolean"},
        {"null parameter", R"({"op":"rpc","view":1,"name":"X","args":[null]})", "boolean"},
        {"number past float range", R"({"op":"rpc","view":1,"name":"X","args":[1e39]})", "range"},
        {"too many parameters", R"({"op":"rpc","view":1,"name":"X","args":[)" + zeros(17) + "]}",
         "args"},
        {"empty name", R"({"op":"rpc","view":1,"name":"","args":[]})", "'name'"},
        {"name too long", R"({"op":"rpc","view":1,"name":")" + std::string(65, 'n') + "\"}",
         "'name'"},
        {"invalid UTF-8", "{\"op\":\"rpc\",\"view\":1,\"name\":\"\xC3\x28\"}", "JSON"},
        {"surrogate in UTF-8", "{\"op\":\"rpc\",\"view\":1,\"name\":\"\xED\xA0\x80\"}", "JSON"},
        {"raw control character", "{\"op\":\"rpc\",\"view\":1,\"name\":\"a\x01\"}", "JSON"},
        {"trailing comma", R"({"op":"rpc","view":1,"name":"X","args":[1,]})", "JSON"},
        {"text after the object", R"({"op":"rpc","view":1,"name":"X"}x)", "JSON"},
        {"no view", R"({"op":"rpc","name":"X"})", "'view'"},
    };
    for (const auto& c : cases) {
        // A refusal by the scanner gives no reason and is not a verdict on the frame, so the full
        // decoder is asked about the same text.
        EXPECT_FALSE(CallFrame::scan(c.text, default_rooms_limits)) << c.what;
        const auto verdict = full(c.text);
        if (*c.full_verdict == '\0') {
            EXPECT_TRUE(std::holds_alternative<Json>(verdict)) << c.what;
        } else {
            // Has to hold before the std::get below, which would throw if the full decoder had
            // accepted the frame.
            ASSERT_TRUE(std::holds_alternative<std::string>(verdict)) << c.what;
            EXPECT_NE(std::get<std::string>(verdict).find(c.full_verdict), std::string::npos)
                << c.what << ": " << std::get<std::string>(verdict);
        }
    }
}

} // namespace
} // namespace rooms::test

// Fuzz target for the rooms frame decoders: raw bytes go through the one-pass call scanner and
// through the full decoder (the JSON parser, then the field and value checks the relay makes).
// Beyond not crashing, the two must agree: a frame the scanner reads is one the full decoder
// accepts, relayed as the same JSON. Built with libFuzzer when available (QUORVEL_LIBFUZZER);
// otherwise fuzz_frames_main.cpp drives it.

#include "platform/protocol/CallFrame.h"
#include "platform/protocol/RoomsFields.h"
#include "platform/protocol/RoomsWire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using Json = nlohmann::json;

[[noreturn]] void fault(const char* what, std::string_view input) {
    std::fprintf(stderr, "rooms frame fuzz: %s for input of %zu bytes: %.*s\n", what, input.size(),
                 static_cast<int>(std::min<std::size_t>(input.size(), 400)), input.data());
    std::abort();
}

// The checks the relay makes on the other requests' fields.
void decode_fields(const Json& msg, const rooms::RoomsLimits& limits) {
    for (const char* key : {"props", "filter"}) {
        if (auto it = msg.find(key); it != msg.end()) {
            (void)rooms::RoomsWire::properties_from_json(*it, limits.max_properties,
                                                         limits.max_name_bytes);
        }
    }
    if (auto it = msg.find("value"); it != msg.end()) {
        (void)rooms::RoomsWire::value_from_json(*it, limits.max_string_bytes);
    }
    (void)rooms::text_field(msg, "nick", limits.max_nick_bytes, false, true);
    (void)rooms::text_field(msg, "version", limits.max_name_bytes);
    (void)rooms::int_field(msg, "max_players", 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto& limits = rooms::default_rooms_limits;
    const auto scanned = rooms::CallFrame::scan(text, limits);
    const Json msg = Json::parse(text, nullptr, false);
    if (msg.is_discarded() || !msg.is_object()) {
        if (scanned) {
            fault("the scanner read a frame the parser refuses", text);
        }
        return 0;
    }
    decode_fields(msg, limits);
    auto call = rooms::DecodedCall::from_json(msg, limits);
    if (!scanned) {
        return 0;
    }
    if (!call || msg.value("op", "") != "rpc") {
        fault("the scanner read a call the full decoder refuses", text);
    }
    if (Json::parse(scanned->stamp(3)) != Json::parse(call->stamp(3))) {
        fault("the two decoders relay different calls", text);
    }
    return 0;
}

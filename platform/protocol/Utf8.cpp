#include "platform/protocol/Utf8.h"

#include <cstdint>

namespace protocol {

std::string_view clip_utf8(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    // Step back over continuation bytes to the start of the character the cut would split.
    std::size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
        --cut;
    }
    return text.substr(0, cut);
}

bool valid_utf8(std::string_view text) {
    const auto* byte = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* const end = byte + text.size();
    const auto in = [](std::uint8_t value, std::uint8_t low, std::uint8_t high) {
        return value >= low && value <= high;
    };
    while (byte != end) {
        const std::uint8_t lead = *byte;
        if (lead < 0x80) {
            ++byte;
            continue;
        }
        // The range of the second byte depends on the lead (it rules out overlong forms,
        // surrogates and code points above U+10FFFF); every later byte is 80..BF.
        std::size_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (in(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (in(lead, 0xE0, 0xEF)) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (in(lead, 0xF0, 0xF4)) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - byte) < length || !in(byte[1], low, high)) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if (!in(byte[i], 0x80, 0xBF)) {
                return false;
            }
        }
        byte += length;
    }
    return true;
}

} // namespace protocol

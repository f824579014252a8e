/*
 * Validates one UTF-8 sequence by its lead byte, its continuation bytes and then the ranges that
 * bit patterns alone let through.
 */
#include "platform/engine/Utf8.h"

namespace engine {

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // Needs i < s.size(): this read comes before the bounds check.
    const unsigned char b = byte(i);
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
    if (n == 0 || i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // 0xC1 0xBF would spell U+007F, which fits in one byte.
    if (n == 2 && b < 0xC2) {
        return 0;
    }
    if (n == 3) {
        const unsigned char c = byte(i + 1);
        // 0xE0 0x9F 0xBF would be U+07FF, which fits in two bytes; 0xED 0xA0 0x80 would be the
        // surrogate U+D800.
        if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) {
            return 0;
        }
    }
    if (n == 4) {
        const unsigned char c = byte(i + 1);
        // 0xF4 0x90 0x80 0x80 would be U+110000.
        if ((b == 0xF0 && c < 0x90) || b > 0xF4 || (b == 0xF4 && c >= 0x90)) {
            return 0;
        }
    }
    return n;
}

std::string first_character(std::string_view text) {
    const std::size_t n = text.empty() ? 0 : utf8_sequence_length(text, 0);
    return std::string(text.substr(0, n));
}

} // namespace engine

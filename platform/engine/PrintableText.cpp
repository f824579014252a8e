/*
 * Scans text byte by byte for control characters, either to report one or to rewrite the text with
 * escapes. Both scans share one ASCII test, but only the rewriting one validates UTF-8, so other
 * malformed bytes go unreported.
 */
#include "platform/engine/PrintableText.h"

#include "platform/engine/Utf8.h"

namespace engine {

namespace {

// The length of the valid UTF-8 sequence of a character from U+00A0 up at `at`, or 0: the C1
// controls U+0080..U+009F are 0xC2 0x80..0x9F.
std::size_t printable_sequence(std::string_view text, std::size_t at) {
    const std::size_t length = utf8_sequence_length(text, at);
    // A length of 2 already proves that the second byte exists, so reading it stays in bounds.
    if (length < 2 || (length == 2 && static_cast<unsigned char>(text[at]) == 0xc2 &&
                       static_cast<unsigned char>(text[at + 1]) < 0xa0)) {
        return 0;
    }
    return length;
}

bool is_c0_or_del(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

} // namespace

bool has_control_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080..U+009F are 0xC2 0x80..0x9F in UTF-8.
        if (is_c0_or_del(c) ||
            (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
             static_cast<unsigned char>(text[i + 1]) >= 0x80)) {
            return true;
        }
    }
    return false;
}

std::string printable(std::string_view text, bool keep_line_breaks) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, since a signed char from 0x80 up would be negative and index hex out of range.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x80 && !is_c0_or_del(c)) || (c == '\n' && keep_line_breaks)) {
            out += static_cast<char>(c);
            ++i;
        } else if (auto length = c >= 0x80 ? printable_sequence(text, i) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is consumed, so the scan resumes at the next: 0xC2 0x85 comes out as
            // \xc2\x85, the lone 0x85 failing in its turn.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
            ++i;
        }
    }
    return out;
}

} // namespace engine

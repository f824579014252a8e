/*
 * Splits a query or form body at ampersands, splits each pair at its first equals sign, and
 * percent-decodes both halves. A pair that fails to decode, has an empty name or exceeds a size
 * limit is skipped without an error.
 */
#include "server/dashboard/FormFields.h"

#include <charconv>
#include <optional>

namespace server {

namespace {

constexpr std::size_t max_fields = 16;
constexpr std::size_t max_name = 32;
constexpr std::size_t max_value = 2048;

std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            unsigned value = 0;
            // Both hex digits must lie inside the text: for "%4", i + 2 equals the size and
            // decoding fails.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            // Parsing stops at the first character that is not a hex digit, so "%4g" reads one
            // digit and is refused by the end check.
            if (ec != std::errc{} || end != text.data() + i + 3) {
                return std::nullopt;
            }
            out += static_cast<char>(value);
            i += 2;
        }
    }
    return out;
}

} // namespace

std::map<std::string, std::string> form_fields(std::string_view text) {
    std::map<std::string, std::string> fields;
    std::size_t read = 0;
    while (!text.empty() && read < max_fields) {
        auto amp = text.find('&');
        auto pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        // Counted before the pair is checked, so dropped and repeated pairs use up the limit too.
        ++read;
        auto eq = pair.find('=');
        auto name = decoded(pair.substr(0, eq));
        // A name without an equals sign gets an empty value.
        auto value =
            decoded(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        // The limits apply to the decoded sizes, where "%20" counts as one byte.
        if (name && value && !name->empty() && name->size() <= max_name &&
            value->size() <= max_value) {
            fields.try_emplace(*name, *value);
        }
    }
    return fields;
}

} // namespace server

/*
 * Reads remote values as typed ones by converting the text that get_string supplies. Text that
 * does not convert gives an error quoting it, not a default.
 */
#include "platform/services/RemoteConfig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace services {

engine::Result<std::int64_t> RemoteConfig::get_int(const std::string& key) const {
    return remote_text_to_int(get_string(key));
}

engine::Result<bool> RemoteConfig::get_bool(const std::string& key) const {
    return remote_text_to_bool(get_string(key));
}

engine::Result<std::int64_t> remote_text_to_int(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, so " 42" and "+42" fail. "12ab" parses 12
    // but stops before the end, and a number beyond 64 bits sets ec.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return engine::Error{"\"" + text + "\" is not a whole number"};
    }
    return value;
}

engine::Result<bool> remote_text_to_bool(const std::string& text) {
    static const std::array<const char*, 6> yes{"1", "true", "t", "yes", "y", "on"};
    static const std::array<const char*, 7> no{"0", "false", "f", "no", "n", "off", ""};
    std::string lower = text;
    // Lowers a copy, so the error below still quotes the text as it came; "TRUE" matches "true",
    // while " true" matches nothing.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto is = [&](const char* word) { return lower == word; };
    if (std::any_of(yes.begin(), yes.end(), is)) {
        return true;
    }
    if (std::any_of(no.begin(), no.end(), is)) {
        return false;
    }
    return engine::Error{"\"" + text + "\" is not a boolean"};
}

} // namespace services

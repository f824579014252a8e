/*
 * Packs a refusal's code, retry time and message into one line of text and parses such a line
 * back, so both functions must agree on the '@' and ": " separators.
 */
#include "platform/services/AuthRefusal.h"

#include <charconv>
#include <string_view>

namespace services {

namespace {

struct Code {
    std::string_view code;
    AuthRefusal::Reason reason;
};

constexpr Code codes[] = {
    {"invalid-email", AuthRefusal::Reason::invalid_email},
    {"email-already-in-use", AuthRefusal::Reason::email_in_use},
    {"weak-password", AuthRefusal::Reason::weak_password},
    {"invalid-credentials", AuthRefusal::Reason::wrong_credentials},
    {"throttled", AuthRefusal::Reason::too_many_tries},
    {"unreachable", AuthRefusal::Reason::unreachable},
};

} // namespace

std::string AuthRefusal::text(const std::string& code, const std::string& message,
                              std::int64_t retry_at_ms) {
    std::string head = code;
    // A zero or negative time is left out, and read() then reports 0.
    if (retry_at_ms > 0) {
        head += "@" + std::to_string(retry_at_ms);
    }
    return head + ": " + message;
}

AuthRefusal AuthRefusal::read(const std::string& text) {
    AuthRefusal refusal;
    std::string_view head(text);
    head = head.substr(0, head.find(": "));
    // Without ": " find() returns npos and the head is the whole text, so the reason stays
    // `other`.
    if (head.size() == text.size()) {
        return refusal;
    }
    std::string_view code = head.substr(0, head.find('@'));
    for (const Code& c : codes) {
        if (c.code == code) {
            refusal.reason = c.reason;
        }
    }
    // An unlisted code still gets its time read.
    if (code.size() < head.size()) {
        std::string_view ms = head.substr(code.size() + 1);
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(ms.data(), ms.data() + ms.size(), value);
        // "throttled@1500: wait" gives 1500, while "throttled@15x: wait" stops at the x and leaves
        // 0.
        if (ec == std::errc{} && end == ms.data() + ms.size()) {
            refusal.retry_at_ms = value;
        }
    }
    return refusal;
}

} // namespace services

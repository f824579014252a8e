/*
 * Decodes remote call frames and writes them out again with the sender's number. The fast path
 * walks the text once with a Scanner, checks each field against the limits and keeps views of the
 * name and parameters, which stamp() copies unchanged into the new frame. The full path takes an
 * already parsed JSON object, checks the same fields and serializes them afresh. An empty result
 * from scan() means "not decided here", not "invalid", so the caller has to go on to the full
 * decoder. The views point into the scanned text, which must outlive the CallFrame.
 */
#include "platform/protocol/CallFrame.h"

#include "platform/protocol/RoomsFields.h"
#include "platform/protocol/RoomsWire.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rooms {

namespace {

// One pass over a frame's text. Every read either succeeds with the position moved past what
// it read, or fails, which sends the frame to the full decoder.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool at_end() {
        skip_space();
        return pos_ == text_.size();
    }
    // Spaces are skipped even when the character does not match, so a failed take() can be
    // followed directly by a try for another one.
    bool take(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::size_t position() const { return pos_; }
    // The raw text from `start` up to the current position, escapes and any leading spaces
    // included.
    std::string_view since(std::size_t start) const { return text_.substr(start, pos_ - start); }

    // A string; `decoded` is its length once unescaped. Escapes of code points (\u) are not
    // read here.
    bool string(std::size_t& decoded) {
        skip_space();
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            return false;
        }
        ++pos_;
        // Counts bytes, not characters: a two-character escape such as \n adds 1, a two-byte UTF-8
        // letter adds 2. The size limits are compared with this count.
        decoded = 0;
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (!simple_escape()) {
                    return false;
                }
                ++decoded;
            } else if (c < 0x20) {
                // JSON allows control characters in a string only in escaped form.
                return false;
            } else if (c < 0x80) {
                ++pos_;
                ++decoded;
            } else {
                const std::size_t n = utf8_sequence();
                if (n == 0) {
                    return false;
                }
                pos_ += n;
                decoded += n;
            }
        }
        return false;
    }

    // A string without escapes, for field names and the op.
    bool plain_string(std::string_view& out) {
        skip_space();
        const std::size_t start = pos_;
        std::size_t decoded = 0;
        if (!string(decoded)) {
            return false;
        }
        // Cuts off the two quotes: for "op" the position moved by 4, which leaves 2 characters.
        out = text_.substr(start + 1, pos_ - start - 2);
        // An escape takes two characters but decodes to one, so the sizes differ as soon as there
        // is one.
        return out.size() == decoded && out.find('\\') == std::string_view::npos;
    }

    // An integer that fits in 32 bits, written without fraction or exponent.
    bool int32(std::int32_t& out) {
        skip_space();
        std::string_view token;
        bool is_float = false;
        if (!number(token, is_float) || is_float) {
            return false;
        }
        std::int64_t value = 0;
        const std::size_t digits = token.size() - (token.front() == '-' ? 1 : 0);
        // The largest 32-bit values have 10 digits, and any 10-digit number fits the 64-bit
        // variable. So 2147483648 is parsed and then refused by the range check below, while
        // longer numbers stop here.
        if (digits > 10 ||
            std::from_chars(token.data(), token.data() + token.size(), value).ec != std::errc()) {
            return false;
        }
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }

    // A call parameter: a boolean, a 32-bit integer, a finite number within float range or a
    // string of at most `max_string_bytes`.
    bool value(std::size_t max_string_bytes) {
        skip_space();
        if (pos_ >= text_.size()) {
            return false;
        }
        const char c = text_[pos_];
        if (c == '"') {
            std::size_t decoded = 0;
            return string(decoded) && decoded <= max_string_bytes;
        }
        if (c == 't') {
            return literal("true");
        }
        if (c == 'f') {
            return literal("false");
        }
        const std::size_t start = pos_;
        std::string_view token;
        bool is_float = false;
        if (!number(token, is_float)) {
            return false;
        }
        if (!is_float) {
            // Goes back and reads the number again as an integer, so 3000000000 is refused
            // although a float could hold it; written as 3000000000.0 it passes.
            pos_ = start;
            std::int32_t ignored = 0;
            return int32(ignored);
        }
        double d = 0;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), d);
        // Parsed as a double first, so that a number too large for a float, such as 1e39, can be
        // seen and refused.
        return result.ec == std::errc() && result.ptr == token.data() + token.size() &&
               std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
    }

private:
    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // What follows the word is not checked here: in "truex" the x fails the caller's next take().
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        pos_ += word.size();
        return true;
    }

    bool simple_escape() {
        if (pos_ + 1 >= text_.size()) {
            return false;
        }
        switch (text_[pos_ + 1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            pos_ += 2;
            return true;
        default:
            return false;
        }
    }

    // The length of the well-formed UTF-8 sequence at pos_ (no overlong forms, no surrogates,
    // nothing past U+10FFFF), or 0.
    std::size_t utf8_sequence() const {
        auto at = [&](std::size_t i) -> unsigned {
            // Past the end this gives 0, which is no continuation byte, so a sequence cut off by
            // the end of the text fails without a separate check.
            return pos_ + i < text_.size() ? static_cast<unsigned char>(text_[pos_ + i]) : 0U;
        };
        auto tail = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
            return at(i) >= lo && at(i) <= hi;
        };
        const unsigned lead = at(0);
        if (lead >= 0xC2 && lead <= 0xDF) {
            return tail(1) ? 2 : 0;
        }
        if (lead == 0xE0) {
            return tail(1, 0xA0) && tail(2) ? 3 : 0;
        }
        if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            return tail(1) && tail(2) ? 3 : 0;
        }
        if (lead == 0xED) {
            return tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
        }
        if (lead == 0xF0) {
            return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
        }
        if (lead >= 0xF1 && lead <= 0xF3) {
            return tail(1) && tail(2) && tail(3) ? 4 : 0;
        }
        if (lead == 0xF4) {
            return tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
        }
        return 0;
    }

    // A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(std::string_view& token, bool& is_float) {
        const std::size_t start = pos_;
        auto digit = [&] {
            return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
        };
        auto digits = [&] {
            if (!digit()) {
                return false;
            }
            while (digit()) {
                ++pos_;
            }
            return true;
        };
        if (pos_ < text_.size() && text_[pos_] == '-') {
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
        } else if (!digits()) {
            return false;
        }
        is_float = false;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            is_float = true;
            if (!digits()) {
                return false;
            }
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            is_float = true;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                ++pos_;
            }
            if (!digits()) {
                return false;
            }
        }
        token = text_.substr(start, pos_ - start);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A comma must be followed by another value, so [1,] fails. The count is raised before the value
// is read: exactly max_args values pass, and one more ends the scan before it is looked at.
bool scan_args(Scanner& in, const RoomsLimits& limits) {
    if (!in.take('[')) {
        return false;
    }
    if (in.take(']')) {
        return true;
    }
    std::size_t count = 0;
    do {
        if (++count > limits.max_args || !in.value(limits.max_string_bytes)) {
            return false;
        }
    } while (in.take(','));
    return in.take(']');
}

} // namespace

// Accepts the fields in any order, each at most once. op, view and name are required, args and
// from may be missing, and an unknown field gives up the scan.
std::optional<CallFrame> CallFrame::scan(std::string_view text, const RoomsLimits& limits) {
    Scanner in(text);
    CallFrame frame;
    bool op = false;
    bool from = false;
    bool view = false;
    bool args = false;
    if (!in.take('{')) {
        return std::nullopt;
    }
    do {
        std::string_view key;
        if (!in.plain_string(key) || !in.take(':')) {
            return std::nullopt;
        }
        // Each field once: with a repeated one the full decoder's reading (the last wins)
        // decides.
        if (key == "op" && !op) {
            std::string_view value;
            // Other ops are not errors here; they are simply not calls this scanner can read.
            if (!in.plain_string(value) || value != "rpc") {
                return std::nullopt;
            }
            op = true;
        } else if (key == "view" && !view) {
            if (!in.int32(frame.view)) {
                return std::nullopt;
            }
            // The name needs no flag of its own, since its stored text holds at least the quotes
            // and is never empty once read.
            view = true;
        } else if (key == "name" && frame.name.empty()) {
            const std::size_t start = in.position();
            std::size_t decoded = 0;
            // The limit applies to the decoded length, so escapes in the written form do not count
            // against the sender.
            if (!in.string(decoded) || decoded == 0 || decoded > limits.max_name_bytes) {
                return std::nullopt;
            }
            frame.name = in.since(start);
        } else if (key == "args" && !args) {
            const std::size_t start = in.position();
            if (!scan_args(in, limits)) {
                return std::nullopt;
            }
            frame.args = in.since(start);
            args = true;
        } else if (key == "from" && !from) {
            // Ignored: the relay stamps the sender. Read only to know the frame is sound.
            if (!in.value(limits.max_string_bytes)) {
                return std::nullopt;
            }
            from = true;
        } else {
            return std::nullopt;
        }
    } while (in.take(','));
    // Text after the closing brace also rejects the frame, since the relayed copy is built from
    // the fields alone and would drop it.
    if (!in.take('}') || !in.at_end() || !op || !view || frame.name.empty()) {
        return std::nullopt;
    }
    // What the scanner saw of a value's start includes the spaces before it.
    auto trim = [](std::string_view s) {
        while (!s.empty() &&
               (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) {
            s.remove_prefix(1);
        }
        return s;
    };
    frame.name = trim(frame.name);
    frame.args = args ? trim(frame.args) : std::string_view("[]");
    return frame;
}

// The name and parameters go in as they were written, quotes and escapes included, so nothing is
// escaped again. From 7 with view 12, name "Fire" and [1] gives
// {"op":"rpc","from":7,"view":12,"name":"Fire","args":[1]}.
std::string CallFrame::stamp(int from) const {
    std::string out;
    // The fixed text takes 44 characters, which leaves 4 for the two numbers; longer ones may make
    // the string grow once more.
    out.reserve(48 + name.size() + args.size());
    out += R"({"op":"rpc","from":)";
    out += std::to_string(from);
    out += R"(,"view":)";
    out += std::to_string(view);
    out += R"(,"name":)";
    out += name;
    out += R"(,"args":)";
    out += args;
    out += '}';
    return out;
}

// If both view and name are faulty, the error for view is returned. Missing parameters count as an
// empty array.
engine::Result<DecodedCall> DecodedCall::from_json(const nlohmann::json& msg,
                                                   const RoomsLimits& limits) {
    auto view = int_field(msg, "view");
    auto name = text_field(msg, "name", limits.max_name_bytes);
    if (!view || !name) {
        return engine::Error{!view ? view.error() : name.error()};
    }
    nlohmann::json args = msg.value("args", nlohmann::json::array());
    // The converted values serve only as a check; the call keeps the parameters as JSON, ready to
    // be sent on.
    auto checked = RoomsWire::values_from_json(args, limits.max_args, limits.max_string_bytes);
    if (!checked) {
        return engine::Error{checked.error()};
    }
    return DecodedCall{*view, std::move(*name), std::move(args)};
}

// nlohmann::json sorts object keys by default, so the fields come out in another order than from
// CallFrame::stamp(), with the same meaning.
std::string DecodedCall::stamp(int from) const {
    return nlohmann::json{
        {"op", "rpc"}, {"from", from}, {"view", view}, {"name", name}, {"args", args}}
        .dump();
}

} // namespace rooms

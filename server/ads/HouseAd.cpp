/*
 * Turns an operator's JSON into a checked HouseAd, and a HouseAd into the JSON given out.
 * from_json starts from the struct's defaults, lets small readers overwrite them field by field
 * and then judges the result; each check returns an error text, where an empty one means no
 * objection. Duration and reward are settled last because they depend on the format.
 */
#include "server/ads/HouseAd.h"

#include <algorithm>
#include <cctype>

namespace server {

using Json = nlohmann::ordered_json;

namespace {

constexpr std::int64_t default_video_ms = 5000;

// The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative and would
// count as control characters.
bool printable(const std::string& text) {
    // Control characters would let an advertisement break the lines of a log or a report.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool is_colour(const std::string& text) {
    return text.size() == 7 && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test. An
// empty text passes because the address is optional.
bool is_web_address(const std::string& text) {
    return text.empty() || text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

// Reads an optional text field into `out`; an error message when it is there but unfit.
std::string read_text(const Json& json, const char* key, std::size_t max, std::string& out) {
    auto it = json.find(key);
    // A missing key is no error and leaves `out` alone, so an absent "action" keeps its default
    // OPEN.
    if (it == json.end()) {
        return {};
    }
    if (!it->is_string()) {
        return std::string("\"") + key + "\" must be a text";
    }
    const auto& text = it->get_ref<const std::string&>();
    // The limit counts bytes, so a two-byte UTF-8 letter uses up two of a title's 60.
    if (text.size() > max || !printable(text)) {
        return std::string("\"") + key + "\" must be at most " + std::to_string(max) +
               " printable bytes";
    }
    out = text;
    return {};
}

// Works like read_text, with both bounds inclusive. A number written as 5.0 is refused because it
// parses as a float. An unsigned value too big for int64 turns negative and so falls below `low`.
std::string read_number(const Json& json, const char* key, std::int64_t low, std::int64_t high,
                        std::int64_t& out) {
    auto it = json.find(key);
    if (it == json.end()) {
        return {};
    }
    if (!it->is_number_integer() || it->get<std::int64_t>() < low ||
        it->get<std::int64_t>() > high) {
        return std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) +
               " to " + std::to_string(high);
    }
    out = it->get<std::int64_t>();
    return {};
}

// Looks at the filled-in advertisement, not the JSON, so it also catches a required field that was
// left out: a missing format or title is still empty here.
std::string check_shape(const HouseAd& ad) {
    if (!HouseAd::known_format(ad.format)) {
        return "\"format\" must be interstitial, banner or rewarded";
    }
    if (ad.title.empty()) {
        return "\"title\" must not be empty";
    }
    if (!is_colour(ad.colour) || !is_colour(ad.accent)) {
        return "\"colour\" and \"accent\" must be #RRGGBB";
    }
    if (!is_web_address(ad.url)) {
        return "\"url\" must be an http or https address";
    }
    return {};
}

} // namespace

bool HouseAd::known_format(const std::string& format) {
    return format == "interstitial" || format == "banner" || format == "rewarded";
}

engine::Result<HouseAd> HouseAd::from_json(const Json& json) {
    if (!json.is_object()) {
        return engine::Error{"an advertisement must be a JSON object"};
    }
    HouseAd ad;
    std::int64_t seconds = default_video_ms / 1000;
    std::int64_t amount = 1;
    // A braced list is evaluated from left to right, so check_shape must stay last to see the
    // fields already read; further up it would judge defaults. The loop then reports the first
    // problem in this order.
    std::string problems[] = {
        read_text(json, "format", 16, ad.format),
        read_text(json, "title", max_title, ad.title),
        read_text(json, "body", max_body, ad.body),
        read_text(json, "action", max_action, ad.action),
        read_text(json, "colour", 7, ad.colour),
        read_text(json, "accent", 7, ad.accent),
        read_text(json, "url", max_url, ad.url),
        read_text(json, "reward_type", 32, ad.reward_type),
        read_number(json, "seconds", 2, 30, seconds),
        read_number(json, "reward_amount", 1, 1000, amount),
        check_shape(ad),
    };
    for (const auto& problem : problems) {
        if (!problem.empty()) {
            return engine::Error{problem};
        }
    }
    if (auto it = json.find("active"); it != json.end()) {
        if (!it->is_boolean()) {
            return engine::Error{"\"active\" must be true or false"};
        }
        ad.active = it->get<bool>();
    }
    // The numbers were range-checked for every format but are used only here: 12 seconds become
    // 12000 ms. Other formats keep duration and amount at 0 and lose any reward_type they were
    // given.
    if (ad.format == "rewarded") {
        ad.duration_ms = seconds * 1000;
        ad.reward_amount = amount;
        if (ad.reward_type.empty()) {
            ad.reward_type = "reward";
        }
    } else {
        ad.reward_type.clear();
    }
    return ad;
}

Json HouseAd::to_json() const {
    Json json{{"id", id},         {"format", format}, {"title", title},   {"body", body},
              {"action", action}, {"colour", colour}, {"accent", accent}, {"url", url}};
    if (format == "rewarded") {
        json["seconds"] = static_cast<double>(duration_ms) / 1000.0;
        json["reward_type"] = reward_type;
        json["reward_amount"] = reward_amount;
    }
    json["active"] = active;
    return json;
}

} // namespace server

/*
 * Turns the static player record into JSON text and back. Writing lists the fields one by one;
 * reading goes through a table that pairs each key with a check and a setter. Reading makes two
 * passes over the text, checking first and applying second, so an error means nothing was changed.
 * A new field has to be added both to the table and to to_json(), or it will be lost in one
 * direction.
 */
#include "player/PlayerSaveData.h"

#include "player/PlayerData.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace player {

namespace {

using Json = nlohmann::ordered_json;

// Keeps an absent text apart from "": the first is written as null and reads back as absent.
Json text_or_null(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// One key of the record: how its value is checked, then applied to the live record.
struct Key {
    const char* name;
    // Returns nothing when the value fits, otherwise the wording of what was expected, which
    // read() puts into its error message.
    std::function<std::optional<std::string>(const Json&)> check;
    std::function<void(const Json&)> apply;
};

std::optional<std::string> check_text(const Json& v) {
    if (v.is_null() || v.is_string()) {
        return std::nullopt;
    }
    return std::string("a text or null");
}

std::optional<std::string> check_texts(const Json& v) {
    // An empty array passes; a single item that is not a text rejects the whole array.
    if (v.is_array()) {
        bool all_text = true;
        for (const auto& item : v) {
            all_text = all_text && item.is_string();
        }
        if (all_text) {
            return std::nullopt;
        }
    }
    return std::string("an array of texts");
}

std::optional<std::string> check_int32(const Json& v) {
    if (v.is_number_integer()) {
        // The library keeps parsed non-negative integers as unsigned, so these are compared as
        // unsigned, where a huge value cannot wrap into range. 2147483647 passes and 2147483648 is
        // refused; -2147483648 still passes. A number such as 3.0 is a float and is refused
        // earlier.
        const bool fits =
            v.is_number_unsigned()
                ? v.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (fits) {
            return std::nullopt;
        }
    }
    return std::string("a 32-bit whole number");
}

Key text_key(const char* name, std::optional<std::string>& field) {
    // Capturing the field by reference is sound because the fields are static and outlive the
    // table's use.
    return {name, check_text, [&field](const Json& v) {
                if (v.is_null()) {
                    field.reset();
                } else {
                    field = v.get<std::string>();
                }
            }};
}

Key int_key(const char* name, std::int32_t& field) {
    // The narrowing cast relies on check_int32 having accepted the value first.
    return {name, check_int32,
            [&field](const Json& v) { field = static_cast<std::int32_t>(v.get<std::int64_t>()); }};
}

const std::vector<Key>& keys() {
    using P = PlayerData;
    static const std::vector<Key> all = {
        text_key("PlayerName", P::PlayerName),
        text_key("UserID", P::UserID),
        text_key("UserEmailAdress", P::UserEmailAdress),
        // Whatever a stored record holds here is thrown away: the record holds no password.
        {"UserEmailPassword", [](const Json&) { return std::optional<std::string>{}; },
         [](const Json&) { P::UserEmailPassword = ""; }},
        text_key("LastTimeLogOut", P::LastTimeLogOut),
        {"DeviceID", check_texts,
         [](const Json& v) {
             // The list is replaced, not merged, and add_device() drops repeats: ["a","b","a"]
             // becomes a, b. LogTime below keeps repeats.
             P::DeviceID.clear();
             for (const auto& id : v) {
                 P::add_device(id.get<std::string>());
             }
         }},
        {"LogTime", check_texts,
         [](const Json& v) {
             P::LogTime.clear();
             for (const auto& t : v) {
                 P::LogTime.push_back(t.get<std::string>());
             }
         }},
        int_key("RankPoints", P::RankPoints),
        int_key("Lives", P::Lives),
        int_key("Wins", P::Wins),
        int_key("Loses", P::Loses),
        int_key("Draws", P::Draws),
        int_key("PlayerSessions", P::PlayerSessions),
        int_key("AutoSaveTics", P::AutoSaveTics),
    };
    return all;
}

// Null means an unknown key. Both passes of read() skip it, so extra keys are no error, but they
// are gone when the record is next written.
const Key* find_key(const std::string& name) {
    for (const auto& k : keys()) {
        if (name == k.name) {
            return &k;
        }
    }
    return nullptr;
}

// A value as an error message quotes it: short enough for one log line.
std::string shown(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A dump of 41 bytes or more is cut to 37 plus three dots, 40 in all.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// True for the empty text as well.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

std::string PlayerSaveData::to_json() const {
    using P = PlayerData;
    // The ordered JSON type keeps keys in the order they are added, so the order below is the
    // order in the text.
    Json record = Json::object();
    record["PlayerName"] = text_or_null(P::PlayerName);
    record["UserID"] = text_or_null(P::UserID);
    record["UserEmailAdress"] = text_or_null(P::UserEmailAdress);
    record["UserEmailPassword"] = "";
    record["LastTimeLogOut"] = text_or_null(P::LastTimeLogOut);
    record["DeviceID"] = P::DeviceID;
    record["LogTime"] = P::LogTime;
    record["RankPoints"] = P::RankPoints;
    record["Lives"] = P::Lives;
    record["Wins"] = P::Wins;
    record["Loses"] = P::Loses;
    record["Draws"] = P::Draws;
    record["PlayerSessions"] = P::PlayerSessions;
    record["AutoSaveTics"] = P::AutoSaveTics;
    // Text that is not valid UTF-8 (a name typed on a broken keyboard) is written with
    // replacement characters rather than failing the save.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

engine::Result<PlayerSaveData> PlayerSaveData::read(std::optional<std::string_view> text) {
    // No text at all is an error, while blank text succeeds and leaves the live record untouched.
    if (!text) {
        return engine::Error{"no record text"};
    }
    if (blank(*text)) {
        return PlayerSaveData{};
    }
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value,
    // tested next.
    Json record = Json::parse(text->begin(), text->end(), nullptr, false);
    if (record.is_discarded()) {
        return engine::Error{"the record is not valid JSON"};
    }
    if (!record.is_object()) {
        return engine::Error{"the record is not a JSON object"};
    }
    // Every value is checked before any is applied, so that a bad record leaves the live one
    // whole.
    for (const auto& [name, value] : record.items()) {
        if (const Key* key = find_key(name)) {
            if (auto wanted = key->check(value)) {
                return engine::Error{"\"" + name + "\" should be " + *wanted + ", not " +
                                     shown(value)};
            }
        }
    }
    // Only keys present in the text are applied; a missing key leaves its field at the current
    // live value.
    for (const auto& [name, value] : record.items()) {
        if (const Key* key = find_key(name)) {
            key->apply(value);
        }
    }
    return PlayerSaveData{};
}

} // namespace player

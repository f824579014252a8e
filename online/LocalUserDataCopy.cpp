/*
 * Turns the copy of an online record into one JSON text under a single preference key, and back.
 * store() overwrites what was there, so the device holds one account's copy at a time. load()
 * yields nothing when the text is empty, unreadable or another account's, so its callers need no
 * error path.
 */
#include "online/LocalUserDataCopy.h"

#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"

#include <nlohmann/json.hpp>

namespace online {

using Json = nlohmann::ordered_json;

std::string LocalUserDataCopy::to_json() const {
    Json copy = Json::object();
    copy["user"] = user_id;
    // Parsed so that the record nests as an object and not as a quoted string. This parse throws
    // on malformed text, so it relies on the record writing valid JSON.
    copy["record"] = Json::parse(record.to_json());
    copy["inCloud"] = in_cloud;
    return copy.dump();
}

engine::Result<LocalUserDataCopy> LocalUserDataCopy::from_json(std::string_view text) {
    // With exceptions turned off, bad text gives a discarded value, which the next check turns
    // into an Error.
    Json copy = Json::parse(text.begin(), text.end(), nullptr, false);
    if (copy.is_discarded() || !copy.is_object()) {
        return engine::Error{"the device's online record is not a JSON object"};
    }
    auto user = copy.find("user");
    auto record = copy.find("record");
    auto in_cloud = copy.find("inCloud");
    // The record is checked only for being there; its contents are judged by UserData::from_json()
    // below.
    if (user == copy.end() || !user->is_string() || record == copy.end() ||
        in_cloud == copy.end() || !in_cloud->is_boolean()) {
        return engine::Error{"the device's online record lacks its account or counters"};
    }
    auto counters = player::UserData::from_json(record->dump());
    if (!counters) {
        return engine::Error{counters.error()};
    }
    return LocalUserDataCopy{user->get<std::string>(), *counters, in_cloud->get<bool>()};
}

std::optional<LocalUserDataCopy> LocalUserDataCopy::load(const std::string& user_id) {
    const std::string text = engine::Prefs::get_string(PrefsKey);
    if (text.empty()) {
        return std::nullopt;
    }
    auto copy = from_json(text);
    if (!copy) {
        engine::Log::warning("The device's online record is unreadable (" + copy.error() +
                             "); it is not used");
        return std::nullopt;
    }
    if (copy->user_id != user_id) {
        return std::nullopt;
    }
    return *copy;
}

void LocalUserDataCopy::store() const {
    engine::Prefs::set_string(PrefsKey, to_json());
}

} // namespace online

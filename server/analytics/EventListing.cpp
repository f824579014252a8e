/*
 * Prints the stored analytics events as text, one line each, in the order of their row ids. Each
 * row's detail is parsed back from JSON, worded according to its service and kind, and put behind
 * a session number given out while reading.
 */
#include "server/analytics/EventListing.h"

#include "platform/engine/PrintableText.h"

#include <map>
#include <nlohmann/json.hpp>

namespace server {

namespace {

using Json = nlohmann::ordered_json;

// Texts come back without quotes and numbers as their JSON text, so 2 gives "2". A missing field
// gives an empty text.
std::string field(const Json& detail, const char* key) {
    auto it = detail.find(key);
    if (it == detail.end()) {
        return {};
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// One event as the script driver's printer writes it.
std::string printed(const std::string& service, const std::string& kind, const std::string& name,
                    const Json& detail) {
    if (service == "analytics" && kind == "screen") {
        return "screen: " + name;
    }
    if (service == "analytics") {
        // Without a parameter the value is left out as well, and the line is just the event's
        // name.
        auto parameter = field(detail, "parameter");
        return "event: " + name +
               (parameter.empty() ? "" : " " + parameter + "=" + field(detail, "value"));
    }
    if (kind == "progression") {
        return "event2: progression " + field(detail, "status") + " " + name;
    }
    if (kind == "error") {
        return "event2: error " + field(detail, "severity") + " " + name;
    }
    if (kind == "ad") {
        return "event2: ad " + field(detail, "action") + " " + field(detail, "ad_type") + " " +
               field(detail, "network") + " " + name;
    }
    // Reached by "design" and by any kind without a branch above.
    return "event2: " + kind + " " + name;
}

} // namespace

std::string list_events(Database& db) {
    auto lock = db.lock();
    auto rows = db.prepare("SELECT session, service, kind, name, detail FROM events ORDER BY id");
    std::map<std::string, std::size_t> sessions;
    std::string out;
    while (rows.step()) {
        // A session already in the map keeps its number, because emplace() then changes nothing:
        // sessions a, b, a print as 1, 2, 1. Rows stored without a session share one number.
        auto number = sessions.emplace(rows.text(0), sessions.size() + 1).first->second;
        // With exceptions off, unreadable text gives a discarded value in which no field is found,
        // so the row still prints, with those fields empty.
        auto detail = Json::parse(rows.text(4), nullptr, false);
        // Names and parameters come from clients: escaped, so none can move the operator's
        // terminal or forge a line.
        out += "session " + std::to_string(number) + " " +
               engine::printable(printed(rows.text(1), rows.text(2), rows.text(3), detail)) + "\n";
    }
    return out;
}

} // namespace server

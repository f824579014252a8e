/*
 * Converts the five online counters to compact JSON and back. Both directions walk the same table
 * of key names and member pointers, so a counter listed there is written and read alike.
 */
#include "player/UserData.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace player {

using Json = nlohmann::ordered_json;

namespace {

// The order of this table is the order of the keys in the text, since ordered_json keeps insertion
// order.
std::array<std::pair<const char*, std::int32_t UserData::*>, 5> fields() {
    return {{{"RankPoints", &UserData::RankPoints},
             {"Lives", &UserData::Lives},
             {"Wins", &UserData::Wins},
             {"Loses", &UserData::Loses},
             {"Draws", &UserData::Draws}}};
}

} // namespace

std::string UserData::to_json() const {
    Json counters = Json::object();
    for (const auto& [name, field] : fields()) {
        counters[name] = this->*field;
    }
    return counters.dump();
}

engine::Result<UserData> UserData::from_json(std::string_view text) {
    // With exceptions turned off, bad text gives a discarded value, which the next test catches.
    Json counters = Json::parse(text.begin(), text.end(), nullptr, false);
    if (counters.is_discarded() || !counters.is_object()) {
        return engine::Error{"the online counters are not a JSON object"};
    }
    UserData data;
    for (const auto& [name, field] : fields()) {
        auto it = counters.find(name);
        if (it == counters.end()) {
            continue;
        }
        // The range is tested on 64 bits before narrowing, so 3000000000 is refused; 2.0 is
        // refused too, as it is not stored as an integer.
        if (!it->is_number_integer() ||
            it->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
            it->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
            return engine::Error{std::string("the counter \"") + name + "\" is not a whole number"};
        }
        data.*field = static_cast<std::int32_t>(it->get<std::int64_t>());
    }
    return data;
}

} // namespace player

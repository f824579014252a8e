/*
 * Turns a SavedRoom into one JSON text and back. Writing trusts the struct as it is, while reading
 * treats the text as outside input: it parses, pulls out each field, rebuilds the referee's state
 * through a helper, then checks the sizes and actor numbers against the options. Bad text comes
 * back as an Error rather than a JSON exception. The two directions share nothing but the key
 * names and array positions spelled out in each, so a change to one needs the same change in the
 * other.
 */
#include "server/rooms/SavedRoom.h"

#include "platform/protocol/RoomsWire.h"
#include "server/rooms/RoomServerOptions.h"

#include <nlohmann/json.hpp>

namespace rooms {

using nlohmann::json;

namespace {

// Each seat becomes an array read back by position: actor 2 with fill 5, ready, is written as
// [2,5,true]. The turn's time is stored as a bare count, which referee_from_json takes as
// milliseconds.
json referee_to_json(const MatchReferee::State& state) {
    json seats = json::array();
    for (const auto& seat : state.seats) {
        seats.push_back({seat.actor, seat.fill, seat.ready});
    }
    return {{"cells", state.cells},
            {"seats", seats},
            {"started", state.started},
            {"ended", state.ended},
            {"turn", state.turn},
            {"placed_by", state.placed_by},
            {"turn_used_ms", state.turn_used.count()}};
}

// A missing key or a wrong type throws a json exception from at() or get(); it is called inside
// from_json's try block, which turns that into an Error.
MatchReferee::State referee_from_json(const json& j) {
    MatchReferee::State state;
    state.cells = j.at("cells").get<std::vector<int>>();
    for (const auto& seat : j.at("seats")) {
        state.seats.push_back(
            {seat.at(0).get<int>(), seat.at(1).get<std::int32_t>(), seat.at(2).get<bool>()});
    }
    state.started = j.at("started").get<bool>();
    state.ended = j.at("ended").get<bool>();
    state.turn = j.at("turn").get<int>();
    state.placed_by = j.at("placed_by").get<int>();
    state.turn_used = std::chrono::milliseconds(j.at("turn_used_ms").get<std::int64_t>());
    return state;
}

} // namespace

std::string SavedRoom::to_json() const {
    json places_json = json::array();
    for (const auto& place : places) {
        places_json.push_back({{"actor", place.actor},
                               {"nick", place.nickname},
                               {"account", place.account},
                               {"token_hash", place.token_hash},
                               {"missed", place.missed},
                               {"missed_too_much", place.missed_too_much}});
    }
    json j{{"id", id},
           {"owner", owner},
           {"app_version", app_version},
           {"max_players", max_players},
           {"props", RoomsWire::properties_to_json(properties)},
           {"lobby", lobby_properties},
           {"next_actor", next_actor},
           {"master", master},
           {"open", open},
           {"match_id", match_id},
           {"places", places_json}};
    // An absent optional is left out instead of written as null: from_json goes by whether the key
    // exists, and a null scene would fail its get<std::string>().
    if (scene) {
        j["scene"] = *scene;
    }
    if (referee) {
        j["referee"] = referee_to_json(*referee);
    }
    if (decided) {
        j["decided"] = {std::string(match_end_name(decided->end)), decided->winner, decided->loser};
    }
    return j.dump();
}

engine::Result<SavedRoom> SavedRoom::from_json(const std::string& text,
                                               const RoomServerOptions& options) {
    // With exceptions turned off here, a syntax error yields a discarded value, which is no
    // object, so broken text and a valid non-object such as [1] both end in the error below.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        return engine::Error{"a saved room is not a JSON object"};
    }
    try {
        SavedRoom room;
        room.id = j.at("id").get<std::uint64_t>();
        room.owner = j.at("owner").get<std::string>();
        room.app_version = j.at("app_version").get<std::string>();
        room.max_players = j.at("max_players").get<int>();
        auto properties = RoomsWire::properties_from_json(j.at("props"), options.max_properties,
                                                          options.max_name_bytes);
        if (!properties) {
            return engine::Error{properties.error()};
        }
        room.properties = std::move(*properties);
        room.lobby_properties = j.at("lobby").get<std::vector<std::string>>();
        // find() lets the key be missing, where at() would refuse the whole room. A new field read
        // with at() would likewise refuse texts saved before it existed.
        if (auto scene = j.find("scene"); scene != j.end()) {
            room.scene = scene->get<std::string>();
        }
        room.next_actor = j.at("next_actor").get<int>();
        room.master = j.at("master").get<int>();
        room.open = j.at("open").get<bool>();
        room.match_id = j.at("match_id").get<std::string>();
        if (auto referee = j.find("referee"); referee != j.end()) {
            room.referee = referee_from_json(*referee);
        }
        if (auto decided = j.find("decided"); decided != j.end()) {
            auto end = match_end_named(decided->at(0).get<std::string>());
            if (!end) {
                return engine::Error{"a saved room's result names no way a match ends"};
            }
            room.decided =
                MatchOutcome::Decision{*end, decided->at(1).get<int>(), decided->at(2).get<int>()};
        }
        for (const auto& place : j.at("places")) {
            Place p;
            p.actor = place.at("actor").get<int>();
            p.nickname = place.at("nick").get<std::string>();
            p.account = place.at("account").get<std::string>();
            p.token_hash = place.at("token_hash").get<std::string>();
            p.missed = place.at("missed").get<std::vector<std::string>>();
            p.missed_too_much = place.at("missed_too_much").get<bool>();
            room.places.push_back(std::move(p));
        }
        // The order matters: max_players is known to be at least 1 before the cast, since a
        // negative value would become a huge size_t and let any number of places through. With
        // max_players 4, a fifth place is refused.
        if (room.max_players < 1 || room.max_players > options.max_players_per_room ||
            room.places.size() > static_cast<std::size_t>(room.max_players) ||
            room.lobby_properties.size() > options.max_properties || room.next_actor < 1) {
            return engine::Error{"a saved room is larger than the relay holds"};
        }
        // Actor numbers run from 1 to next_actor - 1: with next_actor 3, places 1 and 2 pass and 3
        // is refused, as the room would still hand it out. With next_actor 1, only a room without
        // places passes.
        for (const auto& place : room.places) {
            if (place.actor < 1 || place.actor >= room.next_actor) {
                return engine::Error{"a saved place has an actor number the room never gave"};
            }
        }
        return room;
    } catch (const json::exception& e) {
        return engine::Error{std::string("a saved room is malformed: ") + e.what()};
    }
}

} // namespace rooms

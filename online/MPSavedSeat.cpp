/*
 * Turns the seat of a running match into JSON and back, and keeps it as one file in the data
 * folder. Reading is strict: from_json checks the fields before it uses them and the first
 * mismatch rejects the whole text, so a caller gets a complete seat or an error. Trouble with the
 * file does not stop the game: Load sets an unreadable one aside and a failed Save only logs.
 * While the data folder's path is empty, nothing is read, written or removed.
 */
#include "online/MPSavedSeat.h"

#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/protocol/MatchReferee.h"
#include "platform/protocol/RoomsLimits.h"
#include "platform/protocol/RoomsWire.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <system_error>

namespace online {

namespace {

using nlohmann::json;

bool is_int(const json& j) {
    return rooms::RoomsWire::is_int32(j);
}

// The limit counts bytes, not characters, so a name in a non-Latin script reaches it sooner.
bool is_text(const json& j, std::size_t limit) {
    return j.is_string() && j.get_ref<const std::string&>().size() <= limit;
}

} // namespace

bool MPSavedSeat::Add(const std::string& name, const services::RoomCall& call) {
    if (calls.size() >= max_calls) {
        return false;
    }
    Call kept{name, call};
    // The players' data: their pictures are the large part and are not needed to play on.
    if (name == rooms::MatchReferee::SetPlayerData && kept.call.args.size() > 3) {
        // Emptied rather than erased, so the number and positions of the arguments stay the same.
        // Only the kept copy changes; the caller's call still has the picture.
        kept.call.args[3] = std::string();
    }
    calls.push_back(std::move(kept));
    return true;
}

std::string MPSavedSeat::to_json() const {
    json list = json::array();
    for (const Call& c : calls) {
        list.push_back({{"name", c.name},
                        {"from", c.call.sender},
                        {"args", rooms::RoomsWire::values_to_json(c.call.args)}});
    }
    json j = {{"room", ticket.room},   {"actor", ticket.actor},
              {"token", ticket.token}, {"node", ticket.node},
              {"mode", mode},          {"rating", rating},
              {"lives", lives},        {"calls", std::move(list)}};
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw from
    // dump.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

engine::Result<MPSavedSeat> MPSavedSeat::from_json(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is_object() turns away
    // together with arrays and bare numbers.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        return engine::Error{"not a JSON object"};
    }
    constexpr std::size_t short_text = 256;
    for (const char* key : {"room", "token", "node"}) {
        // contains comes first because operator[] on a const json must not be given a missing key.
        if (!j.contains(key) || !is_text(j[key], short_text)) {
            return engine::Error{fmt::format("'{}' is not a short text", key)};
        }
    }
    for (const char* key : {"actor", "mode", "rating", "lives"}) {
        if (!j.contains(key) || !is_int(j[key])) {
            return engine::Error{fmt::format("'{}' is not a 32-bit integer", key)};
        }
    }
    // This is the bound Add keeps, so a list filled through Add is not too long to load.
    if (!j.contains("calls") || !j["calls"].is_array() || j["calls"].size() > max_calls) {
        return engine::Error{"'calls' is not a list of at most 1024 calls"};
    }
    MPSavedSeat seat;
    // These implicit conversions throw on a wrong type; the checks above are what make them sure
    // to succeed.
    seat.ticket = {j["room"], j["actor"], j["token"], j["node"]};
    seat.mode = j["mode"];
    seat.rating = j["rating"];
    seat.lives = j["lives"];
    const auto& limits = rooms::default_rooms_limits;
    for (const json& c : j["calls"]) {
        if (!c.is_object() || !c.contains("name") || !is_text(c["name"], limits.max_name_bytes) ||
            !c.contains("from") || !is_int(c["from"]) || !c.contains("args")) {
            return engine::Error{"a call is not {name, from, args}"};
        }
        // Names and parameters are held to the default limits of the rooms protocol, so a damaged
        // file cannot bring in an oversized call.
        auto args =
            rooms::RoomsWire::values_from_json(c["args"], limits.max_args, limits.max_string_bytes);
        if (!args) {
            return engine::Error{"a call's parameters: " + args.error()};
        }
        seat.calls.push_back({c["name"], services::RoomCall{c["from"], std::move(*args)}});
    }
    return seat;
}

std::filesystem::path MPSavedSeat::path() {
    return engine::Application::persistent_data_path() / file_name;
}

std::optional<MPSavedSeat> MPSavedSeat::Load() {
    if (engine::Application::persistent_data_path().empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    // With an error code, exists does not throw; a check that fails counts as no seat.
    if (!std::filesystem::exists(path(), ec)) {
        return std::nullopt;
    }
    auto text = engine::read_file(path());
    // A read error and a parse error are brought into one Result, so the branch below handles
    // both.
    auto seat = text ? from_json(*text) : engine::Result<MPSavedSeat>(engine::Error{text.error()});
    if (!seat) {
        engine::Log::warning(
            fmt::format("The saved online seat is unreadable ({}), set aside as {}", seat.error(),
                        engine::keep_aside(path()).string()));
        return std::nullopt;
    }
    return std::move(*seat);
}

void MPSavedSeat::Save() const {
    if (engine::Application::persistent_data_path().empty()) {
        return;
    }
    if (auto written = engine::write_file_atomically(path(), to_json()); !written) {
        engine::Log::warning("The online seat was not saved: " + written.error());
    }
}

void MPSavedSeat::Remove() {
    if (engine::Application::persistent_data_path().empty()) {
        return;
    }
    std::error_code ec;
    // A file that is already gone is not an error, so Remove can be called again without harm.
    std::filesystem::remove(path(), ec);
}

} // namespace online

/*
 * Checks a redirect frame and builds the join frame that answers it. Reading goes through address,
 * room and ticket in that order and stops at the first bad one. What passes is kept in a Redirect,
 * from which the join is made later.
 */
#include "platform/net/rooms/Redirect.h"

#include "platform/protocol/RoomsLimits.h"

#include <algorithm>

namespace rooms {

namespace {

constexpr std::size_t ticket_chars = 32; // 128 random bits in lowercase hex

bool good_ticket(const nlohmann::json& ticket) {
    if (!ticket.is_string() || ticket.get_ref<const std::string&>().size() != ticket_chars) {
        return false;
    }
    const auto& text = ticket.get_ref<const std::string&>();
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A parsed 7 is stored as unsigned and passes at once; the signed branch refuses -1. A number such
// as 7.5 is no integer and no string, so it fails the last test.
bool good_room(const nlohmann::json& room) {
    if (room.is_number_unsigned()) {
        return true;
    }
    if (room.is_number_integer()) {
        return room.get<std::int64_t>() >= 0;
    }
    return room.is_string() && !room.get_ref<const std::string&>().empty() &&
           room.get_ref<const std::string&>().size() <= default_rooms_limits.max_name_bytes;
}

} // namespace

engine::Result<Redirect> Redirect::read(const nlohmann::json& frame) {
    const auto address = frame.find("address");
    if (address == frame.end() || !address->is_string()) {
        return engine::Error{"redirect without a node address"};
    }
    auto node = NodeAddress::parse(address->get_ref<const std::string&>());
    if (!node) {
        return engine::Error{"redirect refused: " + node.error()};
    }
    const auto room = frame.find("room");
    if (room == frame.end() || !good_room(*room)) {
        return engine::Error{"redirect without a room"};
    }
    const auto ticket = frame.find("ticket");
    if (ticket == frame.end() || !good_ticket(*ticket)) {
        return engine::Error{"redirect without a valid ticket"};
    }
    return Redirect{std::move(*node), *room, ticket->get<std::string>()};
}

// The room keeps its JSON type: 7 goes back as 7, not as "7".
nlohmann::json Redirect::join_frame() const {
    return {{"op", "join"}, {"room", room}, {"ticket", ticket}};
}

} // namespace rooms

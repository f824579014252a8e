#pragma once

#include "server/store/Database.h"

#include <string>

namespace server {

// The stored analytics events, one line each in the order they were stored, written the way
// the game's script driver prints the events it makes ("event: NAME PARAMETER=VALUE",
// "screen: NAME", "event2: progression STATUS ID", ...), each after the number of the session
// (1 for the first launch seen, and so on) it came from:
//
//   session 1 event: game_levels_finished level=2
//
// so a flow can check what reached the backend against what the game said it sent.
std::string list_events(Database& db);

} // namespace server

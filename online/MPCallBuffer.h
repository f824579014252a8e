#pragma once

#include "platform/services/Rooms.h"

#include <string>
#include <utility>
#include <vector>

namespace online {

// Keeps the match's calls that arrive between joining a room and the match scene's controller
// taking over. The joiner loads the match scene when the master's load reaches it, and the
// master seats the players as soon as the joiner enters: the first calls can come in the same
// frame as the join, before any controller listens, and would be lost.
class MPCallBuffer {
public:
    using Held = std::pair<std::string, services::RoomCall>;

    // Starts holding the calls of `view` on `rooms` (after a join).
    static void Hold(services::Rooms& rooms, int view);
    // Stops holding and gives the calls held, in the order they came.
    static std::vector<Held> Take();

private:
    static inline services::Rooms* rooms_ = nullptr;
    static inline std::vector<int> bindings_;
    static inline std::vector<Held> held_;
};

} // namespace online

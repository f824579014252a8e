#pragma once

#include "server/Clock.h"
#include "server/store/Database.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// The rooms of the game a node's relay saved as it stopped cleanly (each a saved room's text,
// which holds the hashes of the rejoin tokens, never a token), by node: on a cluster each node
// takes back only its own. What a start takes is removed in the same transaction, so a room is
// held again by one start at most.
class SavedRooms {
public:
    SavedRooms(Database& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

    // Replaces what the node saved before, in one transaction. Throws StorageError.
    void save(const std::string& node, const std::vector<std::string>& rooms);
    // What the node saved at most `max_age_ms` ago, at most `limit` rooms, removed from the
    // table (all of it, the rooms past the limit or older too: their players were told the
    // match ended once their grace ran out). Throws StorageError.
    std::vector<std::string> take(const std::string& node, std::size_t limit,
                                  std::int64_t max_age_ms);

private:
    Database& db_;
    Clock clock_;
};

} // namespace server

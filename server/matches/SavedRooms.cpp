/*
 * Keeps a node's list of room texts in the saved_rooms table between a save and a later take. Both
 * methods hold the database lock and run one transaction over that node's rows, so the delete
 * commits together with the inserts or the read.
 */
#include "server/matches/SavedRooms.h"

namespace server {

void SavedRooms::save(const std::string& node, const std::vector<std::string>& rooms) {
    auto lock = db_.lock();
    Transaction tx(db_);
    db_.prepare("DELETE FROM saved_rooms WHERE node = ?").bind(1, node).run();
    auto insert =
        db_.prepare("INSERT INTO saved_rooms(node, position, room, saved_at) VALUES(?, ?, ?, ?)");
    const std::int64_t now = clock_();
    std::int64_t position = 0;
    for (const auto& room : rooms) {
        insert.reset();
        insert.bind(1, node).bind(2, position++).bind(3, room).bind(4, now).run();
    }
    tx.commit();
}

std::vector<std::string> SavedRooms::take(const std::string& node, std::size_t limit,
                                          std::int64_t max_age_ms) {
    auto lock = db_.lock();
    Transaction tx(db_);
    auto select = db_.prepare(
        "SELECT room FROM saved_rooms WHERE node = ? AND saved_at >= ? ORDER BY position");
    select.bind(1, node).bind(2, clock_() - max_age_ms);
    std::vector<std::string> rooms;
    while (rooms.size() < limit && select.step()) {
        rooms.push_back(select.text(0));
    }
    // When the limit ends the loop, the query still stands in the middle of its rows, so it is
    // closed before the delete and the commit.
    select.reset();
    db_.prepare("DELETE FROM saved_rooms WHERE node = ?").bind(1, node).run();
    tx.commit();
    return rooms;
}

} // namespace server

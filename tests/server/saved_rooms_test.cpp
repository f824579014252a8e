// The rooms a node's relay saved as it stopped, taken back once by its next start.
#include "server/matches/SavedRooms.h"
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using Rooms = std::vector<std::string>;
constexpr std::int64_t grace = 10000;

class SavedRoomsTest : public ::testing::Test {
protected:
    testing_support::TestServer server_;
    std::unique_ptr<server::Database> db_ = server_.open_db();
    server::SavedRooms saved_{*db_, [this] { return server_.now_ms(); }};
};

TEST_F(SavedRoomsTest, EachNodeTakesBackItsOwnRoomsOnceInOrder) {
    saved_.save("", {"stale"});
    saved_.save("", {"room-a", "room-b", "room-c"}); // a stop replaces what was saved before
    saved_.save("node-2", {"theirs"});
    EXPECT_EQ(saved_.take("", 10, grace), (Rooms{"room-a", "room-b", "room-c"}));
    EXPECT_EQ(saved_.take("", 10, grace), Rooms{}) << "a second start holds nothing again";
    EXPECT_EQ(saved_.take("node-2", 10, grace), Rooms{"theirs"});
}

TEST_F(SavedRoomsTest, AStartTakesNoMoreThanItsRelayHoldsAndDropsTheRest) {
    saved_.save("", {"room-a", "room-b", "room-c"});
    EXPECT_EQ(saved_.take("", 2, grace), (Rooms{"room-a", "room-b"}));
    EXPECT_EQ(saved_.take("", 2, grace), Rooms{});
}

TEST_F(SavedRoomsTest, RoomsSavedLongerAgoThanTheGraceAreDroppedNotHeld) {
    saved_.save("", {"room-a"});
    server_.advance_clock(grace + 1); // their players have given up
    EXPECT_EQ(saved_.take("", 10, grace), Rooms{});
    server_.advance_clock(-grace - 1);
    EXPECT_EQ(saved_.take("", 10, grace), Rooms{}) << "and removed";
}

} // namespace

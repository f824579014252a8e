#include "platform/protocol/MatchReferee.h"

#include <functional>
#include <gtest/gtest.h>

namespace rooms {
namespace {

using Args = std::vector<services::RoomValue>;
using R = MatchReferee;

constexpr int master = 1;
constexpr int guest = 2;

// A 3x3 room of the master (actor 1) and a guest (actor 2), seated with the guest as the
// circle, so the guest moves first and the master is not the first seat.
struct Room {
    MatchReferee referee{3};

    Room() {
        referee.member_joined(master);
        referee.member_joined(guest);
    }
    void allow(int sender, std::string_view name, const Args& args) {
        auto verdict = referee.judge(sender, name, args);
        ASSERT_FALSE(verdict) << name << " refused: " << *verdict;
    }
    Room& seated() {
        allow(master, R::SetPlayers, {guest, master});
        allow(master, R::ShowJoinInfo, {guest});
        allow(guest, R::SetPlayerData, {guest, std::string("Ann"), 1000, std::string("")});
        allow(master, R::SetPlayerData, {master, std::string("Bo"), 1000, std::string("")});
        return *this;
    }
    Room& started() {
        seated();
        allow(guest, R::SetPlayerReady, {guest});
        allow(master, R::SetPlayerReady, {master});
        allow(master, R::StartGame, {});
        return *this;
    }
    // One honest move: the mark and the turn switch.
    Room& move(int sender, int index) {
        const int fill = sender == guest ? R::CircleFill : R::CrossFill;
        allow(sender, R::SetButton, {index, fill, sender});
        allow(sender, R::SetTurn, {sender == guest ? master : guest});
        return *this;
    }
};

TEST(MatchReferee, HonestMatchesPassEveryCall) {
    Room win;
    win.started().move(guest, 0).move(master, 3).move(guest, 1).move(master, 4).move(guest, 2);
    win.allow(master, R::PlayerWon, {guest});
    EXPECT_TRUE(win.referee.ended());

    // o x o / o x x / x o o, guest as o: full, no line.
    Room draw;
    draw.started();
    for (auto [sender, index] : {std::pair{guest, 0},
                                 {master, 1},
                                 {guest, 2},
                                 {master, 4},
                                 {guest, 3},
                                 {master, 5},
                                 {guest, 7},
                                 {master, 6},
                                 {guest, 8}}) {
        draw.move(sender, index);
    }
    draw.allow(master, R::Draw, {});

    // The master may forfeit before the start (a pause), once the seats exist.
    Room forfeit;
    forfeit.seated();
    forfeit.allow(master, R::PlayerWon, {guest});

    Room chat;
    chat.allow(guest, R::ShowEmoji, {std::string("smile"), guest});
}

struct Forgery {
    const char* what;
    std::function<void(Room&)> setup;
    int sender;
    std::string_view name;
    Args args;
};

// Every rule refusing a forged call. The stamped sender is what counts: the forger may write
// any actor number into the parameters.
TEST(MatchReferee, RefusesForgedCalls) {
    const auto none = [](Room&) {};
    const auto seated = [](Room& r) { r.seated(); };
    const auto started = [](Room& r) { r.started(); };
    const auto guest_marked = [](Room& r) {
        r.started();
        r.allow(guest, R::SetButton, {4, R::CircleFill, guest});
    };
    const auto ended = [](Room& r) {
        r.started();
        r.allow(master, R::PlayerWon, {master});
    };
    const std::vector<Forgery> forgeries = {
        {"seats from the guest", none, guest, R::SetPlayers, {guest, master}},
        {"seats twice", seated, master, R::SetPlayers, {master, guest}},
        {"a seat for a stranger", none, master, R::SetPlayers, {master, 9}},
        {"both seats one player", none, master, R::SetPlayers, {master, master}},
        {"join info from the guest", seated, guest, R::ShowJoinInfo, {guest}},
        {"data for the other seat",
         seated,
         guest,
         R::SetPlayerData,
         {master, std::string("x"), 3000, std::string("")}},
        {"data after the start",
         started,
         guest,
         R::SetPlayerData,
         {guest, std::string("x"), 3000, std::string("")}},
        {"ready for the other seat", seated, guest, R::SetPlayerReady, {master}},
        {"start from the guest", seated, guest, R::StartGame, {}},
        {"start before both are ready", seated, master, R::StartGame, {}},
        {"start twice", started, master, R::StartGame, {}},
        {"mark before the start", seated, guest, R::SetButton, {0, R::CircleFill, guest}},
        {"mark out of turn", started, master, R::SetButton, {0, R::CrossFill, master}},
        {"mark out of turn in the other's name",
         started,
         master,
         R::SetButton,
         {0, R::CircleFill, guest}},
        {"mark for the other seat", started, guest, R::SetButton, {0, R::CircleFill, master}},
        {"the other seat's fill type", started, guest, R::SetButton, {0, R::CrossFill, guest}},
        {"no fill type", started, guest, R::SetButton, {0, 0, guest}},
        {"cell past the end", started, guest, R::SetButton, {9, R::CircleFill, guest}},
        {"negative cell", started, guest, R::SetButton, {-1, R::CircleFill, guest}},
        {"taken cell",
         [](Room& r) { r.started().move(guest, 4); },
         master,
         R::SetButton,
         {4, R::CrossFill, master}},
        {"two marks in one turn", guest_marked, guest, R::SetButton, {5, R::CircleFill, guest}},
        {"another call between mark and turn",
         guest_marked,
         guest,
         R::ShowEmoji,
         {std::string("smile"), guest}},
        {"turn without a mark", started, guest, R::SetTurn, {master}},
        {"turn kept after a mark", guest_marked, guest, R::SetTurn, {guest}},
        {"turn passed by the other player", guest_marked, master, R::SetTurn, {master}},
        {"mark after the end", ended, guest, R::SetButton, {0, R::CircleFill, guest}},
        {"result from the guest", started, guest, R::PlayerWon, {guest}},
        {"a second result", ended, master, R::PlayerWon, {guest}},
        {"a winner without a seat", started, master, R::PlayerWon, {7}},
        {"result before the seats", none, master, R::PlayerWon, {master}},
        {"draw from the guest", started, guest, R::Draw, {}},
        {"draw on an open board", started, master, R::Draw, {}},
        {"emoji in another's name", none, guest, R::ShowEmoji, {std::string("smile"), master}},
        {"a sender outside the room", started, 5, R::ShowEmoji, {std::string("smile"), 5}},
        {"not a call of the game", none, master, "Kick", {guest}},
        {"too few parameters", started, guest, R::SetButton, {0, R::CircleFill}},
        {"too many parameters", started, guest, R::SetTurn, {master, master}},
        {"a float for an integer", started, guest, R::SetButton, {0.0F, R::CircleFill, guest}},
        {"a string for an integer", seated, guest, R::SetPlayerReady, {std::string("2")}},
        {"an integer for a string", seated, guest, R::SetPlayerData, {guest, 1, 1000, 0}},
    };
    for (const auto& f : forgeries) {
        SCOPED_TRACE(f.what);
        Room room;
        f.setup(room);
        const int turn = room.referee.turn();
        EXPECT_TRUE(room.referee.judge(f.sender, f.name, f.args).has_value());
        EXPECT_EQ(room.referee.turn(), turn); // a refused call changes nothing
    }
}

TEST(MatchRefereeState, RefusedMarkLeavesTheCellAndTheTurn) {
    Room room;
    room.started();
    EXPECT_TRUE(room.referee.judge(master, R::SetButton, {4, R::CrossFill, master}));
    EXPECT_EQ(room.referee.cell(4), 0);
    room.move(guest, 4); // the guest may still take it
    EXPECT_EQ(room.referee.cell(4), guest);
    EXPECT_EQ(room.referee.turn(), master);
}

TEST(MatchRefereeState, LeavingStopsTheMatchAndTheMasterRoleMoves) {
    Room room;
    room.started();
    room.referee.member_left(master);
    room.referee.master_switched(guest);
    EXPECT_TRUE(room.referee.ended());
    EXPECT_TRUE(room.referee.judge(guest, R::SetButton, {0, R::CircleFill, guest}));
    EXPECT_TRUE(room.referee.judge(guest, R::PlayerWon, {guest})); // no result after a leave
}

TEST(MatchRefereeState, BoardSizeOfEachGameMode) {
    for (auto [mode, size] : {std::pair{0, 3}, {1, 6}, {2, 9}, {3, 11}}) {
        EXPECT_EQ(MatchReferee::board_size_for_mode(mode), size);
    }
    EXPECT_EQ(MatchReferee::board_size_for_mode(4), std::nullopt);
    EXPECT_EQ(MatchReferee::board_size_for_mode(-1), std::nullopt);

    MatchReferee eleven(11);
    eleven.member_joined(1);
    EXPECT_EQ(eleven.judge(1, R::SetButton, {120, R::CircleFill, 1}).value_or(""),
              "no match is running");
}

} // namespace
} // namespace rooms

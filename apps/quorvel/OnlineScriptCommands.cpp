/*
 * Adds one script command, "online", whose first word picks between printing the player's
 * counters, printing the running match's board, setting the rating and choosing who takes the
 * first seat. The two prints only read state, while the other two write static fields that outlast
 * the command. Wrong usage throws; a board asked for without a match is reported through the
 * driver's fail.
 */
#include "apps/quorvel/OnlineScriptCommands.h"

#include "online/DataManager.h"
#include "online/MPGameController.h"
#include "platform/headless/ScriptDriver.h"
#include "player/PlayerData.h"

#include <stdexcept>
#include <string>

namespace app {

namespace {

using Args = std::vector<std::string>;
using headless::ScriptDriver;
using player::PlayerData;

void print_record(ScriptDriver& d) {
    d.print("online RankPoints=" + std::to_string(PlayerData::RankPoints) + " Wins=" +
            std::to_string(PlayerData::Wins) + " Loses=" + std::to_string(PlayerData::Loses) +
            " Lives=" + std::to_string(PlayerData::Lives) +
            " Draws=" + std::to_string(PlayerData::Draws));
}

// A row a line: O for the circle seat's marks, X for the cross seat's, . for an empty cell.
void print_board(ScriptDriver& d) {
    online::MPGameController* gc = online::MPGameController::Instance();
    const online::OnlineMatch* match = gc ? gc->match() : nullptr;
    if (!match) {
        d.fail("no online match is running");
        return;
    }
    const int side = match->side();
    for (int row = 0; row < side; ++row) {
        std::string line;
        for (int col = 0; col < side; ++col) {
            // Cells are numbered row by row: on a side of 3, row 1 and column 2 give cell 5. A
            // cell that maps to no seat comes back null and prints as a dot.
            const online::MPPlayer* seat = match->seat_of(match->cell(row * side + col));
            line += !seat ? '.' : seat->fillType == online::BoardTileFillType::Circle ? 'O' : 'X';
        }
        d.print(line);
    }
}

void online_command(const Args& a, ScriptDriver& d) {
    if (a.size() == 1 && a[0] == "record") {
        print_record(d);
        return;
    }
    if (a.size() == 1 && a[0] == "board") {
        print_board(d);
        return;
    }
    if (a.size() == 2 && a[0] == "rating") {
        std::size_t used = 0;
        int rating = std::stoi(a[1], &used);
        // stoi stops at the first character it can't use, so "12x" gives 12 with used at 2 of 3
        // and is refused here.
        if (used != a[1].size() || rating < -100000 || rating > 100000) {
            throw std::runtime_error("online rating wants a whole number");
        }
        PlayerData::RankPoints = rating;
        // The rating is held in two places, so an existing online record gets the same value as
        // PlayerData.
        if (online::DataManager::exists()) {
            online::DataManager::Instance()->LocalUserData.RankPoints = rating;
        }
        return;
    }
    if (a.size() == 2 && a[0] == "seat" && (a[1] == "first" || a[1] == "second")) {
        online::MPGameController::master_takes_first_seat = a[1] == "first";
        return;
    }
    throw std::runtime_error(
        "usage: online record | online board | online rating N | online seat first|second");
}

} // namespace

void register_online_script_commands(ScriptDriver& driver) {
    driver.register_command("online", online_command);
}

} // namespace app

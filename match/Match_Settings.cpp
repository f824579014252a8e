/*
 * Turns a level number, or the process-wide game settings, into the settings of one match.
 */
#include "match/Match_Settings.h"

#include "match/GameConstants.h"

namespace match {

Match_Settings Match_Settings::for_level(int level) {
    struct Step {
        int from_level;
        int board_size;
        int win_line_size;
    };
    // Must stay sorted from the highest level down, since the first row reached wins: level 120
    // passes over 200 and 150 and stops at 100, giving a 9x9 board with five in a row.
    static constexpr Step steps[] = {{200, 11, 6}, {150, 10, 5}, {100, 9, 5}, {60, 8, 5},
                                     {30, 7, 5},   {15, 6, 5},   {5, 5, 4}};
    Match_Settings s;
    s.adventure = true;
    for (const Step& step : steps) {
        if (level >= step.from_level) {
            s.board_size = step.board_size;
            s.win_line_size = step.win_line_size;
            return s;
        }
    }
    // Levels below 5 match no row and keep the default 3x3 board.
    return s;
}

Match_Settings Match_Settings::next_match() {
    using G = GameConstants;
    if (G::adventure) {
        Match_Settings level = for_level(G::select_level);
        G::board_size = level.board_size;
        G::win_line_size = level.win_line_size;
    }
    Match_Settings s;
    s.board_size = G::board_size;
    s.win_line_size = G::win_line_size;
    s.against_computer = G::aiMode;
    s.adventure = G::adventure;
    return s;
}

} // namespace match

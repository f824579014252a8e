#pragma once

namespace match {

// What one single-device match is played with, fixed when its scene is built: the board, the
// number of marks in a row that wins and who plays the cross side. The scene builder makes it
// once and hands it to the controller and the views, so none of them reads the process-wide
// settings half-way through a match.
struct Match_Settings {
    int board_size = 3;
    int win_line_size = 3;
    // The cross side is the computer; otherwise a second person on the same device.
    bool against_computer = true;
    // Level play: the board comes from the level number.
    bool adventure = false;

    // The board and win length of a level (from 1): 3x3 up to level 4, then 5x5 with four in
    // a row, from level 15 boards of 6 to 10 with five in a row, and 11x11 with six from 200.
    static Match_Settings for_level(int level);

    // The next match as the process-wide game settings describe it. In level play the board
    // of the chosen level is stored back there first, as the rest of the game reads it.
    static Match_Settings next_match();
};

} // namespace match

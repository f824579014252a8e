#pragma once

namespace match {

// What one single-device match is played with, fixed when its scene is built: the board, the
// number of marks in a row that wins, who plays the cross side, the computer's tuning and the
// level. The scene builder makes it once and hands it to the controller and the views, so none
// of them reads the process-wide settings half-way through a match; what the match hands on to
// the next one (the level, the adapted error rate, the count of matches) the controller writes
// back into its own copy and the builder stores it.
struct Match_Settings {
    int board_size = 3;
    int win_line_size = 3;
    // The cross side is the computer; otherwise a second person on the same device.
    bool against_computer = true;
    // Level play: the board comes from the level number.
    bool adventure = false;

    // The computer: its error rate in percent, whether it may open anywhere, how many of the
    // first levels it plays at its easiest, and whether a win or a loss moves its error rate.
    int ai_mistake_percent = 50;
    bool ai_random_moves = false;
    int very_easy_levels = 5;
    bool ai_adapted_to_the_player = false;

    // Levels: the level chosen (from 1), how many are completed, and whether this match is
    // played for progress (a win completes the next level).
    int level = 0;
    int completed_levels = 0;
    bool progress = false;

    // The win length differs from the previous match's: the rules panel shows.
    bool new_win_length = true;
    // Matches finished in this run, this one included once it is over.
    int games_played = 0;

    // The error rate as a divisor-safe value: error rates are meant to lie in 1..100, and
    // anything outside (a bad remote value, a custom game, adaptive steps) is clamped there.
    int clamped_mistake_percent() const;

    // The board and win length of a level (from 1): 3x3 up to level 4, then 5x5 with four in
    // a row, from level 15 boards of 6 to 10 with five in a row, and 11x11 with six from 200.
    static Match_Settings for_level(int level);

    // The next match as the process-wide game settings describe it. In level play the board
    // of the chosen level is stored back there first, as the rest of the game reads it, and
    // the win length is remembered for the match after.
    static Match_Settings next_match();

    // Stores what a match hands on (level, completed levels, progress, adapted error rate,
    // matches played) in the process-wide settings, for the menus and the next match.
    static void hand_on(const Match_Settings& played);
};

} // namespace match

/*
 * Copies the process-wide GameConstants into a value for one match and stores back what that match
 * changed. next_match reads the globals but also writes some, so calling it twice in a row makes
 * the second result report no new win length. hand_on is the way back, and its level and completed
 * count decide what next_match builds afterwards.
 */
#include "match/Match_Settings.h"

#include "match/GameConstants.h"

#include <algorithm>

namespace match {

int Match_Settings::clamped_mistake_percent() const {
    return std::clamp(ai_mistake_percent, 1, 100);
}

Match_Settings Match_Settings::for_level(int level) {
    struct Step {
        int from_level;
        int board_size;
        int win_line_size;
    };
    // Ordered from the highest level down, because the loop takes the first row the level reaches:
    // level 29 fails 30 and gets 15's 6x6 board. Levels under 5 match no row and keep the 3x3
    // defaults.
    static constexpr Step steps[] = {{200, 11, 6}, {150, 10, 5}, {100, 9, 5}, {60, 8, 5},
                                     {30, 7, 5},   {15, 6, 5},   {5, 5, 4}};
    Match_Settings s;
    s.adventure = true;
    s.level = level;
    for (const Step& step : steps) {
        if (level >= step.from_level) {
            s.board_size = step.board_size;
            s.win_line_size = step.win_line_size;
            return s;
        }
    }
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
    s.ai_mistake_percent = G::ai_mistake_percent;
    s.ai_random_moves = G::ai_random_moves;
    s.very_easy_levels = G::very_easy_levels;
    s.ai_adapted_to_the_player = G::ai_adapted_to_the_player;
    s.level = G::select_level;
    s.completed_levels = G::current_level;
    // Choosing the first level not yet completed plays for progress too.
    s.progress = G::progress || G::select_level == G::current_level + 1;
    // Written back so progress play stays on for later matches.
    G::progress = s.progress;
    // Compare before the next line overwrites the remembered length, or this would always be
    // false.
    s.new_win_length = G::win_line_size != G::before_win_line_size;
    G::before_win_line_size = G::win_line_size;
    s.games_played = G::CurrentGamePlayed;
    return s;
}

void Match_Settings::hand_on(const Match_Settings& played) {
    using G = GameConstants;
    G::select_level = played.level;
    G::current_level = played.completed_levels;
    G::progress = played.progress;
    G::CurrentGamePlayed = played.games_played;
    // Without adaptation the global error rate stays as it was.
    if (played.ai_adapted_to_the_player) {
        G::ai_mistake_percent = played.ai_mistake_percent;
    }
}

} // namespace match

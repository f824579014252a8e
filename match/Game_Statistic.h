#pragma once

#include "platform/engine/MonoSingleton.h"

namespace game_services {
class Play_Game_Services;
}

#include <functional>
#include <string>
#include <vector>

namespace match {

// The player's counters, stored in the preference store under their own names: matches played,
// wins per board, the win streak and the daily play streak. One instance lives for the whole
// run, so the win streak links matches across reloads of the match scene and the day check runs
// once per start.
class Game_Statistic : public engine::MonoSingleton<Game_Statistic> {
public:
    static const char* singleton_name() { return "Game_Statistic"; }

    int number_all_played_rounds = 0;
    int number_win_rounds_in_the_row = 0;
    int number_play_with_friends = 0;
    int number_play_days_in_the_row = 0;
    int number_all_win = 0;
    int number_3x3_win = 0;
    int number_6x6_win = 0;
    int number_9x9_win = 0;
    int number_11x11_win = 0;
    bool show_rate_canvas = true;
    bool before_round_win = false;
    int day_number = 0;
    int now_day_number = 0;
    game_services::Play_Game_Services* GPG = nullptr;

    // Where the day of the year (1..366, UTC) comes from; tests put a clock of their own here.
    static inline std::function<int()> day_of_year = nullptr;
    static int utc_day_of_year();

    void start() override;
    void load_all_statistic();
    void save_all_statistic();
    void save_to_leaderboard();
    void check_date();
    // While signed in to the game services, unlocks every achievement whose counter has
    // reached its threshold and that was not reported before ("achievement_" + its name holds
    // 1 once it was); then saves.
    void check_achivements();

    // The achievements in the order they are checked: name and the counter value it needs.
    struct Achievement {
        std::string name;
        int Game_Statistic::*counter;
        int threshold;
    };
    static const std::vector<Achievement>& achievements();
    static bool reported(const Achievement& a);

protected:
    void singleton_awake() override;
};

} // namespace match

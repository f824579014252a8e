#include "match/Game_Statistic.h"

#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/services/Services.h"
#include "services/GameServicesIds.h"
#include "services/Play_Game_Services.h"

#include <ctime>

namespace match {

using engine::Prefs;

int Game_Statistic::utc_day_of_year() {
    if (day_of_year) {
        return day_of_year();
    }
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_yday counts from 0, so 1 January gives 1 and 31 December gives 365, or 366 in a leap
    // year.
    return utc.tm_yday + 1;
}

void Game_Statistic::singleton_awake() {
    // The counters are read as soon as the one instance exists, so that a match scene started
    // in the same frame already sees them.
    GPG = game_services::Play_Game_Services::Instance();
    // check_date compares this with the loaded day_number, so both must be set before it runs.
    now_day_number = utc_day_of_year();
    load_all_statistic();
    check_date();
}

void Game_Statistic::start() {}

void Game_Statistic::load_all_statistic() {
    number_all_played_rounds = Prefs::get_int("number_all_played_rounds");
    number_win_rounds_in_the_row = Prefs::get_int("number_win_rounds_in_the_row");
    number_play_with_friends = Prefs::get_int("number_play_with_friends");
    number_play_days_in_the_row = Prefs::get_int("number_play_days_in_the_row");
    number_all_win = Prefs::get_int("number_all_win");
    number_3x3_win = Prefs::get_int("number_3x3_win");
    number_6x6_win = Prefs::get_int("number_6x6_win");
    number_9x9_win = Prefs::get_int("number_9x9_win");
    number_11x11_win = Prefs::get_int("number_11x11_win");
    day_number = Prefs::get_int("day_number");
    // Only a stored 1 turns this off; save_all_statistic does not write the key.
    show_rate_canvas = Prefs::get_int("show_rate_canvas") != 1;
}

// The daily streak counts consecutive days with play: the day after the stored one extends it,
// any other day restarts it, the same day leaves it.
void Game_Statistic::check_date() {
    // With day 41 stored, a start on day 42 adds one, while a start on day 44 takes the branch
    // below and sets the streak to 0.
    if (now_day_number - day_number == 1) {
        number_play_days_in_the_row += 1;
    } else if (now_day_number != day_number) {
        number_play_days_in_the_row = 0;
    }
}

void Game_Statistic::save_all_statistic() {
    Prefs::set_int("number_all_played_rounds", number_all_played_rounds);
    Prefs::set_int("number_win_rounds_in_the_row", number_win_rounds_in_the_row);
    Prefs::set_int("number_play_with_friends", number_play_with_friends);
    Prefs::set_int("number_play_days_in_the_row", number_play_days_in_the_row);
    Prefs::set_int("number_all_win", number_all_win);
    Prefs::set_int("number_3x3_win", number_3x3_win);
    Prefs::set_int("number_6x6_win", number_6x6_win);
    Prefs::set_int("number_9x9_win", number_9x9_win);
    Prefs::set_int("number_11x11_win", number_11x11_win);
    // Today's number goes in with the streak it produced. If the loaded day were kept instead, a
    // second start on the same day would extend the streak again.
    Prefs::set_int("day_number", now_day_number);
    save_to_leaderboard();
    engine::Log::info("SAVE ALL STATS");
}

void Game_Statistic::save_to_leaderboard() {
    if (!GPG) {
        return;
    }
    // The values sent are running totals, not gains since the last save.
    const std::pair<const char*, int> boards[] = {
        {"number_all_win", number_all_win},     {"number_3x3_win", number_3x3_win},
        {"number_6x6_win", number_6x6_win},     {"number_9x9_win", number_9x9_win},
        {"number_11x11_win", number_11x11_win},
    };
    for (const auto& [counter, value] : boards) {
        GPG->add_to_leaderboard(game_services::ids::leaderboard(counter), value);
    }
}

const std::vector<Game_Statistic::Achievement>& Game_Statistic::achievements() {
    using S = Game_Statistic;
    // Each row points at the member to read, so several rows share a counter. The day rows ask for
    // one less than their names say because a streak starts at 0: the second day in a row brings
    // it to 1.
    static const std::vector<Achievement> table = {
        {"Play10Rounds", &S::number_all_played_rounds, 10},
        {"Play20Rounds", &S::number_all_played_rounds, 20},
        {"Play30Rounds", &S::number_all_played_rounds, 30},
        {"Play60Rounds", &S::number_all_played_rounds, 60},
        {"Play100Rounds", &S::number_all_played_rounds, 100},
        {"Win3RoundsInTheRow", &S::number_win_rounds_in_the_row, 3},
        {"Win6RoundsInTheRow", &S::number_win_rounds_in_the_row, 6},
        {"Win10RoundsInTheRow", &S::number_win_rounds_in_the_row, 10},
        {"Win15RoundsInTheRow", &S::number_win_rounds_in_the_row, 15},
        {"Play1TimeWithFriend", &S::number_play_with_friends, 1},
        {"Play5TimeWithFriend", &S::number_play_with_friends, 5},
        {"Play10TimeWithFriend", &S::number_play_with_friends, 10},
        {"Play2DayInTheRow", &S::number_play_days_in_the_row, 1},
        {"Play3DayInTheRow", &S::number_play_days_in_the_row, 2},
    };
    return table;
}

// Thresholds are met only by exact equality: a counter that passed one between two checks has
// missed it for good.
bool Game_Statistic::reported(const Achievement& a) {
    return Prefs::get_int("achievement_" + a.name) == 1;
}

// A counter may pass a threshold between two checks (several matches in a row, a restored
// record): reaching it is enough, and the report goes out once. Only a check while signed in
// to the game services reports: until then the unlock waits.
void Game_Statistic::check_achivements() {
    for (const Achievement& a : achievements()) {
        if (!game_services::Play_Game_Services::isLogin || this->*a.counter < a.threshold ||
            reported(a)) {
            continue;
        }
        Prefs::set_int("achievement_" + a.name, 1);
        if (GPG) {
            GPG->add_achivements(game_services::ids::achievement(a.name));
        }
        services::Services::analytics().log_event(services::predefined_event::level_up,
                                                  "AchivementsName", a.name);
    }
    save_all_statistic();
}

} // namespace match

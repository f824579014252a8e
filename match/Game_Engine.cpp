#include "match/Game_Engine.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/Ai_Opponent.h"
#include "match/Game_Statistic.h"
#include "match/Match_Screen.h"
#include "match/analitycs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace match {

using engine::Log;
using engine::Prefs;

namespace {

std::string level_name(const Match_Settings& s) {
    return "level_" + std::to_string(s.completed_levels + 1);
}

void progression(services::ProgressionStatus status, const Match_Settings& s) {
    services::Services::game_analytics().progression_event(status, level_name(s));
}

// A cell's name is "row:column".
bool parse_cell_name(std::string_view name, int& x, int& y) {
    auto colon = name.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    // The whole part must be a number: "2:10" gives 2 and 10, while "2:" and "2:5x" fail. A minus
    // sign is accepted here, so the caller still has to check the range.
    auto read = [](std::string_view part, int& out) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc{} && end == part.data() + part.size() && !part.empty();
    };
    return read(name.substr(0, colon), x) && read(name.substr(colon + 1), y);
}

} // namespace

Game_Engine::Game_Engine() {
    // The match controller starts before the views, which build on its match.
    set_execution_order(-100);
}

void Game_Engine::start() {
    start_routine(PreloadLevel());
    current_session = Prefs::get_int("sessions_number");
    // The error interval is fixed for the match; a rate outside 1..100 is clamped so that the
    // interval is never 0.
    ai_mistake = 100 / settings.clamped_mistake_percent();
    Log::info("[AI] - " + std::to_string(settings.ai_mistake_percent));
    played_level_ = settings.level;
    if (settings.level == settings.completed_levels + 1) {
        Log::info("PROGRESS MODE");
    }
    if (Prefs::get_int("first_play") == 0) {
        Prefs::set_int("undo_amount", 3);
        Prefs::set_int("first_play", 1);
    }
    undo_amount = Prefs::get_int("undo_amount");
    // The match's events carry the error rate the computer plays it with, for the operators'
    // win rate by error rate.
    services::Services::game_analytics().set_dimension("ai_mistake_percent",
                                                       settings.clamped_mistake_percent());
    if (settings.adventure && settings.progress) {
        progression(services::ProgressionStatus::Start, settings);
    }
    rules = Single_Match(settings);
    listen_to_video();
    // The views have started by the next frame.
    start_routine(first_undo_check());
    random_player();
}

void Game_Engine::on_destroy() {
    if (video_) {
        video_->loaded.remove(video_loaded_token_);
        video_->rewarded.remove(video_rewarded_token_);
        video_ = nullptr;
    }
}

void Game_Engine::random_player() {
    if (!settings.against_computer) {
        return;
    }
    if (engine::Random::range(0, 2) == 1 || settings.ai_mistake_percent == 10) {
        set_opponent_turn(true);
        start_routine(ai_delay(1.5F));
    }
}

engine::Routine Game_Engine::PreloadLevel() {
    co_await engine::wait_seconds(1.0);
    Async1 = engine::SceneManager::load_scene_async("Game");
    Async1->priority = 5;
    // Holds back the switch, so the scene loaded in the background does not replace the match in
    // progress.
    Async1->allow_scene_activation = false;
}

void Game_Engine::set_opponent_turn(bool value) {
    if (rules.opponent_turn == value) {
        return;
    }
    rules.opponent_turn = value;
    turn_changed.raise();
    // While the computer thinks the cells take no touch.
    if (value && settings.against_computer) {
        enable_button_boards(false);
    }
}

int Game_Engine::put_block_player(engine::Button& bt) {
    // Against the computer a press while it thinks is no move: two fingers or a fast double
    // click reach the cells before the next frame locks them.
    if (settings.against_computer && rules.opponent_turn && !rules.end_game) {
        Log::info("not your turn: the press is ignored");
        return 0;
    }
    Log::info("PLAYER PUT !!");
    rules.first_moves -= 1;
    if (rules.end_game) {
        return 0;
    }
    int x = 0;
    int y = 0;
    if (!parse_cell_name(bt.game_object().name(), x, y) || !rules.board.inside(x, y)) {
        Log::error("cell '" + bt.game_object().name() + "' is not a row:column of this board");
        return 0;
    }
    // A second press on a cell taken in this same frame is no move either.
    if (rules.board.at(x, y) != 0) {
        Log::info("cell " + std::to_string(x) + ":" + std::to_string(y) + " is taken");
        return 0;
    }
    place_mark(x, y, rules.opponent_turn ? ai : human, false);
    check_win();
    if (settings.against_computer) {
        start_routine(ai_delay(0.75F));
        Log::info("[AI] - MY TURN");
    } else {
        set_opponent_turn(!rules.opponent_turn);
    }
    return 0;
}

void Game_Engine::place_mark(int x, int y, int mark, bool by_computer) {
    if (!rules.place(x, y, mark)) {
        Log::error("cell " + std::to_string(x) + ":" + std::to_string(y) + " takes no mark");
        return;
    }
    // Filled before the event, so that listeners can read which cell was marked, by which side,
    // and whether by the computer.
    last_placed = {{x, y}, mark, by_computer};
    mark_placed.raise();
}

// The turn passes before the wait, not after it: while it is the computer's turn, undo_allowance
// keeps the cells disabled, so the player cannot move during the delay.
engine::Routine Game_Engine::ai_delay(float time) {
    set_opponent_turn(true);
    co_await engine::wait_seconds(time);
    ai_turn();
}

int Game_Engine::put_block_ai(int x, int y) {
    // first_moves falls by one with each player click, and the computer's moves are counted only
    // once it is below zero.
    if (rules.first_moves < 0) {
        rules.moves += 1;
    }
    if (rules.end_game) {
        return 0;
    }
    place_mark(x, y, ai, true);
    // Cells are enabled before the result is checked, because a win or loss disables them again;
    // the other order would reopen the board of a finished match.
    enable_button_boards(true);
    check_win();
    set_opponent_turn(false);
    return 0;
}

bool Game_Engine::ai_turn() {
    if (rules.end_game) {
        return true;
    }
    try {
        AiState ai_state{
            settings.ai_mistake_percent, ai_mistake,          settings.ai_random_moves,
            settings.very_easy_levels,   settings.adventure,  settings.completed_levels,
            rules.opponent_turn,         rules.ai_first_move, rules.moves};
        Ai_Opponent opponent(
            rules.board, ai_state, [](int min, int max) { return engine::Random::range(min, max); },
            [](const std::string& line) { Log::info(line); });
        AiMove move = opponent.choose();
        rules.ai_first_move = ai_state.ai_first_move;
        rules.moves = ai_state.moves;
        put_block_ai(move.cell.x, move.cell.y);
        if (!move.log_after.empty()) {
            Log::info(move.log_after);
        }
        return move.chosen;
    } catch (const std::exception& e) {
        services::Services::game_analytics().error_event(services::ErrorSeverity::Info,
                                                         std::string("ai_turn: ") + e.what());
        return false;
    }
}

// Silent when nothing changes, which matters because undo_allowance calls it on each update during
// the computer's turn.
void Game_Engine::enable_button_boards(bool value) {
    if (cells_enabled_ == value) {
        return;
    }
    cells_enabled_ = value;
    cells_enabled_changed.raise();
}

void Game_Engine::check_win() {
    Match_Decision decision = rules.decide();
    if (decision.line_side != 0) {
        add_to_total(decision.line_side);
        // Between two people either side's line ends the match with the win routine.
        bool lost = settings.against_computer && decision.line_side == ai;
        start_routine(lost ? lose_delay() : win_delay());
    }
    if (!decision.drawn) {
        return;
    }
    settings.games_played += 1;
    handed_on.raise();
    rules.end_game = true;
    rules.state = "draw";
    Log::info("DRAW");
    if (settings.adventure && settings.progress) {
        progression(services::ProgressionStatus::Fail, settings);
    }
    match_ended.raise();
    start_routine(draw_delay());
}

// The score totals of the quick-game and two-player panels: a line adds one to its side's.
void Game_Engine::add_to_total(int side) {
    const bool circles = side == human;
    const char* key = settings.against_computer ? (circles ? "Pscore" : "Cscore")
                      : circles                 ? "MultiPlayerOneScore"
                                                : "MultiPlayerTwoScore";
    Prefs::set_int(key, Prefs::get_int(key) + 1);
}

void Game_Engine::undo_move_click() {
    if (undo_amount < 1 || rules.undo_board.size() < 2 || rules.end_game) {
        return;
    }
    undo_amount -= 1;
    Prefs::set_int("undo_amount", undo_amount);
    rules.undo_last_two();
    turn_changed.raise();
    undone.raise();
    if (undo_amount == 0) {
        spend_last_undo();
    }
}

// A match that starts with the allowance spent shows the refill button from its first frame.
engine::Routine Game_Engine::first_undo_check() {
    co_await engine::next_frame();
    if (undo_amount == 0) {
        spend_last_undo();
    }
}

// Once the allowance is spent the refill button takes the undo button's place, and a video is
// asked for to refill it.
void Game_Engine::spend_last_undo() {
    undo_amount = -1;
    undo_spent.raise();
    if (ads::reward_ads* reward = ads ? ads->reward : nullptr) {
        reward->download_reward_ad();
    }
}

void Game_Engine::listen_to_video() {
    video_ = ads ? ads->reward : nullptr;
    if (!video_) {
        return;
    }
    video_loaded_token_ = video_->loaded.add([this] { on_video_loaded(); });
    video_rewarded_token_ = video_->rewarded.add([this] { on_video_rewarded(); });
}

// A watched rewarded video refills one undo or starts a skin trial.
void Game_Engine::on_video_rewarded() {
    ads::reward_ads* reward = video_;
    Log::info("REWAD AD IS WATCHED");
    if (reward->id == 0) {
        undo_amount = 1;
        Prefs::set_int("undo_amount", 1);
        Log::info("UNDE AD IS WATCHED");
    } else if (reward->id == 1) {
        if (!try_skin_flag) {
            Prefs::set_int("before_skin_id", Prefs::get_int("skin_id"));
        }
        try_skin_flag = true;
        if (screen) {
            screen->change_skin_id(Prefs::get_int("Try_skin"));
        }
        Log::info("TRY SKIN AD IS WATCHED");
    }
    reward->reward_ad_is_watched = false;
    reward->download_reward_ad();
}

// The video a skin trial waits for has come.
void Game_Engine::on_video_loaded() {
    ads::reward_ads* reward = video_;
    if (!waiting_for_video_ || reward->id != 1) {
        return;
    }
    set_waiting_for_video(false);
    reward->show_reward_ad();
    Log::info("Rewarded Ad Showed");
}

void Game_Engine::set_waiting_for_video(bool value) {
    if (waiting_for_video_ == value) {
        return;
    }
    waiting_for_video_ = value;
    reward_wait_changed.raise();
}

void Game_Engine::play_again() {
    const auto result = rules.state == "win"    ? analitycs::Result::Win
                        : rules.state == "lose" ? analitycs::Result::Lose
                                                : analitycs::Result::Draw;
    analitycs::PlayAgain(settings, result);
    // A won level is played again as it was, not the level after it.
    if (settings.adventure && rules.state == "win") {
        settings.level = played_level_;
        settings.progress = settings.level >= settings.completed_levels + 1;
        handed_on.raise();
    }
    leave_end_card();
}

void Game_Engine::next_level() {
    // Counted as the win card's way on, as play again was before it.
    analitycs::PlayAgain(settings, analitycs::Result::Win);
    leave_end_card();
}

void Game_Engine::leave_end_card() {
    if (stats) {
        stats->save_all_statistic();
    }
    end_card_left.raise();
    if (ads) {
        ads->ShowInterstital("PlayAgain");
    }
    if (skin_unlocked) {
        skin_unlock_panel_in();
        return;
    }
    Log::info("Check Popups after game");
    if (screen) {
        screen->show_popups();
    } else {
        engine::SceneManager::load_scene("Game");
    }
}

// With adaptive difficulty a win makes the computer 5 points more careful and a loss 5 points
// more careless, within 10..100; the rate is kept across matches and restarts.
void Game_Engine::adapt_difficulty(bool won) {
    if (!settings.ai_adapted_to_the_player) {
        return;
    }
    int& percent = settings.ai_mistake_percent;
    percent = Prefs::get_int("adapted_mistake_percent", percent);
    if (won && percent >= 11) {
        percent -= 5;
    } else if (!won && percent <= 99) {
        percent += 5;
    }
    Log::info("AI-ADAPTED-TO-PLAYER = " + std::to_string(percent));
    Prefs::set_int("adapted_mistake_percent", percent);
}

engine::Routine Game_Engine::win_delay() {
    settings.games_played += 1;
    rules.state = "win";
    adapt_difficulty(true);
    handed_on.raise();
    if (settings.adventure && settings.progress) {
        progression(services::ProgressionStatus::Complete, settings);
        services::Services::analytics().log_event(services::predefined_event::level_up, "LevelName",
                                                  level_name(settings));
    }
    if (stats) {
        stats->number_all_win += 1;
        stats->number_all_played_rounds += 1;
        switch (settings.board_size) {
        case 3:
            stats->number_3x3_win += 1;
            break;
        case 6:
            stats->number_6x6_win += 1;
            break;
        case 9:
            stats->number_9x9_win += 1;
            break;
        case 11:
            stats->number_11x11_win += 1;
            break;
        default:
            break;
        }
        if (stats->before_round_win) {
            stats->number_win_rounds_in_the_row += 1;
        }
        stats->before_round_win = true;
    }
    rules.end_game = true;
    match_ended.raise();
    enable_button_boards(false);
    Log::info("WIN");
    co_await engine::wait_seconds(1.3);

    result_shown.raise();
    settings.level += 1;
    if (settings.adventure && settings.against_computer && settings.progress) {
        settings.completed_levels += 1;
        Prefs::set_int("current_level", settings.completed_levels);
        services::Services::analytics().log_event("game_levels_finished", "level",
                                                  std::int64_t{settings.completed_levels + 1});
    }
    handed_on.raise();
    // A gift level's skin is the player's as soon as it is won, however the card is left.
    if (settings.adventure) {
        check_skin_unlock();
    }
    if (stats) {
        stats->check_achivements(); // and saves
    }
}

engine::Routine Game_Engine::lose_delay() {
    settings.games_played += 1;
    rules.state = "lose";
    adapt_difficulty(false);
    handed_on.raise();
    if (settings.adventure && settings.progress) {
        progression(services::ProgressionStatus::Fail, settings);
    }
    if (stats) {
        stats->number_all_played_rounds += 1;
        stats->before_round_win = false;
        stats->number_win_rounds_in_the_row = 0;
    }
    rules.end_game = true;
    match_ended.raise();
    enable_button_boards(false);
    co_await engine::wait_seconds(1.3);

    result_shown.raise();
    Log::info("LOSE");
    if (stats) {
        stats->check_achivements(); // and saves
    }
}

engine::Routine Game_Engine::draw_delay() {
    co_await engine::wait_seconds(1.3);
    result_shown.raise();
    if (stats) {
        stats->number_all_played_rounds += 1;
        stats->before_round_win = false;
        stats->number_win_rounds_in_the_row = 0;
        stats->check_achivements(); // and saves
    }
}

void Game_Engine::check_skin_unlock() {
    Log::info("CURRENT LEVEL:" + std::to_string(settings.completed_levels));
    if (screen) {
        screen->check_skin_unlock();
    }
}

void Game_Engine::skin_unlock_panel_in() {
    Log::info("CURRENT LEVEL:" + std::to_string(settings.completed_levels));
    if (screen) {
        screen->skin_unlock_panel_in();
    }
}

// A locked skin can be tried for one match after a rewarded video; without a video ready, the
// waiting panel shows and the game checks again every second until one is, the player cancels,
// or `reward_wait_checks` seconds have passed.
void Game_Engine::try_skin(int id) {
    std::string name = screen ? screen->skin_name(id) : std::to_string(id);
    services::Services::analytics().log_event("theme_checked_with_rewarded_ad", "skin_id", name);
    Prefs::set_int("Try_skin", id);
    ads::reward_ads* reward = ads ? ads->reward : nullptr;
    if (reward) {
        reward->id = 1;
    }
    Log::info("SKIN NR:" + std::to_string(id));
    if (reward && reward->reward_ad_is_ready) {
        reward->show_reward_ad();
        return;
    }
    // Only a video on its way is worth waiting for.
    if (!reward || !reward->reward_ad_req) {
        tell_no_video();
        return;
    }
    set_waiting_for_video(true);
    start_routine(reward_ads_loading(++reward_wait_));
}

void Game_Engine::tell_no_video() {
    Log::info("NO REWARD VIDEO: none is loaded");
    no_video.raise();
}

void Game_Engine::cancel_reward_wait() {
    ++reward_wait_;
    set_waiting_for_video(false);
}

// The wait ends when the video comes (on_video_loaded), on a cancel, or after
// `reward_wait_checks` seconds.
engine::Routine Game_Engine::reward_ads_loading(int wait) {
    for (int check = 0; check < reward_wait_checks; ++check) {
        Log::info("REWARD IS LOADING...");
        co_await engine::wait_seconds(1.0);
        if (wait != reward_wait_ || !waiting_for_video_) {
            co_return;
        }
    }
    Log::info("NO REWARD VIDEO: the wait is over");
    set_waiting_for_video(false);
    no_video.raise();
}

} // namespace match

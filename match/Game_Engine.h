#pragma once

#include "match/Board.h"
#include "match/Match_Settings.h"
#include "match/Single_Match.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"

#include <memory>
#include <string>

namespace engine {
class Button;
} // namespace engine
namespace ads {
class AdMob_Engine;
class reward_ads;
} // namespace ads

namespace match {

class Game_Statistic;
class Match_Screen;

// The last mark put on the board, as the views are told of it.
struct Placed_Mark {
    board_pos cell;
    int mark = 0;
    // Placed by the computer (not by a touch on a cell).
    bool by_computer = false;
};

// The controller of one single-device match, against the computer or between two people on
// one device. It lives in the match scene "Game", which every new match loads afresh: set-up,
// who moves first, the turns, undo and its allowance, the end of the match and play again.
// The rules live in `rules`; the controller times them, keeps the score and the allowance, and
// raises events that the board view, the match's panels and the screen's look listen to. It
// writes no widget. The circle side (1) is the player or the first person; the cross side (-1)
// the computer or the second person.
class Game_Engine : public engine::Component {
public:
    Game_Engine();

    static constexpr int human = Single_Match::human;
    static constexpr int ai = Single_Match::ai;

    // The match, made from `settings` at start. The scene builder sets `settings`.
    Match_Settings settings;
    Single_Match rules;

    // What happened, for the views. A listener reads the state it needs from the controller.
    engine::Event mark_placed;           // last_placed holds the mark
    engine::Event turn_changed;          // rules.opponent_turn says whose turn
    engine::Event match_ended;           // rules.state is "win", "lose" or "draw"
    engine::Event result_shown;          // the end panel comes up, 1.3 s after the end
    engine::Event undone;                // the last two marks are gone from rules.board
    engine::Event cells_enabled_changed; // cells_enabled() says whether cells take touches
    engine::Event undo_spent;            // the last undo is used: the refill button takes its place
    Placed_Mark last_placed;

    // The allowance and the rest of the session.
    int ai_mistake = 2;
    int undo_amount = 3;
    int current_session = 0;
    bool skin_unlocked = false;
    bool try_skin_flag = false;
    // Which wait for a video is the live one: a new try or a cancel ends the earlier checks.
    int reward_wait_ = 0;
    std::shared_ptr<engine::AsyncOperation> Async1;

    // What the controller works with, wired by the scene builder; without them (a controller
    // alone in a test) the statistics, the videos and the screen's steps are left out.
    Match_Screen* screen = nullptr;
    Game_Statistic* stats = nullptr;
    ads::AdMob_Engine* ads = nullptr;

    // Raised for the match's panels (ui/Match_Panels), which show and hide them.
    engine::Event reward_wait_changed; // waiting_for_video() says whether the wait shows
    engine::Event no_video;            // no video can be shown now
    engine::Event end_card_left;       // the end card goes, for the next match or a popup
    // What the match hands on to the next one (settings.level, completed_levels, progress,
    // ai_mistake_percent, games_played) changed; the scene builder stores it.
    engine::Event handed_on;

    bool waiting_for_video() const { return waiting_for_video_; }

    void start() override;
    void on_destroy() override;

    // Set-up and turns.
    void random_player();
    int put_block_player(engine::Button& bt);
    engine::Routine ai_delay(float time);
    int put_block_ai(int x, int y);
    void enable_button_boards(bool value);
    bool cells_enabled() const { return cells_enabled_; }
    void undo_move_click();
    // The end card's ways on: the same match again (a won level replayed), or the next
    // level after a won one. Both show the skin a won gift level unlocked first.
    void play_again();
    void next_level();
    engine::Routine PreloadLevel();

    // The computer's move.
    bool ai_turn();

    // The decision after every mark, and the rules' line checks it rests on.
    int check_vertical_win() { return rules.board.check_vertical_win(); }
    int check_horizontal_win() { return rules.board.check_horizontal_win(); }
    int check_right_cross_win() { return rules.board.check_right_cross_win(); }
    int check_left_cross_win() { return rules.board.check_left_cross_win(); }
    bool check_win_ai(int id, int /*win_line_size*/) { return rules.board.check_win_ai(id); }
    void check_win();

    // The end of the match.
    engine::Routine win_delay();
    engine::Routine lose_delay();
    engine::Routine draw_delay();
    void check_skin_unlock();
    void skin_unlock_panel_in();
    void try_skin(int id);
    // Tells the player at once that no video can be shown now.
    void tell_no_video();
    // The waiting panel's CANCEL (and the back key): the wait ends and no trial starts.
    void cancel_reward_wait();
    // How long the game waits for a video before giving up.
    static constexpr int reward_wait_checks = 15;
    engine::Routine reward_ads_loading(int wait);

private:
    void place_mark(int x, int y, int mark, bool by_computer);
    void set_opponent_turn(bool value);
    engine::Routine first_undo_check();
    void spend_last_undo();
    void listen_to_video();
    void on_video_loaded();
    void on_video_rewarded();
    void set_waiting_for_video(bool value);
    void adapt_difficulty(bool won);
    void leave_end_card();
    void add_to_total(int side);

    bool cells_enabled_ = true;
    bool waiting_for_video_ = false;
    // The run-long rewarded video and the listeners added to it, taken back when the match goes.
    ads::reward_ads* video_ = nullptr;
    int video_loaded_token_ = 0;
    int video_rewarded_token_ = 0;
    // The level this match plays (`select_level` moves on when it is won).
    int played_level_ = 0;
};

} // namespace match

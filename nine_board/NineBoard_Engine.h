#pragma once

#include "nine_board/Marks.h"
#include "nine_board/NineBoard_Match.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Vec2.h"

#include <string>

namespace engine {
class GameObject;
}
namespace ui {
class sounds_control;
}
namespace ads {
class AdMob_Engine;
}

namespace nine_board {

class GameBoard;

// The controller of a nine-board match in the scene "special": the player's circles against
// the computer's crosses on nine small boards whose wins claim the cells of a master board.
// The rules and the computer's choices live in `match` and Special_Ai; this component plays
// them out on screen: the turn indicator, the computer's one-second wait with touches
// blocked, the claimed boards, the master win line, the end panels and the stored level.
class Special_Engine : public engine::Component {
public:
    Special_Engine();

    Special_Match match;
    static constexpr Mark human = nine_board::human;
    static constexpr Mark bot = nine_board::bot;

    // Scene data.
    engine::GameObject* game_board = nullptr;
    // The small boards by master position, wired by the scene builder.
    std::array<GameBoard*, 9> boards{};
    engine::GameObject* block_player = nullptr;
    engine::GameObject* x_selector = nullptr;
    engine::GameObject* o_selector = nullptr;
    engine::GameObject* ParticleSelector = nullptr;
    engine::GameObject* SubWinParticle = nullptr;
    engine::GameObject* board_win_line = nullptr;
    engine::GameObject* win_line_particle = nullptr;
    engine::GameObject* TrailWinLine = nullptr;
    engine::Vec2 end_point;
    engine::Prefab X_Prefab;
    engine::Prefab O_Prefab;
    engine::GameObject* win_panel = nullptr;
    engine::GameObject* lose_panel = nullptr;
    engine::GameObject* draw_panel = nullptr;
    engine::GameObject* game_panel = nullptr;
    engine::GameObject* selector_panel = nullptr;
    // "YOUR TURN" or "COMPUTER'S TURN" under the turn indicator.
    engine::GameObject* turn_txt = nullptr;
    // The rules; shown by itself on the player's first nine-board match.
    engine::GameObject* rules_panel = nullptr;
    // Set once the player has closed the rules.
    static constexpr const char* rules_seen_key = "nine_board_rules_seen";
    std::string Win_Clip = "win";
    std::string Lose_Clip = "lose";
    std::string Draw_Clip = "draw";
    std::string X_Put_Clip = "x_put";
    std::string O_Put_Clip = "o_put";
    std::string Cross_Clip = "cross";

    // Found when the match starts.
    ui::sounds_control* Audio = nullptr;
    ads::AdMob_Engine* ads = nullptr;

    void start() override;
    void update() override;

    // Rules on screen.
    void check_winner();
    void Update_Master_Board();
    static int get_child_nr(int x, int y) { return Special_Match::get_child_nr(x, y); }
    GameBoard* board_at(int position) const;

    // The computer's turn.
    void AI_Turn();
    engine::Routine AI_Delay();
    int Sub_board();

    // The end of the match.
    engine::Routine end_game(int id);
    void win();
    void lose();
    void draw();
    void play_again();
    void BackToMenuButton();
    void open_rules();
    void close_rules();
    static void ui_in(engine::GameObject* obj);
    static void ui_out(engine::GameObject* obj);

    // For the boards.
    void play_sound(const std::string& clip);
    // A copy of a mark template inside `parent`: the template's scale, centred, filling the
    // parent when the template stretches.
    engine::GameObject* place_mark(engine::GameObject& parent, const engine::Prefab& mark) const;
    bool touches_blocked() const;
    static void ui_show(engine::GameObject* indicator, bool shown);

private:
    void set_touch_blocking(bool on);
    void restart(engine::GameObject* particle) const;
    void claim_on_screen(const Settled_Board& settled);
    void show_claimed_board(int position, Mark player);
    void draw_master_win_line(Mark player);
    void glide_win_line();
    void glide_selector_particle();
    void show_end_panel(engine::GameObject* panel, const std::string& clip);
    void put_end_card(engine::GameObject* panel);
    void show_turn(bool computer);
    void save_level(End_Id id);

    bool win_line_shown_ = false;
    bool blocked_for_good_ = false;
};

} // namespace nine_board

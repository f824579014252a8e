/*
 * Shows one leaderboard at a time, with its best scores, the player's own place and the name and
 * portrait of everyone listed. Opening the screen or moving to another board clears the rows and
 * starts a chain of three requests, each sent from the previous one's answer. Scores are joined
 * with profiles by player id, and the finished lines are put into rows that are built once and
 * reused. A request number, raised by each load that reaches the backend and by closing, lets late
 * answers be recognised and dropped.
 */
#include "ui/screens/LeaderboardsScreen.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Services.h"
#include "services/GameServicesIds.h"
#include "services/Play_Game_Services.h"
#include "ui/SceneKit.h"

#include <algorithm>

namespace ui::screens {

using engine::GameObject;
using part = skin_look::part;

const std::vector<LeaderboardsScreen::Board>& LeaderboardsScreen::boards() {
    namespace ids = game_services::ids;
    // Built on the first call and kept, so references into it, such as the one load holds, stay
    // valid.
    static const std::vector<Board> list = {
        {ids::leaderboard("number_all_win"), "ALL WINS"},
        {ids::leaderboard("number_3x3_win"), "3 x 3 WINS"},
        {ids::leaderboard("number_6x6_win"), "6 x 6 WINS"},
        {ids::leaderboard("number_9x9_win"), "9 x 9 WINS"},
        {ids::leaderboard("number_11x11_win"), "11 x 11 WINS"},
    };
    return list;
}

void show_portrait(engine::Image& image, const std::string& png_base64) {
    // Rows are reused, so the former player's picture is dropped first; an empty or undecodable
    // picture leaves the plain avatar sprite.
    image.picture = nullptr;
    image.sprite = "avatar";
    if (!png_base64.empty()) {
        if (auto picture = engine::decode_portrait(png_base64)) {
            image.picture = std::make_shared<const engine::Picture>(std::move(*picture));
        }
    }
    if (auto* look = image.game_object().get_component<skin_look>()) {
        look->redress();
    }
}

void LeaderboardsScreen::open() {
    if (transitions.show) {
        transitions.show(panel);
    }
    load();
}

void LeaderboardsScreen::close() {
    // Answers still on their way belong to an older request from here on and are ignored.
    ++request_;
    if (transitions.hide) {
        transitions.hide(panel);
    }
}

void LeaderboardsScreen::next_board() {
    board_ = (board_ + 1) % boards().size();
    load();
}

void LeaderboardsScreen::previous_board() {
    // The board count is added before subtracting so that the index does not go below zero: with
    // five boards, 0 becomes (0 + 5 - 1) % 5 = 4.
    board_ = (board_ + boards().size() - 1) % boards().size();
    load();
}

void LeaderboardsScreen::tell(const std::string& text) {
    if (status_txt) {
        status_txt->text = text;
    }
}

// The best scores, then the player's own place, then the profiles of everyone shown: three
// answers, of which only those of the latest request are shown.
void LeaderboardsScreen::load() {
    const Board& b = boards()[board_];
    if (board_txt) {
        board_txt->text = b.title;
    }
    // The former board's rows are hidden at once, so they do not stand under the new title while
    // loading.
    show({}, std::nullopt);
    auto* backend = services::Services::game_services();
    if (!backend) {
        tell("THE GAME SERVICES ARE NOT AVAILABLE");
        return;
    }
    tell("LOADING...");
    const int request = ++request_;
    // The weak pointer is tested first because request_ may be read only while the screen exists.
    // Each callback has to ask this before it touches the screen, including through failed.
    auto current = [this, alive = std::weak_ptr<int>(alive_), request] {
        return !alive.expired() && request == request_;
    };
    auto failed = [this](const std::string& error) {
        engine::Log::warning("Leaderboard not loaded: " + error);
        tell("THE LEADERBOARD COULD NOT BE LOADED");
    };
    backend->load_scores(
        b.id, 1, rows_shown, services::LeaderboardTimeSpan::AllTime,
        services::LeaderboardCollection::Global,
        [this, backend, current, failed,
         id = b.id](engine::Result<std::vector<services::LeaderboardScore>> top) {
            if (!current()) {
                return;
            }
            if (!top) {
                failed(top.error());
                return;
            }
            backend->load_player_centered_scores(
                id, 1, services::LeaderboardTimeSpan::AllTime,
                services::LeaderboardCollection::Global,
                [this, backend, current, failed,
                 top = *top](engine::Result<services::PlayerCenteredScores> around) {
                    if (!current()) {
                        return;
                    }
                    // A failed second answer is not treated as an error: the top scores are then
                    // shown without the player's own place.
                    std::vector<services::LeaderboardScore> shown = top;
                    // The own score is added only when it lies below the loaded ones. With 5
                    // loaded, rank 8 is appended as a sixth entry, while rank 3 is already in the
                    // list.
                    if (around && around->player_rank && !around->scores.empty() &&
                        *around->player_rank > static_cast<std::int64_t>(top.size())) {
                        shown.push_back(around->scores.front());
                    }
                    std::vector<std::string> player_ids;
                    for (const auto& s : shown) {
                        player_ids.push_back(s.player_id);
                    }
                    backend->load_profiles(
                        player_ids,
                        [this, current, failed, shown, top_count = top.size()](
                            engine::Result<std::vector<services::GamesPlayer>> players) {
                            if (!current()) {
                                return;
                            }
                            if (!players) {
                                failed(players.error());
                                return;
                            }
                            // The top scores come first in shown, with at most one own score after
                            // them, so the index alone tells where a line goes: with 5 top scores,
                            // indices 0 to 4 fill the list and index 5 becomes mine.
                            std::vector<Line> lines;
                            std::optional<Line> mine;
                            for (std::size_t i = 0; i < shown.size(); ++i) {
                                // Profiles are matched by id, so the order of the answer does not
                                // matter; a player without a profile is shown as "?".
                                auto p = std::find_if(players->begin(), players->end(),
                                                      [&](const auto& g) {
                                                          return g.player_id == shown[i].player_id;
                                                      });
                                Line line{shown[i],
                                          p == players->end()
                                              ? services::GamesPlayer{shown[i].player_id, "?", ""}
                                              : *p};
                                (i < top_count ? lines.push_back(line) : void(mine = line));
                            }
                            tell(lines.empty() ? "NO SCORES YET" : "");
                            show(lines, mine);
                        });
                });
        });
}

// The parts of the row are used unchecked, so it has to come from score_row, which fills them all.
void LeaderboardsScreen::fill(Row& row, const Line& line, bool mine) {
    row.root->set_active(true);
    row.rank->text = std::to_string(line.score.rank);
    row.name->text = line.player.display_name;
    row.score->text = std::to_string(line.score.value);
    show_portrait(*row.avatar, line.player.picture_png_base64);
    // The signed-in player's row is ringed in the circle side's colour.
    row.highlight->set_active(mine);
}

void LeaderboardsScreen::show(const std::vector<Line>& top, const std::optional<Line>& mine) {
    const std::string me = game_services::Play_Game_Services::get_player_id();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < top.size()) {
            // With an empty player id no row of the list is ringed.
            fill(rows[i], top[i], !me.empty() && top[i].player.player_id == me);
        } else {
            rows[i].root->set_active(false);
        }
    }
    own_caption->set_active(mine.has_value());
    // Hidden first, since fill turns the row on again when there is a place to show.
    own.root->set_active(false);
    if (mine) {
        fill(own, *mine, true);
    }
}

namespace {

// Builds a row hidden and without text; it appears once fill gives it a line.
LeaderboardsScreen::Row score_row(GameObject* parent, const std::string& name, float y) {
    GameObject* root = dressed(kit::node(parent, name, {0.0F, y}, {980.0F, 120.0F}), part::card);
    root->add_component<engine::Image>();
    LeaderboardsScreen::Row row;
    row.root = root;
    GameObject* ring = kit::node(root, "highlight", {}, {980.0F, 120.0F});
    ring->add_component<engine::Image>().sprite = "frame:w=0.05,r=0.2";
    dressed(ring, part::circle);
    ring->set_active(false);
    row.highlight = ring;
    row.rank = text_line(root, "rank", "", {-410.0F, 0.0F}, {130.0F, 70.0F}, 48.0F);
    GameObject* avatar = kit::node(root, "avatar", {-290.0F, 0.0F}, {96.0F, 96.0F});
    row.avatar = &avatar->add_component<engine::Image>();
    row.avatar->sprite = "avatar";
    dressed(avatar, part::portrait);
    row.name = text_line(root, "name", "", {20.0F, 0.0F}, {480.0F, 70.0F}, 44.0F);
    row.score = text_line(root, "score", "", {380.0F, 0.0F}, {200.0F, 70.0F}, 48.0F);
    root->set_active(false);
    return row;
}

} // namespace

LeaderboardsScreen& build_leaderboards_screen(GameObject* canvas, Transitions transitions) {
    GameObject* panel = screen_panel(canvas, "leaderboards_ui", "LEADERBOARDS", [] {});
    auto* screen = &panel->add_component<LeaderboardsScreen>();
    // The close action needs the screen, which is added to the finished panel, so it is attached
    // here. The lookup depends on the button's name, which begins with the panel's name.
    panel->find_child("leaderboards_ui_back_bt")
        ->get_component<engine::Button>()
        ->add_listener([screen] { screen->close(); });
    screen->panel = panel;
    screen->transitions = std::move(transitions);
    arrow_button(panel, "leaderboards_prev_bt", false, {-400.0F, 620.0F},
                 [screen] { screen->previous_board(); });
    arrow_button(panel, "leaderboards_next_bt", true, {400.0F, 620.0F},
                 [screen] { screen->next_board(); });
    screen->board_txt = text_line(panel, "leaderboards_board", "", {0.0F, 620.0F}, {620.0F, 90.0F},
                                  56.0F, part::circle);
    screen->status_txt =
        text_line(panel, "leaderboards_status", "", {0.0F, 520.0F}, {1000.0F, 70.0F}, 44.0F);
    // Rows are 132 apart and 120 tall, leaving 12 between them: the first stands at 420, the
    // second at 288, the third at 156.
    for (int i = 0; i < LeaderboardsScreen::rows_shown; ++i) {
        screen->rows.push_back(score_row(panel, "leaderboard_row_" + std::to_string(i + 1),
                                         420.0F - 132.0F * static_cast<float>(i)));
    }
    screen->own_caption = &text_line(panel, "leaderboards_own_caption", "YOUR PLACE",
                                     {0.0F, -592.0F}, {1000.0F, 56.0F}, 40.0F)
                               ->game_object();
    screen->own = score_row(panel, "leaderboard_own_row", -682.0F);
    return *screen;
}

} // namespace ui::screens

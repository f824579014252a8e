#pragma once

#include "platform/engine/Component.h"
#include "platform/services/GameServices.h"
#include "ui/screens/ScreenParts.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace ui::screens {

// The leaderboards of the game's win counters as the game services hold them: the best
// players of one leaderboard at a time, the signed-in player's row marked, and the player's
// own place below when it is not among them. It stands for the platform's leaderboard screen.
class LeaderboardsScreen : public engine::Component {
public:
    static constexpr int rows_shown = 8;

    struct Board {
        std::string id;
        std::string title;
    };
    struct Row {
        engine::GameObject* root = nullptr;
        engine::Text* rank = nullptr;
        engine::Image* avatar = nullptr;
        engine::Text* name = nullptr;
        engine::Text* score = nullptr;
        engine::GameObject* highlight = nullptr;
    };

    engine::GameObject* panel = nullptr;
    engine::Text* board_txt = nullptr;
    engine::Text* status_txt = nullptr;
    std::vector<Row> rows;
    engine::GameObject* own_caption = nullptr;
    Row own;
    Transitions transitions;

    // The win counters' leaderboards, in the order the screen pages through them.
    static const std::vector<Board>& boards();

    void open();
    void close();
    void next_board();
    void previous_board();
    std::size_t board() const { return board_; }

private:
    struct Line {
        services::LeaderboardScore score;
        services::GamesPlayer player;
    };
    void load();
    void show(const std::vector<Line>& top, const std::optional<Line>& mine);
    void fill(Row& row, const Line& line, bool mine);
    void tell(const std::string& text);

    std::size_t board_ = 0;
    int request_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

LeaderboardsScreen& build_leaderboards_screen(engine::GameObject* canvas, Transitions transitions);

// Shows a player's picture (Base64 PNG text) on `image`, or the drawn portrait when there is
// none or it does not decode.
void show_portrait(engine::Image& image, const std::string& png_base64);

} // namespace ui::screens

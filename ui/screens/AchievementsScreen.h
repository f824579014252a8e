#pragma once

#include "platform/engine/Component.h"
#include "platform/services/GameServices.h"
#include "ui/screens/ScreenParts.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace ui::screens {

// The achievements as the game services hold them for the signed-in player: every achievement
// of the game, unlocked ones with their date, a page at a time. It stands for the platform's
// achievements screen, which the desktop does not have.
class AchievementsScreen : public engine::Component {
public:
    static constexpr std::size_t rows_per_page = 7;

    struct Row {
        engine::GameObject* root = nullptr;
        engine::Image* badge = nullptr;
        engine::Text* name = nullptr;
        engine::Text* state = nullptr;
    };
    // One line of the list: the achievement's id on the game services, its name for the
    // player, and when it was unlocked (nothing while locked).
    struct Entry {
        std::string id;
        std::string title;
        std::optional<std::int64_t> unlocked_at;
    };

    engine::GameObject* panel = nullptr;
    engine::Text* summary = nullptr;
    engine::Text* page_txt = nullptr;
    engine::GameObject* prev_bt = nullptr;
    engine::GameObject* next_bt = nullptr;
    std::vector<Row> rows;
    Transitions transitions;

    void open();
    void close();
    void next_page();
    void previous_page();

    // The game's achievements in table order with what the backend holds, then any the backend
    // holds that this version of the game does not know.
    static std::vector<Entry> merge(const std::vector<services::UnlockedAchievement>& unlocked);
    // "24 DEC 2026" (UTC).
    static std::string date_text(std::int64_t ms_since_epoch);

    const std::vector<Entry>& entries() const { return entries_; }

private:
    void loaded(engine::Result<std::vector<services::UnlockedAchievement>> unlocked);
    void show_page();
    void tell(const std::string& text);

    std::vector<Entry> entries_;
    std::size_t page_ = 0;
    int request_ = 0;
    // Answers come back after the screen may be gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Builds the screen (inactive) on the menu's canvas.
AchievementsScreen& build_achievements_screen(engine::GameObject* canvas, Transitions transitions);

} // namespace ui::screens

/*
 * Shows a paged list of achievements that is drawn at once from the game's own table, all locked,
 * and again when the backend answers. open() fills entries_ through merge() and sends the request,
 * loaded() merges the answer in, and show_page() writes the slice chosen by page_ into a fixed set
 * of rows. request_ and alive_ decide whether a late answer may still touch the screen. The
 * builder creates the row widgets that show_page() fills, so it comes before open().
 */
#include "ui/screens/AchievementsScreen.h"

#include "match/Game_Statistic.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Services.h"
#include "services/GameServicesIds.h"
#include "ui/SceneKit.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace ui::screens {

using engine::GameObject;
using part = skin_look::part;

// Starts with every achievement of the table locked, then lays the backend's list over it by id.
// An id the table lacks is appended with the id itself as its title, so the result is never
// shorter than the table.
std::vector<AchievementsScreen::Entry>
AchievementsScreen::merge(const std::vector<services::UnlockedAchievement>& unlocked) {
    std::vector<Entry> list;
    for (const auto& a : match::Game_Statistic::achievements()) {
        list.push_back({game_services::ids::achievement(a.name), spoken_name(a.name), {}});
    }
    for (const auto& u : unlocked) {
        auto known = std::find_if(list.begin(), list.end(),
                                  [&u](const Entry& e) { return e.id == u.achievement_id; });
        if (known == list.end()) {
            list.push_back({u.achievement_id, u.achievement_id, u.unlocked_at});
        } else {
            known->unlocked_at = u.unlocked_at;
        }
    }
    return list;
}

std::string AchievementsScreen::date_text(std::int64_t ms_since_epoch) {
    static constexpr std::array<const char*, 12> months = {
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // The backend's milliseconds become whole seconds: 86400000 gives 86400, which reads "2 JAN
    // 1970". tm_mon counts from 0 and so indexes the table directly, while tm_year counts from
    // 1900.
    std::time_t seconds = static_cast<std::time_t>(ms_since_epoch / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return std::to_string(utc.tm_mday) + " " + months[static_cast<std::size_t>(utc.tm_mon)] + " " +
           std::to_string(utc.tm_year + 1900);
}

void AchievementsScreen::open() {
    if (transitions.show) {
        transitions.show(panel);
    }
    // The locked list is on screen before the backend is asked, so the player has something to
    // read while loading and also when there is no backend.
    entries_ = merge({});
    page_ = 0;
    show_page();
    auto* backend = services::Services::game_services();
    if (!backend) {
        tell("THE GAME SERVICES ARE NOT AVAILABLE");
        return;
    }
    tell("LOADING...");
    // An answer to an earlier opening is not shown over a later one.
    const int request = ++request_;
    backend->load_achievements(
        [this, alive = std::weak_ptr<int>(alive_),
         request](engine::Result<std::vector<services::UnlockedAchievement>> list) {
            // The alive test has to come first: once the screen is destroyed, reading request_
            // through `this` would touch freed memory.
            if (!alive.expired() && request == request_) {
                loaded(std::move(list));
            }
        });
}

void AchievementsScreen::close() {
    // Moving the number on makes an answer still under way stale, so it cannot redraw a closed
    // screen.
    ++request_;
    if (transitions.hide) {
        transitions.hide(panel);
    }
}

void AchievementsScreen::loaded(engine::Result<std::vector<services::UnlockedAchievement>> list) {
    // On failure entries_ is left alone, so the locked list stays under the message.
    if (!list) {
        engine::Log::warning("Achievements not loaded: " + list.error());
        tell("THE ACHIEVEMENTS COULD NOT BE LOADED");
        return;
    }
    // page_ is kept, as the player may have turned pages while loading. It stays in range because
    // the merged list is at least as long as the one it replaces.
    entries_ = merge(*list);
    auto unlocked = std::count_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.unlocked_at.has_value(); });
    tell(std::to_string(unlocked) + " OF " + std::to_string(entries_.size()) + " UNLOCKED");
    show_page();
}

void AchievementsScreen::tell(const std::string& text) {
    if (summary) {
        summary->text = text;
    }
}

void AchievementsScreen::next_page() {
    // Moves on only if the next page has a first entry: with 15 entries, page 1 leads on since 14
    // < 15, and page 2 does not since 21 is past the end.
    if ((page_ + 1) * rows_per_page < entries_.size()) {
        ++page_;
        show_page();
    }
}

void AchievementsScreen::previous_page() {
    if (page_ > 0) {
        --page_;
        show_page();
    }
}

void AchievementsScreen::show_page() {
    // Rounds up: 15 entries at 7 a page give (15 + 6) / 7 = 3 pages. An empty list still counts as
    // one page, so the counter reads "1 / 1".
    const std::size_t pages =
        std::max<std::size_t>(1, (entries_.size() + rows_per_page - 1) / rows_per_page);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t at = page_ * rows_per_page + i;
        Row& row = rows[i];
        // Rows past the end of the list are switched off, and their old texts are left in them
        // unseen.
        row.root->set_active(at < entries_.size());
        if (at >= entries_.size()) {
            continue;
        }
        const Entry& e = entries_[at];
        row.name->text = e.title;
        row.state->text = e.unlocked_at ? "UNLOCKED " + date_text(*e.unlocked_at) : "LOCKED";
        row.badge->sprite = e.unlocked_at ? "star:glow=1" : "lock";
        // Unlocked badges wear the circle side's colour, locked ones the faint text colour.
        if (auto* look = row.badge->game_object().get_component<skin_look>()) {
            look->role = e.unlocked_at ? part::circle : part::icon;
            // Changing the role does not recolour the badge by itself, so the look is applied
            // again.
            look->redress();
        }
    }
    if (page_txt) {
        page_txt->text = std::to_string(page_ + 1) + " / " + std::to_string(pages);
    }
    if (prev_bt) {
        prev_bt->set_active(page_ > 0);
    }
    if (next_bt) {
        next_bt->set_active(page_ + 1 < pages);
    }
}

AchievementsScreen& build_achievements_screen(GameObject* canvas, Transitions transitions) {
    GameObject* panel = screen_panel(canvas, "achievements_ui", "ACHIEVEMENTS", [] {});
    auto* screen = &panel->add_component<AchievementsScreen>();
    // The BACK button was made before the component; it is pointed at it now.
    panel->find_child("achievements_ui_back_bt")
        ->get_component<engine::Button>()
        ->add_listener([screen] { screen->close(); });
    screen->panel = panel;
    screen->transitions = std::move(transitions);
    screen->summary =
        text_line(panel, "achievements_summary", "", {0.0F, 640.0F}, {1000.0F, 80.0F}, 48.0F);
    GameObject* list = kit::node(panel, "achievements_list", {0.0F, 40.0F}, {1000.0F, 1060.0F});
    for (std::size_t i = 0; i < AchievementsScreen::rows_per_page; ++i) {
        // Seven rows run from y = 450 down to -450; at 134 high and 150 apart they leave gaps of
        // 16 and fit the list's height of 1060.
        const float y = 450.0F - 150.0F * static_cast<float>(i);
        GameObject* row = dressed(
            kit::node(list, "achievement_" + std::to_string(i + 1), {0.0F, y}, {980.0F, 134.0F}),
            part::card);
        row->add_component<engine::Image>();
        AchievementsScreen::Row r;
        r.root = row;
        GameObject* badge = kit::node(row, "badge", {-410.0F, 0.0F}, {96.0F, 96.0F});
        r.badge = &badge->add_component<engine::Image>();
        dressed(badge, part::icon);
        r.name = text_line(row, "name", "", {60.0F, 26.0F}, {780.0F, 60.0F}, 44.0F);
        r.state = text_line(row, "state", "", {60.0F, -32.0F}, {780.0F, 50.0F}, 34.0F);
        screen->rows.push_back(r);
    }
    screen->prev_bt = arrow_button(panel, "achievements_prev_bt", false, {-300.0F, -620.0F},
                                   [screen] { screen->previous_page(); });
    screen->next_bt = arrow_button(panel, "achievements_next_bt", true, {300.0F, -620.0F},
                                   [screen] { screen->next_page(); });
    screen->page_txt =
        text_line(panel, "achievements_page", "", {0.0F, -620.0F}, {300.0F, 80.0F}, 48.0F);
    return *screen;
}

} // namespace ui::screens

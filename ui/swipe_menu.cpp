/*
 * Runs the level list: it numbers the pages, turns them by finger, arrow or dot, and starts the
 * chosen level. Each update first puts away pages that have arrived at a side, then lets the pages
 * follow the finger, looks for a flick and places the pages. A turn has two halves: page_by
 * changes `id` and remembers the old one in `id_tmp`, and place_pages turns the two into targets
 * that the pages glide to by themselves. The chosen level reaches the match scene through
 * GameConstants, set before that scene is let in.
 */
#include "ui/swipe_menu.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Placement.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Screen.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Services.h"
#include "ui/Menu_Engine.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/level_tile.h"
#include "ui/sounds_control.h"
#include "ui/swipe_menu_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ui {

using engine::GameObject;
using engine::Input;
using engine::Log;
using match::GameConstants;

namespace {

// The number is read back from the button's label, so "17" gives 17. It is 0 when the tile or
// label is absent or the text does not start with a number, since from_chars then leaves `number`
// as it was.
int shown_number(const engine::Button& bt) {
    auto* tile = bt.game_object().get_component<level_tile>();
    auto* text = tile ? tile->number : nullptr;
    int number = 0;
    if (text) {
        std::from_chars(text->text.data(), text->text.data() + text->text.size(), number);
    }
    return number;
}

void play_first_clip(GameObject& object) {
    if (auto* clips = object.get_component<engine::Animation>()) {
        clips->play("pop");
    }
}

} // namespace

// A standard exception while building is reported and goes no further; what was built before it
// stays in place.
void swipe_menu::start() {
    try {
        build_list();
    } catch (const std::exception& e) {
        services::Services::game_analytics().error_event(services::ErrorSeverity::Debug,
                                                         std::string("SWIPE MENU - ") + e.what());
    }
}

void swipe_menu::build_list() {
    // The match scene loads while the player picks a level; a press lets it in.
    asyncOperation = engine::SceneManager::load_scene_async("Game");
    // Keeps the loaded scene waiting until start_level allows it in.
    asyncOperation->allow_scene_activation = false;

    menu = engine::SceneManager::find_object_of_type<Menu_Engine>();
    if (Unlocked_skin_info::exists()) {
        Skin_info = Unlocked_skin_info::Instance();
        // The gift levels are collected anew below; without the clearing, opening the list again
        // would add them twice.
        Skin_info->level.clear();
    }
    Audio = engine::SceneManager::find_object_of_type<sounds_control>();
    // Must come before the pages are set up: unlock_levels and page_of_current_level both read the
    // level loaded here.
    load();

    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The offset has to be set before the two calls below, which count from it. It takes all
        // pages to be of equal size: with 16 buttons, page 2 starts at index 32 and shows 33 to
        // 48.
        pages[p]->level_count_add = static_cast<int>(p * pages[p]->levels.size());
        pages[p]->rename_levels();
        pages[p]->unlock_levels();
    }

    if (indicator_holder) {
        all_indicators.clear();
        for (int i = 0; i < indicator_count; ++i) {
            GameObject* dot = indicator_icon.instantiate(indicator_holder);
            dot->rect().scale = {1.0F, 1.0F};
            // A tap on a dot turns to its page.
            dot->add_component<engine::Button>().add_listener([this, i] { go_to_dot(i); });
            all_indicators.push_back(dot->get_component<engine::Image>());
        }
    }

    id = page_of_current_level();
    // Equal ids tell place_pages that no page is being replaced yet.
    id_tmp = id;
    for (int p = 0; p < id && p < static_cast<int>(pages.size()); ++p) {
        pages[static_cast<std::size_t>(p)]->target = left_page_holder;
    }

    for (swipe_menu_page* page : pages) {
        for (std::size_t b = 0; b < page->levels.size(); ++b) {
            auto* tile = page->levels[b]->game_object().get_component<level_tile>();
            auto* mark = tile ? tile->gift_mark : nullptr;
            if (mark && mark->enabled() && Skin_info) {
                // Gift levels are stored by index from 0, not by the number shown: button 3 of
                // page 1 gives 3 + 16 = 19, the level labelled 20.
                Skin_info->level.push_back(static_cast<int>(b) + page->level_count_add);
            }
        }
        // The shown page is turned off here too; place_pages, called from every update, turns it
        // on again.
        page->game_object().set_active(false);
    }

    refresh_idicator();
    start_routine(finish_init());
}

// Until `init` is set, update puts no page away. If the current page is among those turned off
// here, the next place_pages brings it back.
engine::Routine swipe_menu::finish_init() {
    co_await engine::wait_seconds(0.1);
    init = true;
    for (std::size_t p = 1; p < pages.size(); ++p) {
        pages[p]->game_object().set_active(false);
    }
}

void swipe_menu::load() {
    GameConstants::current_level = engine::Prefs::get_int("current_level");
}

void swipe_menu::refresh_idicator() {
    for (engine::Image* indicator : all_indicators) {
        if (indicator) {
            indicator->sprite = indicator_unselect;
        }
    }
    // Without an indicator holder there are no dots, and the indexing below needs all ten.
    if (all_indicators.size() < static_cast<std::size_t>(indicator_count)) {
        return;
    }
    auto select = [this](int index) {
        engine::Image* indicator = all_indicators[static_cast<std::size_t>(index)];
        indicator->sprite = indicator_select;
        play_first_clip(indicator->game_object());
    };
    GameObject& tenth = all_indicators[indicator_count - 1]->game_object();
    // Pages 0 to 9 light the dot of their own index. Pages 10 to 18 light `id` - 10, so page 12
    // lights dot 2, and the tenth dot is hidden because this second set has nine pages.
    if (id >= 0 && id < indicator_count) {
        select(id);
        tenth.set_active(true);
    } else if (id >= indicator_count && id < 2 * indicator_count - 1) {
        select(id - indicator_count);
        tenth.set_active(false);
    }
}

// A null `Adventure_ui` counts as hidden, which stops both page turns and dragging.
bool swipe_menu::list_shown() const {
    return Adventure_ui && Adventure_ui->active_in_hierarchy();
}

void swipe_menu::reset_gesture() {
    start_swipe = {};
    delta_swipe = {};
    isDraging = false;
}

void swipe_menu::read_gestures() {
    // The flags last for one frame, so flip_pages, which runs right after this, sees a swipe once.
    tap = swipe_up = swipe_down = swipe_left = swipe_right = false;
    if (Input::get_pointer_down()) {
        // A press that has not become a swipe within the time allowed is no swipe at all.
        const int press = ++gesture_timer_;
        // The values are passed as parameters because a coroutine keeps its own copies of those,
        // while captures would die with this temporary lambda. The serial makes the timer of an
        // earlier press do nothing once a newer press has begun.
        start_routine([](swipe_menu* self, int serial) -> engine::Routine {
            co_await engine::wait_seconds(swipe_time);
            if (self->gesture_timer_ == serial) {
                self->reset_gesture();
            }
        }(this, press));
        isDraging = true;
        tap = true;
        start_swipe = Input::pointer_position();
    } else if (Input::get_pointer_up()) {
        reset_gesture();
    }
    // Zero once the finger is up, so a flick is found only while it is still down and the lift
    // cannot add a second turn.
    delta_swipe = isDraging && Input::get_pointer() ? Input::pointer_position() - start_swipe
                                                    : engine::Vec2{};
    // Measured in screen pixels. From (500, 300) to (260, 340) the way is (-240, 40), about 243
    // long and mostly sideways, so it is a left swipe.
    if (std::hypot(delta_swipe.x, delta_swipe.y) > swipe_distance) {
        if (std::abs(delta_swipe.x) > std::abs(delta_swipe.y)) {
            swipe_left = delta_swipe.x < 0.0F;
            swipe_right = !swipe_left;
            Log::info(swipe_left ? "left_swipe" : "right_swipe");
        } else {
            swipe_down = delta_swipe.y < 0.0F;
            swipe_up = !swipe_down;
            Log::info(swipe_down ? "down_swipe" : "up_swipe");
        }
        // Ends the gesture so that one press gives one swipe; the direction flags stay set for
        // flip_pages.
        reset_gesture();
        // A flick turned the page: it glides on from under the finger.
        let_go_pages();
    }
}

void swipe_menu::follow_finger() {
    // Dragging is measured in canvas units, the same units as the page positions, unlike the flick
    // in read_gestures.
    const engine::Vec2 at = engine::Screen::to_canvas(Input::pointer_position());
    // The lift of a drag was refused as a press when it came; the next press is a press again.
    if (!Input::get_pointer()) {
        dragged_ = false;
    }
    if (Input::get_pointer_down()) {
        dragged_ = false;
        // Only a press that starts inside the list's centre while the list is shown can drag the
        // pages.
        following_ =
            list_shown() && content_levels && engine::placement_of(*content_levels).contains(at);
        follow_start_x_ = at.x;
        follow_x_ = 0.0F;
        return;
    }
    if (!following_) {
        return;
    }
    if (!Input::get_pointer()) {
        // Let go: far enough turns the page, else it snaps back.
        const float page_width = content_levels->rect().size.x;
        // `follow_x_` still holds the last offset from before the lift. With a page 1000 wide,
        // -320 passes the limit of 300 and turns one page on, while -250 does not.
        if (std::abs(follow_x_) > turn_share * page_width) {
            page_by(follow_x_ < 0.0F ? 1 : -1);
        }
        // Comes after page_by, so the pages are placed by the new `id`.
        let_go_pages();
        return;
    }
    follow_x_ = at.x - follow_start_x_;
    // Once set, the flag stays for the rest of the press, even if the finger returns to where it
    // started.
    if (std::abs(follow_x_) > tap_slop) {
        dragged_ = true;
    }
    const bool at_edge = (follow_x_ > 0.0F && id == 0) ||
                         (follow_x_ < 0.0F && id == static_cast<int>(pages.size()) - 1);
    // At the first or last page a pull of 200 units outward moves the pages by 50.
    hold_pages(at_edge ? follow_x_ * edge_give : follow_x_);
}

// The shown page and its neighbours move with the finger.
void swipe_menu::hold_pages(float offset) {
    const int last = static_cast<int>(pages.size()) - 1;
    // The range is cut at both ends of the list. The shown page and its neighbours get the same
    // offset from their own targets, so they move as one strip; neighbours that were put away are
    // turned on again.
    for (int p = std::max(id - 1, 0); p <= std::min(id + 1, last); ++p) {
        swipe_menu_page* page = pages[static_cast<std::size_t>(p)];
        page->target = p < id ? left_page_holder : p > id ? right_page_holder : content_levels;
        page->held = true;
        page->held_offset = offset;
        page->game_object().set_active(true);
    }
}

// Neighbours keep the side targets from hold_pages, so they glide back there and update then turns
// them off.
void swipe_menu::let_go_pages() {
    following_ = false;
    for (swipe_menu_page* page : pages) {
        page->held = false;
    }
    place_pages();
}

// The page of the player's furthest level; with every level won that is the last page.
int swipe_menu::page_of_current_level() const {
    const int last = static_cast<int>(pages.size()) - 1;
    // Whole division by 16 levels a page: with `current_level` 37, 370 / 160 gives page 2, which
    // holds levels 33 to 48. The inner max keeps the clamp's range valid when there are no pages.
    return std::clamp((GameConstants::current_level * 10) / 160, 0, std::max(last, 0));
}

// Changes the ids but no targets, so callers must follow it with place_pages, directly or through
// let_go_pages. A step of 0, one past either end, or a hidden list leaves everything as it was.
void swipe_menu::page_by(int step) {
    const int last = static_cast<int>(pages.size()) - 1;
    const int target = id + step;
    if (!list_shown() || target < 0 || target > last || target == id) {
        return;
    }
    id_tmp = id;
    id = target;
    if (Audio) {
        Audio->play_effect(change_pages_clip);
    }
    refresh_idicator();
    for (engine::Button* level : pages[static_cast<std::size_t>(id)]->levels) {
        play_first_clip(level->game_object());
    }
}

// The dots stand for the first ten pages, then for the ten after them.
void swipe_menu::go_to_dot(int dot) {
    // On page 12, dot 4 means page 10 + 4 = 14, a step of 2.
    const int target = (id >= indicator_count ? indicator_count : 0) + dot;
    page_by(target - id);
    place_pages();
}

void swipe_menu::next_page() {
    page_by(1);
    place_pages();
}

void swipe_menu::previous_page() {
    page_by(-1);
    place_pages();
}

void swipe_menu::flip_pages() {
    if (swipe_left) {
        page_by(1);
    } else if (swipe_right) {
        page_by(-1);
    }
    // Runs on frames without a swipe too, which keeps the shown page on.
    place_pages();
}

// The shown page moves to the centre, the one it replaced to the side it leaves by.
void swipe_menu::place_pages() {
    const int last = static_cast<int>(pages.size()) - 1;
    if (pages.empty() || id < 0 || id > last) {
        return;
    }
    swipe_menu_page* shown = pages[static_cast<std::size_t>(id)];
    shown->target = content_levels;
    shown->game_object().set_active(true);
    if (id_tmp != id && id_tmp >= 0 && id_tmp <= last) {
        pages[static_cast<std::size_t>(id_tmp)]->target =
            id_tmp < id ? left_page_holder : right_page_holder;
    }
}

void swipe_menu::update() {
    // A page aimed at the centre is never put away, even when it has arrived.
    if (init && !following_) {
        for (swipe_menu_page* page : pages) {
            if (page->at_target() && page->target != content_levels) {
                page->game_object().set_active(false);
            }
        }
    }
    // The finger is followed before the flick is read, so a flick found in this frame can end the
    // drag and flip_pages can turn the page at once.
    follow_finger();
    read_gestures();
    flip_pages();
}

void swipe_menu::start_level(engine::Button& bt) {
    GameConstants::aiMode = true;
    GameConstants::adventure = true;
    if (touch_effect) {
        touch_effect->game_object().rect().position = bt.game_object().rect().position;
        touch_effect->play();
    }
    // A load still pending is let through; otherwise the scene is loaded directly.
    if (asyncOperation && !asyncOperation->is_done) {
        asyncOperation->allow_scene_activation = true;
    } else {
        engine::SceneManager::load_scene("Game");
    }
}

void swipe_menu::play_level(engine::Button& bt) {
    // The finger dragged the list: it lifted over a level, it did not press it.
    if (change_scene_flag || dragged_) {
        return;
    }
    // `current_level` is one less than the next level to play: at 5, level 6 opens and level 7 is
    // locked.
    if (shown_number(bt) > GameConstants::current_level + 1) {
        engine::Log::info("level " + std::to_string(shown_number(bt)) + " is locked");
        if (auto* clips = bt.game_object().get_component<engine::Animation>()) {
            clips->play("shake");
        }
        if (locked_notice) {
            if (auto* clips = locked_notice->get_component<engine::Animation>()) {
                clips->play("notice");
            }
        }
        return;
    }
    // Set after the lock test, so a press on a locked level does not block later ones.
    change_scene_flag = true;
    GameConstants::select_level = shown_number(bt);
    // True for the next level to play and false for a replay: at `current_level` 5, level 6 gives
    // true and level 3 false.
    GameConstants::progress = GameConstants::select_level >= GameConstants::current_level + 1;
    start_level(bt);
}

void swipe_menu::Play_current_level(engine::Button& bt) {
    if (change_scene_flag) {
        return;
    }
    change_scene_flag = true;
    play_first_clip(bt.game_object());
    // Taken from the saved progress rather than a label, so the button needs no level_tile.
    GameConstants::select_level = GameConstants::current_level + 1;
    GameConstants::progress = true;
    start_level(bt);
}

} // namespace ui

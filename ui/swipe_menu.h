#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class ParticleSystem;
} // namespace engine

namespace ui {

class Menu_Engine;
class Unlocked_skin_info;
class sounds_control;
class swipe_menu_page;

// The level list: pages of 16 level buttons flipped with a horizontal swipe, a row of page
// indicators, and the start of a level, which lets in the match scene that the list began
// loading when it opened. It also tells the skin system which levels carry a gift mark.
class swipe_menu : public engine::Component {
public:
    // A swipe covers more than this many screen pixels within `swipe_time` of the press.
    static constexpr float swipe_distance = 200.0F;
    static constexpr double swipe_time = 0.3;
    static constexpr int indicator_count = 10;
    // A page dragged further than this share of its width turns when it is let go; a shorter
    // drag snaps back. A finger that moved more than `tap_slop` canvas units drags; it does not
    // press the level it went down on.
    static constexpr float turn_share = 0.3F;
    static constexpr float tap_slop = 24.0F;
    // Past the first and the last page the list gives only this share of the finger's way.
    static constexpr float edge_give = 0.25F;

    std::vector<swipe_menu_page*> pages;
    int id = 0;
    int id_tmp = 0;
    engine::GameObject* content_levels = nullptr; // the list's centre ("Content_levels")
    engine::GameObject* locked_notice = nullptr;  // "LOCKED", shown by a press on a locked level
    engine::GameObject* left_page_holder = nullptr;
    engine::GameObject* right_page_holder = nullptr;
    engine::GameObject* indicator_holder = nullptr;
    engine::Prefab indicator_icon;
    std::vector<engine::Image*> all_indicators;
    std::string indicator_select = "indicator_select";
    std::string indicator_unselect = "indicator_unselect";
    engine::GameObject* Adventure_ui = nullptr;
    std::string change_pages_clip = "change_page";
    sounds_control* Audio = nullptr;
    Unlocked_skin_info* Skin_info = nullptr;
    Menu_Engine* menu = nullptr;
    engine::ParticleSystem* touch_effect = nullptr;
    std::shared_ptr<engine::AsyncOperation> asyncOperation;
    bool change_scene_flag = false;
    bool init = false;

    // Gesture state.
    bool tap = false;
    bool swipe_up = false;
    bool swipe_down = false;
    bool swipe_left = false;
    bool swipe_right = false;
    bool isDraging = false;
    engine::Vec2 start_swipe;
    engine::Vec2 delta_swipe;

    void start() override;
    void update() override;

    void play_level(engine::Button& bt);
    void Play_current_level(engine::Button& bt);
    void load();
    void refresh_idicator();
    // The arrows beside the list: one page on or back, as a swipe left or right.
    void next_page();
    void go_to_dot(int dot);
    void previous_page();

private:
    void build_list();
    void read_gestures();
    void reset_gesture();
    void flip_pages();
    // The pages follow a finger that went down on them, and snap when it lifts.
    void follow_finger();
    void hold_pages(float offset);
    void let_go_pages();
    void page_by(int step);
    void place_pages();
    int page_of_current_level() const;
    void start_level(engine::Button& bt);
    bool list_shown() const;
    engine::Routine finish_init();

    int gesture_timer_ = 0;
    bool following_ = false;
    bool dragged_ = false;
    float follow_start_x_ = 0.0F;
    float follow_x_ = 0.0F;
};

} // namespace ui

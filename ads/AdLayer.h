#pragma once

#include "platform/engine/MonoSingleton.h"
#include "platform/services/AdNetwork.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace ads {

// Where the advertisements of the network are drawn: a layer of its own above every screen,
// kept for the whole run. A full-screen advertisement covers everything and catches every
// press until it is closed; an interstitial's close button appears after a short delay, a
// rewarded video plays its few seconds of drawn animation and has an early close that gives
// up the reward. The banner is a strip along the bottom edge.
//
// Objects the scripts and the player reach: "ad_full" (the cover), "ad_action_bt",
// "ad_close_bt", "ad_countdown"; "ad_banner" (the strip, a button itself).
class AdLayer : public engine::MonoSingleton<AdLayer> {
public:
    static const char* singleton_name() { return "ad_layer"; }
    // Above the screens, their popups (5) and the pause panel (6).
    static constexpr int sort_order = 20;
    static constexpr double interstitial_close_delay = 2.0;
    static constexpr double video_skip_delay = 1.0;
    static constexpr float banner_height = 86.0F;

    void show_full_screen(const services::AdCreative& ad,
                          services::AdScreen::FullScreenEvents events);
    void show_banner(const services::AdCreative& ad, std::function<void()> clicked);
    void hide_banner();

    bool full_screen_showing() const;
    bool video_showing() const { return full_screen_showing() && video_; }
    bool banner_showing() const;
    bool close_available() const;
    // Seconds of the video still to play (0 for an interstitial or a video played out).
    double remaining_seconds() const;
    const std::string& full_screen_title() const { return title_; }
    const std::string& banner_title() const { return banner_title_; }

    // What the close button does: ends the advertisement on the screen.
    void close_full_screen();

    void update() override;

protected:
    void singleton_awake() override;

private:
    void build_full_screen();
    void build_banner();
    void follow(const std::string& url, const std::function<void()>& clicked);
    void animate(double t);

    engine::GameObject* full_ = nullptr;
    engine::GameObject* close_ = nullptr;
    engine::GameObject* video_node_ = nullptr;
    engine::GameObject* banner_ = nullptr;
    engine::Image* full_background_ = nullptr;
    engine::Image* action_background_ = nullptr;
    engine::Image* progress_ = nullptr;
    engine::Image* banner_background_ = nullptr;
    engine::Text* title_text_ = nullptr;
    engine::Text* body_text_ = nullptr;
    engine::Text* action_text_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Text* banner_text_ = nullptr;
    std::vector<engine::GameObject*> shapes_;

    services::AdScreen::FullScreenEvents events_;
    std::function<void()> banner_clicked_;
    std::string title_;
    std::string url_;
    std::string banner_title_;
    std::string banner_url_;
    bool video_ = false;
    bool started_ = false;
    double seconds_ = 0.0;
    double shown_at_ = 0.0;
    double elapsed_ = 0.0;
};

} // namespace ads

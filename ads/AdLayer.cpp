/*
 * Builds the full-screen cover and the banner strip once, hidden, and refills them for each
 * advertisement. show_full_screen stores the callbacks, resets the clock and activates the cover;
 * update then reports the start of a video, reveals the close button after its delay and moves the
 * drawing. close_full_screen decides whether a video was completed, hides the cover and passes the
 * answer to the closed callback. Timing follows unscaled time, and seconds_ is 0 for an
 * interstitial.
 */
#include "ads/AdLayer.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ads {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Color white{1.0F, 1.0F, 1.0F, 1.0F};
constexpr Color ink{0.08F, 0.08F, 0.1F, 1.0F};
constexpr int shape_count = 6;
// Frames of 1/60 s add up to a hair under a whole number of seconds.
constexpr double time_slack = 1e-6;

// "#RRGGBB" as a colour; anything else is the fallback.
Color colour_of(const std::string& text, Color fallback) {
    if (text.size() != 7 || text[0] != '#') {
        return fallback;
    }
    try {
        const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
        // "#FF8000" is read as 0xFF8000: the top byte 255 gives red 1.0, the middle byte 128 gives
        // green of about 0.5, and the low byte gives blue 0.
        return {static_cast<float>((v >> 16) & 0xFF) / 255.0F,
                static_cast<float>((v >> 8) & 0xFF) / 255.0F, static_cast<float>(v & 0xFF) / 255.0F,
                1.0F};
    } catch (const std::exception&) {
        return fallback;
    }
}

// Dark or light text, whichever reads better on `background`.
Color text_on(Color background) {
    // Green weighs most and blue least. The yellow of the tag (1, 0.85, 0.25) comes to about 0.84
    // and takes ink; pure red comes to 0.21 and takes white, as does the ink background at 0.08.
    const float luminance =
        0.2126F * background.r + 0.7152F * background.g + 0.0722F * background.b;
    return luminance > 0.45F ? ink : white;
}

GameObject* node(GameObject* parent, const char* name, Vec2 position, Vec2 size) {
    GameObject* o = GameObject::create(name, parent);
    o->rect().position = position;
    o->rect().size = size;
    return o;
}

engine::Text* label(GameObject* parent, const char* name, Vec2 position, Vec2 size, float font) {
    auto& text = node(parent, name, position, size)->add_component<engine::Text>();
    text.font_size = font;
    text.color = white;
    return &text;
}

engine::Image* image(GameObject* o, const char* sprite, Color color) {
    auto& img = o->add_component<engine::Image>();
    img.sprite = sprite;
    img.color = color;
    return &img;
}

} // namespace

void AdLayer::singleton_awake() {
    GameObject& layer = game_object();
    layer.rect().size = {1080.0F, 1920.0F};
    layer.add_component<engine::Canvas>().sort_order = sort_order;
    build_banner();
    build_full_screen();
}

void AdLayer::build_full_screen() {
    full_ = node(&game_object(), "ad_full", {0.0F, 0.0F}, {1080.0F, 1920.0F});
    full_background_ = image(full_, "panel", ink);
    full_->add_component<engine::InputBlocker>();
    video_node_ = node(full_, "ad_video", {0.0F, 420.0F}, {900.0F, 700.0F});
    const char* sprites[] = {"ring", "cross"};
    for (int i = 0; i < shape_count; ++i) {
        GameObject* shape = node(video_node_, "ad_shape", {0.0F, 0.0F}, {180.0F, 180.0F});
        // Even shapes are rings and odd ones crosses. They are only decoration, so they are kept
        // from being press targets.
        image(shape, sprites[i % 2], white)->raycast_target = false;
        shapes_.push_back(shape);
    }
    GameObject* tag = node(full_, "ad_tag", {-390.0F, 880.0F}, {220.0F, 70.0F});
    image(tag, "button", {1.0F, 0.85F, 0.25F, 1.0F});
    label(tag, "label", {0.0F, 0.0F}, {200.0F, 70.0F}, 40.0F)->color = ink;
    tag->find_child("label")->get_component<engine::Text>()->text = services::translate("AD");
    title_text_ = label(full_, "ad_title", {0.0F, -60.0F}, {1000.0F, 130.0F}, 76.0F);
    body_text_ = label(full_, "ad_body", {0.0F, -190.0F}, {1000.0F, 90.0F}, 44.0F);
    GameObject* action = node(full_, "ad_action_bt", {0.0F, -420.0F}, {600.0F, 160.0F});
    action_background_ = image(action, "button", white);
    // The listener is added once and reads url_ and events_ at the moment of the press, so it
    // serves whichever advertisement is on the screen then.
    action->add_component<engine::Button>().add_listener([this] { follow(url_, events_.clicked); });
    action_text_ = label(action, "label", {0.0F, 0.0F}, {600.0F, 160.0F}, 56.0F);
    GameObject* bar = node(full_, "ad_progress", {0.0F, -640.0F}, {900.0F, 24.0F});
    image(bar, "rect", {1.0F, 1.0F, 1.0F, 0.25F})->raycast_target = false;
    GameObject* fill = node(bar, "ad_progress_fill", {0.0F, 0.0F}, {900.0F, 24.0F});
    progress_ = image(fill, "rect", white);
    progress_->raycast_target = false;
    countdown_ = label(full_, "ad_countdown", {0.0F, -720.0F}, {900.0F, 80.0F}, 44.0F);
    close_ = node(full_, "ad_close_bt", {430.0F, 870.0F}, {150.0F, 150.0F});
    image(close_, "button", white);
    close_->add_component<engine::Button>().add_listener([this] { close_full_screen(); });
    label(close_, "label", {0.0F, 0.0F}, {150.0F, 150.0F}, 64.0F)->color = ink;
    // A mark, not a letter: the same in every language.
    close_->find_child("label")->get_component<engine::Text>()->text = "\u00D7";
    // The close button is the advertisement's way back, so the back key reaches it too.
    close_->set_tag(engine::Input::back_tag);
    full_->set_active(false);
}

void AdLayer::build_banner() {
    // Positions are measured from the centre of the 1920-high layer, whose bottom edge is at -960.
    // With a height of 86 the strip's centre is at -917 and its top at -874.
    const float y = -960.0F + banner_height / 2.0F;
    banner_ = node(&game_object(), "ad_banner", {0.0F, y}, {1080.0F, banner_height});
    banner_background_ = image(banner_, "panel", ink);
    banner_->add_component<engine::Button>().add_listener(
        [this] { follow(banner_url_, banner_clicked_); });
    GameObject* tag = node(banner_, "ad_banner_tag", {-445.0F, 0.0F}, {160.0F, 52.0F});
    image(tag, "button", {1.0F, 0.85F, 0.25F, 1.0F})->raycast_target = false;
    label(tag, "label", {0.0F, 0.0F}, {150.0F, 52.0F}, 32.0F)->color = ink;
    tag->find_child("label")->get_component<engine::Text>()->text = services::translate("AD");
    banner_text_ = label(banner_, "ad_banner_title", {85.0F, 0.0F}, {850.0F, 70.0F}, 40.0F);
    banner_->set_active(false);
}

void AdLayer::show_full_screen(const services::AdCreative& ad,
                               services::AdScreen::FullScreenEvents events) {
    if (full_screen_showing()) {
        // One advertisement at a time: the one on the screen ends unfinished.
        close_full_screen();
    }
    // Stored only after the earlier advertisement has been closed above, so that one's closed
    // callback still belongs to it.
    events_ = std::move(events);
    video_ = ad.format == "rewarded";
    // A video lasts at least one second, even if the creative gives 0 or less. The 0 of an
    // interstitial makes animate treat it as already finished.
    seconds_ = video_ ? std::max(1.0, ad.seconds) : 0.0;
    // The started callback is left to the first update, so it does not run inside this call.
    started_ = false;
    elapsed_ = 0.0;
    shown_at_ = engine::Time::unscaled_time();
    title_ = ad.title;
    url_ = ad.url;
    const Color background = colour_of(ad.colour, ink);
    const Color accent = colour_of(ad.accent, white);
    full_background_->color = background;
    title_text_->text = ad.title;
    title_text_->color = text_on(background);
    body_text_->text = ad.body;
    body_text_->color = text_on(background);
    action_background_->color = accent;
    action_text_->text = ad.action.empty() ? services::translate("OPEN") : ad.action;
    action_text_->color = text_on(accent);
    countdown_->color = text_on(background);
    // The language may have changed since the layer was made.
    full_->find("ad_tag/label")->get_component<engine::Text>()->text = services::translate("AD");
    for (GameObject* shape : shapes_) {
        shape->get_component<engine::Image>()->color = accent;
    }
    // The moving shapes are drawn for interstitials too; only the bar and the countdown belong to
    // videos.
    video_node_->set_active(true);
    // progress_ is the image of the fill, so its parent is the whole bar; switching that off hides
    // both.
    progress_->game_object().parent()->set_active(video_);
    countdown_->game_object().set_active(video_);
    // The layer is reused, so the button may still be active from the last advertisement; update
    // brings it back after the delay.
    close_->set_active(false);
    full_->set_active(true);
    // Puts the shapes, bar and countdown in their starting state before the first update, so
    // nothing is left over from the last advertisement.
    animate(0.0);
    engine::Log::info(std::string(video_ ? "Rewarded video" : "Interstitial") +
                      " on screen: " + ad.title);
}

void AdLayer::show_banner(const services::AdCreative& ad, std::function<void()> clicked) {
    // A second call without hide_banner simply replaces the creative and its callback; there is
    // one strip.
    banner_clicked_ = std::move(clicked);
    banner_title_ = ad.title;
    banner_url_ = ad.url;
    const Color background = colour_of(ad.colour, ink);
    banner_background_->color = background;
    banner_text_->text = ad.title;
    banner_text_->color = text_on(background);
    banner_->find("ad_banner_tag/label")->get_component<engine::Text>()->text =
        services::translate("AD");
    banner_->set_active(true);
}

void AdLayer::hide_banner() {
    banner_->set_active(false);
    // Dropping the callback also releases whatever it captured.
    banner_clicked_ = nullptr;
    banner_title_.clear();
}

bool AdLayer::full_screen_showing() const {
    // full_ is null until the layer has been built, which counts as not showing.
    return full_ && full_->active_self();
}

bool AdLayer::banner_showing() const {
    return banner_ && banner_->active_self();
}

bool AdLayer::close_available() const {
    return full_screen_showing() && close_->active_self();
}

double AdLayer::remaining_seconds() const {
    // A 5 s video at 2 s has 3 s left, less the slack. The slack makes a video within a
    // microsecond of its end report 0, in step with the test in close_full_screen.
    return video_showing() ? std::max(0.0, seconds_ - elapsed_ - time_slack) : 0.0;
}

void AdLayer::close_full_screen() {
    if (!full_screen_showing()) {
        return;
    }
    // elapsed_ is the value of the last update, not of the press itself. A 5 s video at 4.9999995
    // s counts as completed; an interstitial never does.
    const bool completed = video_ && elapsed_ + time_slack >= seconds_;
    full_->set_active(false);
    // The cover is hidden and the callbacks are moved out before closed runs. The callback can
    // therefore show another advertisement at once without its new events being cleared, and a
    // second close finds nothing to do.
    auto events = std::move(events_);
    events_ = {};
    engine::Log::info(
        std::string(video_ ? "Rewarded video" : "Interstitial") + " closed" +
        (video_ ? (completed ? " after playing to its end" : " before its end") : ""));
    if (events.closed) {
        events.closed(completed);
    }
}

void AdLayer::follow(const std::string& url, const std::function<void()>& clicked) {
    // An advertisement without an address still reports its click. Nothing here closes the
    // advertisement; the cover or strip stays up.
    if (!url.empty()) {
        engine::Application::open_url(url);
    }
    if (clicked) {
        clicked();
    }
}

void AdLayer::update() {
    if (!full_screen_showing()) {
        return;
    }
    if (!started_ && video_) {
        // Set before the call, so started is reported once for each video.
        started_ = true;
        if (events_.started) {
            events_.started();
        }
    }
    // Taken from the start time rather than summed frame by frame, so a long frame does not put it
    // out.
    elapsed_ = engine::Time::unscaled_time() - shown_at_;
    // A video can be closed after 1 s, usually before its end and then without the reward; an
    // interstitial after 2 s.
    const double close_at = video_ ? video_skip_delay : interstitial_close_delay;
    if (elapsed_ + time_slack >= close_at && !close_->active_self()) {
        close_->set_active(true);
    }
    animate(elapsed_);
}

// Drawn motion: circles and crosses orbiting and, for a video, a bar filling and the time left
// until the reward.
void AdLayer::animate(double t) {
    const double pi = std::numbers::pi;
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        // The six shapes sit 60 degrees apart and circle together, while each radius swings
        // between 160 and 280 at its own offset. At t = 0 shape 1 has a radius of about 270 and
        // stands near (135, 187); the factor 0.8 flattens the orbit.
        const double phase = t * 1.6 + 2.0 * pi * static_cast<double>(i) / shapes_.size();
        const double radius = 220.0 + 60.0 * std::sin(t * 2.2 + static_cast<double>(i));
        auto& rect = shapes_[i]->rect();
        rect.position = {static_cast<float>(radius * std::cos(phase)),
                         static_cast<float>(radius * 0.8 * std::sin(phase))};
        // Neighbours spin in opposite directions.
        rect.rotation = static_cast<float>(t * 90.0 * (i % 2 == 0 ? 1.0 : -1.0));
    }
    // The test also keeps an interstitial, with seconds_ at 0, from dividing by zero.
    const double done = seconds_ > 0.0 ? std::clamp(t / seconds_, 0.0, 1.0) : 1.0;
    progress_->fill_amount = static_cast<float>(done);
    // Rounded up, so 4.2 s left reads 5 and 0 appears only at the end. The slack keeps 3.0000001 s
    // from reading 4.
    const int left = static_cast<int>(std::ceil(std::max(0.0, seconds_ - t - time_slack)));
    // An interstitial comes here too, but its countdown is hidden.
    if (left == 0) {
        countdown_->text = services::translate("REWARD EARNED");
        return;
    }
    std::string text = services::translate("REWARD IN @ s");
    // The translation decides where the number stands; one without the mark is shown as it is.
    if (const auto at = text.find('@'); at != std::string::npos) {
        text.replace(at, 1, std::to_string(left));
    }
    countdown_->text = text;
}

} // namespace ads

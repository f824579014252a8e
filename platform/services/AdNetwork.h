#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace services {

// What an ad request tells the advertising network about the audience and the test setup.
struct AdRequest {
    std::string gender;   // "male", "female" or "" (unknown)
    std::string birthday; // ISO date, or "" (unknown)
    bool child_directed = false;
    std::map<std::string, std::string> extras;
    std::vector<std::string> test_devices;
    std::vector<std::string> keywords;
};

// One full-screen advertisement of an ad unit. Its events arrive on the game's main thread.
class InterstitialAd {
public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failed_to_load;
        std::function<void()> opened;
        std::function<void()> closed;
        std::function<void()> left_application; // the player followed the advertisement
    };

    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    // Shows the loaded advertisement; does nothing when none is loaded.
    virtual void show() = 0;

    Handlers handlers;
};

// What a rewarded video gives once it has played to its end.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

// The network's one rewarded-video player. A video is loaded for an ad unit, shown once, and
// rewards only when it has played to its end; closing it earlier gives nothing.
class RewardedVideoAd {
public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failed_to_load;
        std::function<void()> opened;
        std::function<void()> started;
        std::function<void(const AdReward& reward)> rewarded;
        std::function<void()> closed;
        std::function<void()> left_application;
    };

    virtual ~RewardedVideoAd() = default;
    virtual void load(const AdRequest& request, const std::string& ad_unit) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
    // What the network recorded the last reward by, for the game's server to honour it (the
    // house network's serve id); empty when the network gives none.
    virtual std::string last_reward_receipt() const { return {}; }

    Handlers handlers;
};

// A strip at the bottom of the screen, shown from the moment it has loaded until it is
// destroyed.
class BannerAd {
public:
    struct Handlers {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failed_to_load;
        std::function<void()> opened;
        std::function<void()> closed;
        std::function<void()> left_application;
    };

    virtual ~BannerAd() = default;
    virtual void load(const AdRequest& request) = 0;

    Handlers handlers;
};

// What a served advertisement shows: texts and colours ("#RRGGBB") of the network's own
// inventory, and for a video its length and reward.
struct AdCreative {
    std::string format; // "interstitial", "banner" or "rewarded"
    std::string title;
    std::string body;
    std::string action;
    std::string colour;
    std::string accent;
    std::string url;
    double seconds = 0.0;
    AdReward reward;
};

// Where the network puts its advertisements: the game's screen. The network decides what is
// shown and records it; the screen draws it and reports what the player did.
class AdScreen {
public:
    struct FullScreenEvents {
        std::function<void()> started; // a video began to play
        std::function<void()> clicked; // the player followed the advertisement
        // The player closed it; `completed` when a video had played to its end.
        std::function<void(bool completed)> closed;
    };

    virtual ~AdScreen() = default;
    // Covers the screen with an interstitial or a rewarded video.
    virtual void show_full_screen(const AdCreative& ad, FullScreenEvents events) = 0;
    virtual void show_banner(const AdCreative& ad, std::function<void()> clicked) = 0;
    virtual void hide_banner() = 0;
};

// The advertising network: makes the advertisements of its ad units.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialize() = 0;
    virtual std::unique_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit) = 0;
    virtual std::unique_ptr<BannerAd> create_banner(const std::string& ad_unit) = 0;
    virtual RewardedVideoAd& rewarded_video() = 0;
};

} // namespace services

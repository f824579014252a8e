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

// The advertising network: makes the advertisements of its ad units.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialize() = 0;
    virtual std::unique_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit) = 0;
};

} // namespace services

/*
 * Stands in for the advertising SDK and lets a test decide when, and how, each load is answered. A
 * load only marks an ad as pending; answer or fill_all settles it and runs the handlers
 * synchronously, inside the test's own call. Counters are kept per unit in the network, not in the
 * ad, so they outlast the ad. Ads and banners hold a reference to the network, which therefore has
 * to outlive them.
 */
#pragma once

#include "platform/services/AdNetwork.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ads::testing {

// An advertising network under the test's control: loads stay pending until the test fills
// or fails them, as a real network answers later.
class FakeAdNetwork : public services::AdNetwork {
public:
    class Ad : public services::InterstitialAd {
    public:
        Ad(std::string unit, FakeAdNetwork& network) : unit_(std::move(unit)), network_(network) {}
        // Takes the ad off the network's list, which holds plain pointers and does not own the
        // ads.
        ~Ad() override { std::erase(network_.live_, this); }
        void load(const services::AdRequest& request) override {
            network_.loads[unit_] += 1;
            network_.last_request = request;
            // A load on an ad that is already loaded is counted but does not become pending, so
            // the loaded ad stays as it is.
            pending_ = !loaded_;
        }
        bool is_loaded() const override { return loaded_; }
        void show() override {
            if (!loaded_) {
                return;
            }
            // The ad is spent before the handler runs, so a handler that loads again at once gets
            // a new pending load.
            loaded_ = false;
            network_.shows[unit_] += 1;
            if (handlers.opened) {
                handlers.opened();
            }
        }
        void answer(bool fill) {
            // Each load is answered at most once; filling again without a new request runs no
            // handler.
            if (!pending_) {
                return;
            }
            pending_ = false;
            loaded_ = fill;
            if (fill && handlers.loaded) {
                handlers.loaded();
            } else if (!fill && handlers.failed_to_load) {
                handlers.failed_to_load("No fill");
            }
        }
        const std::string& unit() const { return unit_; }

    private:
        std::string unit_;
        FakeAdNetwork& network_;
        bool loaded_ = false;
        bool pending_ = false;
    };

    // The one video player: a load waits for answer(); show() opens and starts it, and the
    // test ends it with finish().
    class Video : public services::RewardedVideoAd {
    public:
        void load(const services::AdRequest& request, const std::string& unit) override {
            ++loads;
            last_unit = unit;
            last_request = request;
            pending = true;
        }
        bool is_loaded() const override { return loaded; }
        void show() override {
            if (!loaded) {
                return;
            }
            loaded = false;
            ++shows;
            // Called without a check, unlike in Ad: the handlers have to be set before a loaded
            // video is shown.
            handlers.opened();
            handlers.started();
        }
        // Does not look at pending, so it can change the state and run a handler even if no load
        // was asked for.
        void answer(bool fill) {
            pending = false;
            loaded = fill;
            fill ? handlers.loaded() : handlers.failed_to_load("No fill");
        }
        void finish(bool played_to_end) {
            if (played_to_end) {
                // The reward comes before the close, as the close may already start the next load.
                handlers.rewarded({"undo", 1.0});
            }
            handlers.closed();
        }
        int loads = 0;
        int shows = 0;
        bool pending = false;
        bool loaded = false;
        std::string last_unit;
        services::AdRequest last_request;
    };

    class Banner : public services::BannerAd {
    public:
        explicit Banner(FakeAdNetwork& network) : network_(network) { ++network_.banners_live; }
        ~Banner() override { --network_.banners_live; }
        void load(const services::AdRequest&) override { ++network_.banner_loads; }

    private:
        FakeAdNetwork& network_;
    };

    void initialize() override { ++initialized; }
    std::unique_ptr<services::BannerAd> create_banner(const std::string& unit) override {
        banner_unit = unit;
        return std::make_unique<Banner>(*this);
    }
    services::RewardedVideoAd& rewarded_video() override { return video; }
    std::unique_ptr<services::InterstitialAd>
    create_interstitial(const std::string& unit) override {
        auto ad = std::make_unique<Ad>(unit, *this);
        live_.push_back(ad.get());
        return ad;
    }
    // Answers every pending load.
    void fill_all(bool fill = true) {
        // Works on a copy, since a handler may create an ad and so grow live_. An ad added that
        // way waits for the next call.
        for (Ad* ad : std::vector<Ad*>(live_)) {
            ad->answer(fill);
        }
    }
    // Gives the first live ad of the unit, or null while none exists.
    Ad* ad_of(const std::string& unit) {
        for (Ad* ad : live_) {
            if (ad->unit() == unit) {
                return ad;
            }
        }
        return nullptr;
    }

    int initialized = 0;
    Video video;
    int banners_live = 0;
    int banner_loads = 0;
    std::string banner_unit;
    std::map<std::string, int> loads;
    std::map<std::string, int> shows;
    services::AdRequest last_request;

private:
    std::vector<Ad*> live_;
};

} // namespace ads::testing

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
        ~Ad() override { std::erase(network_.live_, this); }
        void load(const services::AdRequest& request) override {
            network_.loads[unit_] += 1;
            network_.last_request = request;
            pending_ = !loaded_;
        }
        bool is_loaded() const override { return loaded_; }
        void show() override {
            if (!loaded_) {
                return;
            }
            loaded_ = false;
            network_.shows[unit_] += 1;
            if (handlers.opened) {
                handlers.opened();
            }
        }
        void answer(bool fill) {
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

    void initialize() override { ++initialized; }
    std::unique_ptr<services::InterstitialAd>
    create_interstitial(const std::string& unit) override {
        auto ad = std::make_unique<Ad>(unit, *this);
        live_.push_back(ad.get());
        return ad;
    }
    // Answers every pending load.
    void fill_all(bool fill = true) {
        for (Ad* ad : std::vector<Ad*>(live_)) {
            ad->answer(fill);
        }
    }
    Ad* ad_of(const std::string& unit) {
        for (Ad* ad : live_) {
            if (ad->unit() == unit) {
                return ad;
            }
        }
        return nullptr;
    }

    int initialized = 0;
    std::map<std::string, int> loads;
    std::map<std::string, int> shows;
    services::AdRequest last_request;

private:
    std::vector<Ad*> live_;
};

} // namespace ads::testing

#include "online/MPLivesKeeper.h"

#include "online/PrefsLivesStore.h"
#include "platform/engine/Engine.h"

namespace online {

// The countdown kept with the time it was kept at. A resume takes off the time since
// "ExitGameTime"; were that only the last pause, a counter kept later (each second, or when
// the panel closed) would lose all the time between that pause and its keeping, and a
// countdown started long after a pause would refill at once.
class MPLivesKeeper::StampedStore final : public PrefsLivesStore {
public:
    using PrefsLivesStore::PrefsLivesStore;
    void set_counter(float seconds) override {
        PrefsLivesStore::set_counter(seconds);
        set_exit_time(MPLivesManager::FormatExitTime(MPLivesManager::Clock::now()));
    }
};

void MPLivesKeeper::singleton_awake() {
    store_ = std::make_unique<StampedStore>(engine::Engine::current().prefs());
    lives_ = std::make_unique<MPLivesManager>(*store_);
    lives_->OnAppStart();
}

MPLivesManager& MPLivesKeeper::lives() {
    return *Instance()->lives_;
}

void MPLivesKeeper::on_application_pause(bool paused) {
    if (paused && is_instance()) {
        keep_and_announce();
    }
}

// Quitting is the last pause: the countdown goes on while the game is closed, and the
// notification is what tells the player it has ended.
void MPLivesKeeper::on_application_quit() {
    if (is_instance() && !kept_on_quit_) {
        kept_on_quit_ = true;
        keep_and_announce();
    }
}

void MPLivesKeeper::keep_and_announce() {
    const auto now = MPLivesManager::Clock::now();
    if (auto after = lives_->OnApplicationPause(now)) {
        MPLivesManager::SetAndroidNotification(*after, now);
    }
}

} // namespace online

#include "online/MPLivesKeeper.h"

#include "platform/engine/Engine.h"

namespace online {

void MPLivesKeeper::singleton_awake() {
    store_ = std::make_unique<PrefsLivesStore>(engine::Engine::current().prefs());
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

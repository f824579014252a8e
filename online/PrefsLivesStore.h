#pragma once

#include "online/LivesStore.h"
#include "platform/engine/PreferenceStore.h"

namespace online {

// The lives countdown kept in the game's preference store, which writes it atomically at the
// end of the frame, so a counter survives a restart or a crash between two frames.
class PrefsLivesStore : public LivesStore {
public:
    explicit PrefsLivesStore(engine::PreferenceStore& prefs) : prefs_(prefs) {}

    float counter() const override { return prefs_.get_float(CounterKey); }
    void set_counter(float seconds) override { prefs_.set_float(CounterKey, seconds); }
    std::string exit_time() const override { return prefs_.get_string(ExitTimeKey); }
    void set_exit_time(const std::string& text) override { prefs_.set_string(ExitTimeKey, text); }

private:
    engine::PreferenceStore& prefs_;
};

} // namespace online

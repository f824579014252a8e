#pragma once

#include "online/LivesStore.h"
#include "online/MPLivesManager.h"
#include "platform/engine/MonoSingleton.h"

#include <memory>

namespace online {

// Holds the lives countdown for the whole run, whichever scene is loaded: it logs the stored
// counter when the app starts and, when the app goes to the background or quits, keeps the
// counter and the time and schedules the refill notification. The lives panel drives the
// countdown it holds.
class MPLivesKeeper final : public engine::MonoSingleton<MPLivesKeeper> {
public:
    static const char* singleton_name() { return "MPLivesKeeper"; }

    // The countdown of this run (one keeper is created when there is none yet).
    static MPLivesManager& lives();

    void on_application_pause(bool paused) override;
    void on_application_quit() override;

protected:
    void singleton_awake() override;

private:
    void keep_and_announce();

    class StampedStore;
    std::unique_ptr<LivesStore> store_;
    std::unique_ptr<MPLivesManager> lives_;
    bool kept_on_quit_ = false;
};

} // namespace online

#pragma once

#include "player/MainGameParametrData.h"
#include "startup/BaseObject.h"

#include <vector>

namespace startup {

class LoadObject;

// The launch host in the start-up scene: it names the cloud database's top-level node after
// the build type and, once the player record is live, records the start-up in it and goes on
// to the scene "Main".
class MainDataLoader : public BaseObject {
public:
    MainDataLoader() = default;
    explicit MainDataLoader(const player::MainGameParametrData& parameters)
        : MainGameParametrData(parameters) {}

    player::MainGameParametrData MainGameParametrData;
    // Load steps run by LoadObjects; start-up itself does not run them.
    std::vector<LoadObject*> loadObjects;

    void on_enable() override;
    void on_disable() override;

    // The hand-over once the record is live.
    void GoToGame();
    // Runs every load step in order, then shows the maintenance or new-update popup when the
    // remote flags ask for it.
    void LoadObjects();

private:
    int player_created_token_ = 0;
};

} // namespace startup

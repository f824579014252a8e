#pragma once

#include "platform/engine/MonoSingleton.h"
#include "platform/engine/Prefab.h"
#include "player/MainGameParametrData.h"

namespace startup {

// The start-up scene's launcher: lives for the whole run and, when enabled, makes the launch
// host (MainDataLoader) from its template in the start-up scene.
class QuorvelLauncher : public engine::MonoSingleton<QuorvelLauncher> {
public:
    static const char* singleton_name() { return "QuorvelLauncher"; }

    player::MainGameParametrData MainGameParametrData;
    engine::Prefab MainDataLoader;

    void on_enable() override;
    // Removes the launcher (before the game goes back to its first scene on sign-out).
    void DestroyIt();
};

} // namespace startup

#pragma once

#include "platform/engine/Result.h"

#include <string>

namespace player {

// Which cloud database node the build's player data lives under.
enum class BuildType { Debug = 0, OpenBeta = 1, Production = 2 };
const char* build_type_name(BuildType type);

// The build parameters: a data asset made with the build and loaded by name at run time
// ("MainGameData").
struct MainGameParametrData {
    player::BuildType BuildType = player::BuildType::Debug;
    bool isUsingLocalSave = true;
    bool isLocalSaveEncrypt = true;
    // Present in the asset; nothing reads them.
    bool useFacebookLogIn = false;
    bool FacebookAutoInitialize = false;

    // The data assets of the build, by name. The build's own entry is made by
    // register_build_asset(); tests may put or remove entries of their own.
    static void put_asset(const std::string& name, const MainGameParametrData& data);
    static void remove_asset(const std::string& name);
    static engine::Result<MainGameParametrData> load(const std::string& name);

    // Enters this build's parameters (from the configure settings) as "MainGameData".
    static void register_build_asset();
};

} // namespace player

/*
 * Keeps named settings in an in-memory table, with this build's entry filled from compile-time
 * macros; register_build_asset, or a put_asset of the same name, must run before
 * load("MainGameData") can succeed.
 */
#include "player/MainGameParametrData.h"

#include <map>

namespace player {

namespace {

std::map<std::string, MainGameParametrData>& assets() {
    static std::map<std::string, MainGameParametrData> all;
    return all;
}

} // namespace

const char* build_type_name(BuildType type) {
    switch (type) {
    case BuildType::Debug:
        return "Debug";
    case BuildType::OpenBeta:
        return "OpenBeta";
    case BuildType::Production:
        return "Production";
    }
    // Reached only by a value outside the enumerators, which a cast from a number can produce.
    return "Debug";
}

void MainGameParametrData::put_asset(const std::string& name, const MainGameParametrData& data) {
    assets()[name] = data;
}

void MainGameParametrData::remove_asset(const std::string& name) {
    assets().erase(name);
}

engine::Result<MainGameParametrData> MainGameParametrData::load(const std::string& name) {
    auto it = assets().find(name);
    if (it == assets().end()) {
        return engine::Error{"no resource entry \"" + name + "\""};
    }
    // The caller gets a copy, so changing it does not alter the stored entry.
    return it->second;
}

void MainGameParametrData::register_build_asset() {
    MainGameParametrData data;
    // The qualified name is needed because the member BuildType hides the type of the same name
    // here.
    data.BuildType = static_cast<player::BuildType>(QUORVEL_BUILD_TYPE);
    data.isUsingLocalSave = QUORVEL_LOCAL_SAVE != 0;
    data.isLocalSaveEncrypt = QUORVEL_LOCAL_SAVE_ENCRYPT != 0;
    put_asset("MainGameData", data);
}

} // namespace player

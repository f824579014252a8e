#pragma once

#include <filesystem>

namespace app {

// The per-user data folder: $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel.
std::filesystem::path default_data_folder();

} // namespace app

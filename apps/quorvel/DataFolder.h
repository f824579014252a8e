#pragma once

#include <filesystem>
#include <string>

namespace app {

// The per-user data folder: $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel.
std::filesystem::path default_data_folder();

// Why the game cannot keep anything in a data folder (made when missing), or an empty text when
// it can.
std::string data_folder_problem(const std::filesystem::path& folder);

} // namespace app

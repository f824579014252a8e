#include "apps/quorvel/DataFolder.h"

#include <cstdlib>

namespace app {

std::filesystem::path default_data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "quorvel";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "quorvel";
    }
    return std::filesystem::temp_directory_path() / "quorvel";
}

} // namespace app

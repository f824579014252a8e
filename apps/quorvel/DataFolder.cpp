/*
 * Picks the per-user folder from the environment and tests by a trial write whether a folder can
 * keep files.
 */
#include "apps/quorvel/DataFolder.h"

#include "platform/engine/AtomicFile.h"

#include <cstdlib>

namespace app {

std::filesystem::path default_data_folder() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "quorvel";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "quorvel";
    }
    return std::filesystem::temp_directory_path() / "quorvel";
}

std::string data_folder_problem(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return ec.message();
    }
    // Writing is what matters (a folder can exist and still refuse files).
    const auto probe = folder / ".write-check";
    if (auto written = engine::write_file_atomically(probe, "ok\n"); !written) {
        return written.error();
    }
    // A failed removal is ignored: the write has already proved the folder usable, and the next
    // check writes to the same name.
    std::filesystem::remove(probe, ec);
    return {};
}

} // namespace app

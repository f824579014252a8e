/*
 * Holds the built-in remote values as JSON text and seeds a missing configuration file with them,
 * returning filesystem failures as errors.
 */
#include "server/config/DefaultRemoteConfig.h"

#include "platform/engine/AtomicFile.h"

#include <system_error>

namespace server {

// Numbers and booleans are written as JSON strings too.
const char* const default_remote_config = R"({
  "ai_mistake_percent": "50",
  "ai_adapted_to_the_player": "false",
  "ai_random_moves": "false",
  "very_easy_levels": "5",
  "Interstitial_play_again": "always",
  "interstital_back_request_time": "20",
  "interstitial_main_request_every_x_seconds": "30",
  "rate_us_menu": "false",
  "event_skin_unlocking": "0",
  "multiplayer_enable": "true",
  "multiplayerStartLives": "5",
  "isMaintenance": "false",
  "isNewUpdate": "false",
  "isAnonLogInActive": "true",
  "isEmailLogInActive": "true"
}
)";

engine::Result<bool> ship_default_remote_config(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        return false;
    }
    // exists() also answers false when the lookup itself fails; a file that is merely missing
    // leaves ec clear.
    if (ec) {
        return engine::Error{ec.message()};
    }
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        // create_directories also returns false for a folder already there, so only ec tells a
        // failure.
        if (ec) {
            return engine::Error{ec.message()};
        }
    }
    if (auto written = engine::write_file_atomically(file, default_remote_config); !written) {
        return engine::Error{written.error()};
    }
    return true;
}

} // namespace server

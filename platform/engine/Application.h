#pragma once

#include <filesystem>
#include <string>

namespace engine {

// What the running application knows of itself and its platform.
class Application {
public:
    static const std::filesystem::path& persistent_data_path();
    static const std::string& version();
    static int target_frame_rate();
    static void set_target_frame_rate(int fps);
    static bool is_focused();
    // Asks the application to quit; the backend dispatches on_application_quit and stops.
    static void quit();
    static bool quit_requested();
    static void open_url(const std::string& url);
    // Puts text on the clipboard (the system's, in the window) for the player to paste.
    static void set_clipboard_text(const std::string& text);
    // The text the game last put on the clipboard.
    static const std::string& clipboard_text();
    static std::string device_unique_identifier();
};

} // namespace engine

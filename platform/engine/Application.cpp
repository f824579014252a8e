/*
 * Forwards static calls to whichever engine is current, so the one thing stored here is the cache
 * of device ids. Engine::current() throws std::logic_error when no engine is running, and these
 * calls then throw too. The address opener and the clipboard writer are optional hooks: without an
 * opener the address is just logged, and without a writer the text stays in the engine.
 */
#include "platform/engine/Application.h"

#include "platform/engine/DeviceId.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <map>

namespace engine {

const std::filesystem::path& Application::persistent_data_path() {
    return Engine::current().options().data_dir;
}

const std::string& Application::version() {
    return Engine::current().options().version;
}

int Application::target_frame_rate() {
    return Engine::current().target_frame_rate();
}

void Application::set_target_frame_rate(int fps) {
    Engine::current().set_target_frame_rate(fps);
}

bool Application::is_focused() {
    return Engine::current().focused();
}

void Application::quit() {
    Engine::current().request_quit();
}

bool Application::quit_requested() {
    return Engine::current().quit_requested();
}

void Application::open_url(const std::string& url) {
    Engine& engine = Engine::current();
    if (engine.url_opener) {
        engine.url_opener(url);
    } else {
        Log::info("open url: " + url);
    }
}

void Application::set_clipboard_text(const std::string& text) {
    Engine& engine = Engine::current();
    engine.clipboard_text = text;
    if (engine.clipboard_writer) {
        engine.clipboard_writer(text);
    }
}

const std::string& Application::clipboard_text() {
    return Engine::current().clipboard_text;
}

// A random identifier made once per data folder, standing in for the phone's device id.
std::string Application::device_unique_identifier() {
    // One identifier per data folder, read once.
    static std::map<std::filesystem::path, std::string> known;
    const auto& dir = persistent_data_path();
    std::string& cached = known[dir];
    if (cached.empty()) {
        // An empty data folder passes an empty path, for which load_or_create makes an id without
        // storing it. The map entry under that empty path then keeps the id the same until the
        // process ends.
        cached = DeviceId::load_or_create(dir.empty() ? dir : dir / "device_id");
    }
    return cached;
}

} // namespace engine

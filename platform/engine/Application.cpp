#include "platform/engine/Application.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <fstream>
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

// A random identifier made once per data folder, standing in for the phone's device id.
std::string Application::device_unique_identifier() {
    // One identifier per data folder, read once.
    static std::map<std::filesystem::path, std::string> known;
    const auto& dir = persistent_data_path();
    std::string& cached = known[dir];
    if (!cached.empty()) {
        return cached;
    }
    auto file = dir / "device_id";
    if (!dir.empty()) {
        if (auto text = read_file(file); text && text->size() >= 16) {
            cached = text->substr(0, text->find('\n'));
            return cached;
        }
    }
    std::string id;
    static const char* hex = "0123456789abcdef";
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    for (int i = 0; i < 16; ++i) {
        unsigned char b = 0;
        urandom.read(reinterpret_cast<char*>(&b), 1);
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    if (!dir.empty()) {
        if (auto written = write_file_atomically(file, id + "\n"); !written) {
            Log::warning("device id not stored: " + written.error());
        }
    }
    cached = id;
    return cached;
}

} // namespace engine

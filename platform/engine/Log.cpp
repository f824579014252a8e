#include "platform/engine/Log.h"

#include "platform/engine/Engine.h"
#include "platform/engine/PrintableText.h"

#include <algorithm>
#include <iostream>

namespace engine {

int LogHub::add_sink(Sink sink) {
    sinks_.emplace_back(next_id_, std::move(sink));
    // Ids only count up, so removing an old id again cannot hit a newer sink.
    return next_id_++;
}

void LogHub::remove_sink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

// Lines carry text from elsewhere (players' names from the network): escaped, so none can move
// a terminal's cursor. Line breaks stay (the game writes a few lines of several); names cannot
// hold one, for the server and the relay refuse control characters in them.
void LogHub::write(LogLevel level, std::string_view text) {
    std::string line = printable(text, true);
    if (sinks_.empty()) {
        const char* prefix = level == LogLevel::Warning ? "warning: "
                             : level == LogLevel::Error ? "error: "
                                                        : "";
        std::cerr << prefix << line << '\n';
        return;
    }
    auto sinks = sinks_; // a sink may remove itself while it runs
    for (auto& [id, sink] : sinks) {
        sink(level, line);
    }
}

namespace {
void write_current(LogLevel level, std::string_view text) {
    if (Engine* e = Engine::current_or_null()) {
        e->log().write(level, text);
    } else {
        std::cerr << printable(text, true) << '\n';
    }
}
} // namespace

void Log::info(std::string_view text) {
    write_current(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write_current(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write_current(LogLevel::Error, text);
}

} // namespace engine

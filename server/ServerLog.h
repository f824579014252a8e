#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace server {

enum class LogSeverity { Debug, Info, Warning, Error, Off };

// The server's structured log: one JSON object per line ({"ts", "level", "event", ...fields})
// on standard error, or to a sink set by an embedding program. Passwords, tokens and request
// bodies are never handed to it.
class ServerLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void set_level(LogSeverity level);
    static void set_sink(Sink sink);
    static void write(LogSeverity level, const std::string& event,
                      nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    static void info(const std::string& event, nlohmann::ordered_json fields = {}) {
        write(LogSeverity::Info, event, std::move(fields));
    }
    static void warning(const std::string& event, nlohmann::ordered_json fields = {}) {
        write(LogSeverity::Warning, event, std::move(fields));
    }
    static void error(const std::string& event, nlohmann::ordered_json fields = {}) {
        write(LogSeverity::Error, event, std::move(fields));
    }
};

} // namespace server

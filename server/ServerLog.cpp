/*
 * Filters events by a process-wide level and writes each as one JSON line to the sink or to
 * standard error, with one mutex guarding the level, the sink and the writing, so that lines from
 * different threads do not mix.
 */
#include "server/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <mutex>

namespace server {

namespace {

struct LogState {
    std::mutex mutex;
    LogSeverity level = LogSeverity::Info;
    ServerLog::Sink sink;
};

LogState& state() {
    static LogState instance;
    return instance;
}

const char* name(LogSeverity level) {
    switch (level) {
    case LogSeverity::Debug:
        return "debug";
    case LogSeverity::Info:
        return "info";
    case LogSeverity::Warning:
        return "warning";
    case LogSeverity::Error:
        return "error";
    case LogSeverity::Off:
        break;
    }
    return "off";
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", seconds, ms.count() % 1000);
}

} // namespace

void ServerLog::set_level(LogSeverity level) {
    std::lock_guard lock(state().mutex);
    state().level = level;
}

void ServerLog::set_sink(Sink sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

// The mutex is held while the sink runs, so a sink must not call back into ServerLog.
void ServerLog::write(LogSeverity level, const std::string& event, nlohmann::ordered_json fields) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Severities compare in declaration order, so a level of Off silences everything.
    if (level < s.level || level == LogSeverity::Off) {
        return;
    }
    nlohmann::ordered_json line = {{"ts", timestamp()}, {"level", name(level)}, {"event", event}};
    // The `{}` default of info() and its siblings is a null value, on which update() would throw.
    if (fields.is_object()) {
        line.update(fields);
    }
    // Invalid UTF-8 is replaced instead of throwing, so odd input cannot make logging fail.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.sink) {
        s.sink(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

} // namespace server

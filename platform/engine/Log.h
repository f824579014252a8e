#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The platform log. Lines go to every sink (the headless driver prints them; the window
// backend writes them to standard error). With no sink they go to standard error.
class LogHub {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    int add_sink(Sink sink);
    void remove_sink(int id);
    void write(LogLevel level, std::string_view text);

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int next_id_ = 1;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
};

} // namespace engine

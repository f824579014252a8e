/*
 * Turns analytics calls into single text lines on a stream that the printers hold by reference, so
 * it must outlive them. The prefixes "event:" and "event2:" tell the two services apart when both
 * printers share one stream. Lines end without a flush, which is left to the stream's owner.
 */
#include "platform/headless/ScriptAnalyticsPrinter.h"

namespace headless {

void ScriptAnalyticsPrinter::log_event(const std::string& name, const std::string& parameter,
                                       const services::EventValue& value) {
    out_ << "event: " << name;
    // An empty parameter name drops the value too. With name "win", parameter "level" and integer
    // 3 the line reads "event: win level=3".
    if (!parameter.empty()) {
        out_ << ' ' << parameter << '=';
        if (auto* s = std::get_if<std::string>(&value)) {
            out_ << *s;
        } else if (auto* i = std::get_if<std::int64_t>(&value)) {
            out_ << *i;
        }
    }
    out_ << '\n';
}

// The screen class is accepted but left out of the line.
void ScriptAnalyticsPrinter::set_current_screen(const std::string& screen, const std::string&) {
    out_ << "screen: " << screen << '\n';
}

void ScriptGameAnalyticsPrinter::design_event(const std::string& id) {
    out_ << "event2: design " << id << '\n';
}

void ScriptGameAnalyticsPrinter::progression_event(services::ProgressionStatus status,
                                                   const std::string& id) {
    out_ << "event2: progression " << services::to_string(status) << ' ' << id << '\n';
}

void ScriptGameAnalyticsPrinter::error_event(services::ErrorSeverity severity,
                                             const std::string& message) {
    out_ << "event2: error " << services::to_string(severity) << ' ' << message << '\n';
}

void ScriptGameAnalyticsPrinter::ad_event(services::AdAction action, services::AdType type,
                                          const std::string& network,
                                          const std::string& placement) {
    out_ << "event2: ad " << services::to_string(action) << ' ' << services::to_string(type) << ' '
         << network << ' ' << placement << '\n';
}

} // namespace headless

#include "platform/net/NetAnalytics.h"

namespace net {

using Json = nlohmann::ordered_json;

void NetAnalytics::log_event(const std::string& name, const std::string& parameter,
                             const services::EventValue& value) {
    Json event{{"service", "analytics"}, {"kind", "event"}, {"name", name}};
    if (!parameter.empty()) {
        event["parameter"] = parameter;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        event["value"] = *text;
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        event["value"] = *number;
    }
    send(std::move(event), true);
}

void NetAnalytics::set_current_screen(const std::string& screen, const std::string& screen_class) {
    send({{"service", "analytics"},
          {"kind", "screen"},
          {"name", screen},
          {"screen_class", screen_class}},
         true);
}

void NetAnalytics::design_event(const std::string& id) {
    send({{"service", "game_analytics"}, {"kind", "design"}, {"name", id}}, false);
}

void NetAnalytics::progression_event(services::ProgressionStatus status, const std::string& id) {
    send({{"service", "game_analytics"},
          {"kind", "progression"},
          {"name", id},
          {"status", services::to_string(status)}},
         false);
}

void NetAnalytics::error_event(services::ErrorSeverity severity, const std::string& message) {
    send({{"service", "game_analytics"},
          {"kind", "error"},
          {"name", message},
          {"severity", services::to_string(severity)}},
         false);
}

void NetAnalytics::ad_event(services::AdAction action, services::AdType type,
                            const std::string& network, const std::string& placement) {
    send({{"service", "game_analytics"},
          {"kind", "ad"},
          {"name", placement},
          {"action", services::to_string(action)},
          {"ad_type", services::to_string(type)},
          {"network", network}},
         false);
}

void NetAnalytics::send(Json event, bool first_service) {
    if (first_service && !collecting_) {
        return;
    }
    Json body{{"events", Json::array({std::move(event)})}};
    context_.http->request("POST", "/v1/analytics/events", body, token_ ? token_() : std::string{},
                           [failed = failed_](engine::Result<HttpReply> reply) {
                               if (!api_result(std::move(reply))) {
                                   ++*failed;
                               }
                           });
}

} // namespace net

#pragma once

#include "server/Clock.h"
#include "server/http/ApiCall.h"
#include "server/limits/WindowLimit.h"
#include "server/operator/OperatorGate.h"
#include "server/store/Database.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace server {

// The push-messaging channel. A signed-in game asks for an instance token (`register_instance`)
// and then collects the messages sent to it (`receive`), which it acknowledges by the id of the
// last one it has seen; an operator sends a message to one instance (`send`) with the operator
// token of the server's settings. The instance token is the only credential of `receive`, so
// the server keeps only its hash.
//
// Bounded: 5 instances per account or player (a new one drops the oldest), 100 waiting messages
// per instance (a new one drops the oldest), 20 messages per answer, a title of 256 bytes and a
// body of 4 KiB, and `receive` and `send` calls per network address as `per_address` allows.
class PushService {
public:
    static constexpr std::int64_t max_instances = 5;
    static constexpr std::int64_t max_waiting = 100;
    static constexpr std::int64_t max_answer = 20;
    static constexpr std::size_t max_title = 256;
    static constexpr std::size_t max_body = 4096;

    // Sends need the operator token, checked by the gate the dashboard shares.
    PushService(Database& db, Clock clock, WindowRule per_address, OperatorGate& gate)
        : db_(db), clock_(std::move(clock)), per_address_(per_address), gate_(gate) {}

    nlohmann::ordered_json register_instance(const ApiCall& call);
    nlohmann::ordered_json receive(const ApiCall& call);
    nlohmann::ordered_json send(const ApiCall& call);

private:
    Database& db_;
    Clock clock_;
    WindowLimit per_address_;
    OperatorGate& gate_;
};

} // namespace server

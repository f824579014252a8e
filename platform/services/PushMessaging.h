#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <functional>
#include <string>

namespace services {

// One message of the push-messaging service.
struct PushMessage {
    std::int64_t id = 0;
    std::string title;
    std::string body;
};

// The push-messaging service: the device's instance token (which names it to the senders) and
// the token-received and message-received events. Handlers run on the main thread.
class PushMessaging {
public:
    using TokenReceived = std::function<void(const std::string& token)>;
    using MessageReceived = std::function<void(const PushMessage& message)>;
    using TokenAnswer = std::function<void(engine::Result<std::string> token)>;

    virtual ~PushMessaging() = default;
    // Registers both handlers and returns the id that removes them. The first registration
    // starts the service (its token, then its messages).
    virtual int add_listener(TokenReceived on_token, MessageReceived on_message) = 0;
    virtual void remove_listener(int id) = 0;
    // Asks for the device's instance token; `done` runs once, on the main thread.
    virtual void get_token(TokenAnswer done) = 0;
};

} // namespace services

#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <string>

namespace server {

// What an operator sends to one instance of the game through a running server's push channel.
struct PushRequest {
    std::string server;         // http://HOST:PORT
    std::string operator_token; // the text of the server's operator token
    std::string instance_token; // the instance the message goes to
    std::string title, body;
};

// Sends it (`/v1/push/send`) and answers the message's id, or why the server refused it.
engine::Result<std::int64_t> send_push(const PushRequest& request);

} // namespace server

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cluster {

// One reply of Redis, copied out of the client library's own so it outlives the connection.
// An error reply never comes here: the client turns it into an engine::Error.
struct RedisReply {
    enum class Type { Nil, Integer, Text, Array };
    Type type = Type::Nil;
    std::int64_t integer = 0;
    std::string text; // a bulk string or a status ("OK")
    std::vector<RedisReply> elements;

    bool nil() const { return type == Type::Nil; }
};

} // namespace cluster

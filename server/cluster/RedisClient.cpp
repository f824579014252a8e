/*
 * Wraps one hiredis connection and turns its replies into RedisReply values or errors. command()
 * takes the mutex, opens the connection if context_ is null, and passes the arguments to send(),
 * which copies the reply before it frees it. A null context_ is the sign of a closed connection,
 * so each path that gives one up goes through close(). open(), send() and close() take no lock
 * themselves; connect() and command() hold it around them.
 */
#include "server/cluster/RedisClient.h"

#include <fmt/format.h>
#include <hiredis/hiredis.h>
#include <sys/time.h>

namespace cluster {

namespace {

// Splits into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
timeval as_timeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

// Recurses into arrays, and an error in an element makes the whole reply an error. Text is taken
// by length, so zero bytes inside it survive. Nil and reply types not listed here come out as Nil.
engine::Result<RedisReply> copy(const redisReply& reply) {
    RedisReply out;
    switch (reply.type) {
    case REDIS_REPLY_ERROR:
        return engine::Error{fmt::format("Redis refused: {}", std::string(reply.str, reply.len))};
    case REDIS_REPLY_INTEGER:
        out.type = RedisReply::Type::Integer;
        out.integer = reply.integer;
        return out;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
        out.type = RedisReply::Type::Text;
        out.text.assign(reply.str, reply.len);
        return out;
    case REDIS_REPLY_ARRAY:
        out.type = RedisReply::Type::Array;
        for (std::size_t i = 0; i < reply.elements; ++i) {
            auto element = copy(*reply.element[i]);
            if (!element) {
                return engine::Error{element.error()};
            }
            out.elements.push_back(std::move(element.value()));
        }
        return out;
    default:
        return out;
    }
}

} // namespace

RedisClient::RedisClient(RedisUrl url, std::chrono::milliseconds timeout)
    : url_(std::move(url)), timeout_(timeout) {}

RedisClient::~RedisClient() {
    close();
}

engine::Result<std::unique_ptr<RedisClient>>
RedisClient::connect(RedisUrl url, std::chrono::milliseconds timeout) {
    std::unique_ptr<RedisClient> client(new RedisClient(std::move(url), timeout));
    // Declared after the client, so on failure the lock is released before the client and its
    // mutex are destroyed.
    std::lock_guard lock(client->mutex_);
    if (auto opened = client->open(); !opened) {
        return engine::Error{opened.error()};
    }
    return client;
}

void RedisClient::close() {
    if (context_) {
        redisFree(context_);
        context_ = nullptr;
    }
}

engine::Result<void> RedisClient::open() {
    context_ = redisConnectWithTimeout(url_.host.c_str(), url_.port, as_timeval(timeout_));
    if (!context_ || context_->err) {
        // errstr lives inside the context, so it is copied before close() frees it.
        std::string why = context_ ? context_->errstr : "out of memory";
        close();
        return engine::Error{fmt::format("cannot reach Redis at {}: {}", url_.redacted(), why)};
    }
    // The connect timeout covers only the connection itself; this one bounds the later reads and
    // writes.
    redisSetTimeout(context_, as_timeval(timeout_));
    // A user without a password sends no AUTH. With both, the user goes first, as Redis expects.
    if (!url_.password.empty()) {
        std::vector<std::string> auth{"AUTH"};
        if (!url_.user.empty()) {
            auth.push_back(url_.user);
        }
        auth.push_back(url_.password);
        if (auto reply = send(auth); !reply) {
            close();
            return engine::Error{
                fmt::format("Redis at {} refused the credentials", url_.redacted())};
        }
    }
    // A new connection starts in database 0, so that one needs no SELECT.
    if (url_.db != 0) {
        if (auto reply = send({"SELECT", std::to_string(url_.db)}); !reply) {
            close();
            return engine::Error{reply.error()};
        }
    }
    return {};
}

engine::Result<RedisReply> RedisClient::send(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* raw = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // A null reply means the connection itself failed, and hiredis cannot use such a context
    // again. A command that Redis refuses does give a reply, which copy() turns into an error
    // while the connection stays open.
    if (!raw) {
        std::string why = context_->errstr;
        close();
        return engine::Error{fmt::format("Redis at {} lost: {}", url_.redacted(), why)};
    }
    auto reply = copy(*raw);
    freeReplyObject(raw);
    return reply;
}

// A command that meets a broken connection fails and is not repeated; the reopening falls to the
// next call.
engine::Result<RedisReply> RedisClient::command(const std::vector<std::string>& args) {
    std::lock_guard lock(mutex_);
    if (!context_) {
        if (auto opened = open(); !opened) {
            return engine::Error{opened.error()};
        }
    }
    return send(args);
}

} // namespace cluster

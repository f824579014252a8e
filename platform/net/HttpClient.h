#pragma once

#include "platform/engine/Result.h"
#include "platform/net/ServerAddress.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace net {

struct HttpReply {
    int status = 0;
    nlohmann::ordered_json body;
};

// An asynchronous JSON-over-HTTP client with its own network thread. Callbacks run on that
// thread; the service clients hand their results on to the game's main thread.
class HttpClient {
public:
    using Callback = std::function<void(engine::Result<HttpReply>)>;

    explicit HttpClient(ServerAddress address,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    // Stops the network thread; requests still in flight are dropped without callback.
    ~HttpClient();

    // `body` is sent as JSON unless it is null (then nothing is sent); `token` as a bearer token.
    void request(const std::string& method, const std::string& target,
                 const nlohmann::ordered_json& body, const std::string& token, Callback done);
    // Waits for the answer; never call it from a callback of this client.
    engine::Result<HttpReply> request_and_wait(const std::string& method, const std::string& target,
                                               const nlohmann::ordered_json& body = nullptr,
                                               const std::string& token = {});

    const ServerAddress& address() const { return address_; }
    // Requests sent whose callback has not finished yet (the script driver waits for them, so
    // that a scripted flow sees every answer at the same frame, however fast the machine).
    std::size_t in_flight() const { return in_flight_->load(); }
    boost::asio::io_context& io() { return io_; }

private:
    ServerAddress address_;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<std::atomic<std::size_t>> in_flight_ =
        std::make_shared<std::atomic<std::size_t>>(0);
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;
};

// The body of a 2xx reply, or the server's error message (or the transport's) as the error.
engine::Result<nlohmann::ordered_json> api_result(engine::Result<HttpReply> reply);

} // namespace net

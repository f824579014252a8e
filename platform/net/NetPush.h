#pragma once

#include "platform/net/ClientContext.h"
#include "platform/services/PushMessaging.h"

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace net {

// The backend server's push-messaging channel. The instance token is issued by the server to
// a signed-in client (`/v1/push/register`) and kept in the data folder ("push-instance.json",
// with the id of the last message received, so a restart does not deliver it twice). Once a
// listener is registered the client collects its messages (`/v1/push/receive`) every
// `poll_every`, at once again while a full answer suggests more are waiting; each is
// acknowledged by the next collection. The token is never written to the log.
class NetPush final : public services::PushMessaging {
public:
    using TokenSource = std::function<std::string()>;
    static constexpr const char* instance_file = "push-instance.json";

    struct Options {
        std::chrono::milliseconds poll_every = std::chrono::seconds(30);
    };

    NetPush(ClientContext context, TokenSource token, Options options);
    NetPush(ClientContext context, TokenSource token)
        : NetPush(std::move(context), std::move(token), Options{}) {}
    ~NetPush() override;
    NetPush(const NetPush&) = delete;
    NetPush& operator=(const NetPush&) = delete;

    int add_listener(TokenReceived on_token, MessageReceived on_message) override;
    void remove_listener(int id) override;
    void get_token(TokenAnswer done) override;

private:
    struct Listener {
        TokenReceived on_token;
        MessageReceived on_message;
    };
    // Touched on the main thread only; network callbacks hold it and the main-thread queue.
    struct State {
        NetPush* owner = nullptr;
        bool stopped = false;
        std::map<int, Listener> listeners;
        int next_id = 1;
        std::string instance;
        std::int64_t last_seen = 0;
        bool collecting = false;          // a collection in flight or waiting on the timer
        std::vector<TokenAnswer> waiting; // askers of the registration in flight
    };

    void load();
    void save() const;
    void start();
    void collect();
    void on_collected(engine::Result<HttpReply> reply);
    void collect_later(std::chrono::milliseconds delay);

    ClientContext context_;
    TokenSource token_;
    Options options_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<boost::asio::steady_timer> timer_;
};

} // namespace net

#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace rooms::test {

// A rooms node that answers each frame a client sends with the frames a test's script gives
// back, on 127.0.0.1 with a free port: for the client's side of what a relay of a cluster
// does (redirect, join with a ticket) without the cluster. It keeps every frame it got and
// can die, as a node does.
class ScriptedNode {
public:
    using Json = nlohmann::json;
    using Script = std::function<std::vector<Json>(const Json& frame)>;

    explicit ScriptedNode(Script script);
    ~ScriptedNode();
    ScriptedNode(const ScriptedNode&) = delete;
    ScriptedNode& operator=(const ScriptedNode&) = delete;

    unsigned short port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // What clients sent, in arrival order, with "op" "(closed)" for a normal closing handshake.
    std::vector<Json> received() const;
    std::vector<std::string> ops() const;
    int connections() const;

    // Stops listening and cuts every connection without a closing handshake.
    void kill();

    // The answer a relay gives to hello.
    static Json welcome();

private:
    struct Session;
    void accept();
    void serve(const std::shared_ptr<Session>& session);
    void write_next(const std::shared_ptr<Session>& session);
    void record(Json frame);

    Script script_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::vector<std::weak_ptr<Session>> sessions_; // io thread only
    std::thread thread_;

    mutable std::mutex mutex_;
    std::vector<Json> received_;
    int connections_ = 0;
};

} // namespace rooms::test

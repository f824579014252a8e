/*
 * Accepts TCP connections and starts an HttpSession for each one its address still has room for.
 * From listen on, the server runs as a chain: each accept ends by starting the next one, or by
 * arming the retry timer that will. One link is pending at a time, so the failure counters need no
 * lock. Sessions share ownership of the limits, handler maps and connection counter, and so can go
 * on after stop.
 */
#include "server/http/HttpServer.h"

#include "server/ServerLog.h"
#include "server/http/HttpSession.h"

#include <boost/asio/socket_base.hpp>
#include <boost/asio/strand.hpp>

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Shared keeps the router by reference, so the router must outlive the sessions as well as this
// server.
HttpServer::HttpServer(asio::io_context& io, const ApiRouter& router, HttpLimits limits)
    : io_(io), acceptor_(io), retry_(io),
      shared_(std::make_shared<Shared>(
          Shared{router,
                 limits,
                 {},
                 {},
                 std::make_shared<ConnectionCounter>(limits.max_connections_per_address)})) {}

HttpServer::~HttpServer() {
    stop();
}

// Each step runs only if the one before succeeded, so ec still holds the first failure when the
// message is built. On failure the acceptor is closed again, and port() then gives 0.
engine::Result<void> HttpServer::listen(const tcp::endpoint& endpoint) {
    boost::system::error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) {
        acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor_.bind(endpoint, ec);
    }
    if (!ec) {
        acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        return engine::Error{"cannot listen on " + endpoint.address().to_string() + ":" +
                             std::to_string(endpoint.port()) + ": " + ec.message()};
    }
    accept_next();
    return {};
}

// After listening on port 0 this gives the port the system picked.
unsigned short HttpServer::port() const {
    boost::system::error_code ec;
    auto endpoint = acceptor_.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpServer::set_upgrade_handler(std::string path, UpgradeHandler handler) {
    shared_->upgrades[std::move(path)] = std::move(handler);
}

void HttpServer::set_page_handler(std::string path, PageHandler handler) {
    shared_->pages[std::move(path)] = std::move(handler);
}

void HttpServer::stop() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
}

void HttpServer::accept_next() {
    // Each socket gets its own strand, so one session's handlers do not overlap even when several
    // threads run the io_context.
    acceptor_.async_accept(asio::make_strand(io_),
                           [this](boost::system::error_code ec, tcp::socket socket) {
                               on_accept(ec, std::move(socket));
                           });
}

void HttpServer::on_accept(boost::system::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor_.is_open()) {
        return;
    }
    if (ec) {
        back_off(ec);
        return;
    }
    failures_ = 0;
    boost::system::error_code ignored;
    auto peer = socket.remote_endpoint(ignored);
    // A peer that has already gone has no readable address; such connections share the "unknown"
    // count.
    auto ticket = ConnectionCounter::admit(shared_->connections,
                                           ignored ? "unknown" : peer.address().to_string());
    if (!ticket) {
        ServerLog::write(LogSeverity::Debug, "connection-refused",
                         {{"address", peer.address().to_string()}});
        socket.close(ignored);
        accept_next();
        return;
    }
    // Answers and relayed frames are small; waiting to fill a segment only adds latency.
    socket.set_option(tcp::no_delay(true), ignored);
    // A session that cannot be built gives its ticket back on unwinding, and accepting goes on.
    try {
        std::make_shared<HttpSession>(std::move(socket), shared_, std::move(*ticket))->start();
    } catch (const std::exception& e) {
        ServerLog::error("session-failed", {{"reason", e.what()}});
    }
    accept_next();
}

// An accept that fails (mostly for want of file descriptors) fails again at once if retried at
// once, so wait before the next one: 10 ms, doubling up to one second while it keeps failing.
// The log gets at most one line a second, counting the failures it left out.
void HttpServer::back_off(const boost::system::error_code& ec) {
    ++failures_;
    ++unlogged_failures_;
    auto now = std::chrono::steady_clock::now();
    if (now - last_failure_log_ >= std::chrono::seconds(1)) {
        ServerLog::warning("accept-failed",
                           {{"reason", ec.message()}, {"failures", unlogged_failures_}});
        unlogged_failures_ = 0;
        last_failure_log_ = now;
    }
    // Failures 1, 2 and 3 wait 10, 20 and 40 ms; the eighth gives 10 * 128 = 1280 ms, cut to 1000.
    // Holding the shift at 7 keeps a long run of failures from overflowing it.
    auto wait = std::chrono::milliseconds(10) * (1 << std::min(failures_ - 1, 7));
    retry_.expires_after(std::min<std::chrono::milliseconds>(wait, std::chrono::seconds(1)));
    retry_.async_wait([this](boost::system::error_code wait_ec) {
        // The wait may have finished just before stop() cancelled it, so the acceptor is checked
        // too.
        if (!wait_ec && acceptor_.is_open()) {
            accept_next();
        }
    });
}

} // namespace server

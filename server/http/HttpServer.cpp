#include "server/http/HttpServer.h"

#include "server/ServerLog.h"
#include "server/http/HttpSession.h"

#include <boost/asio/socket_base.hpp>
#include <boost/asio/strand.hpp>

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(asio::io_context& io, const ApiRouter& router, HttpLimits limits)
    : io_(io), acceptor_(io), shared_(std::make_shared<Shared>(Shared{router, limits, {}})) {}

HttpServer::~HttpServer() {
    stop();
}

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

unsigned short HttpServer::port() const {
    boost::system::error_code ec;
    auto endpoint = acceptor_.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpServer::set_upgrade_handler(std::string path, UpgradeHandler handler) {
    shared_->upgrades[std::move(path)] = std::move(handler);
}

void HttpServer::stop() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
}

void HttpServer::accept_next() {
    acceptor_.async_accept(
        asio::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor_.is_open()) {
                return;
            }
            if (ec) {
                ServerLog::warning("accept-failed", {{"reason", ec.message()}});
            } else {
                std::make_shared<HttpSession>(std::move(socket), shared_)->start();
            }
            accept_next();
        });
}

} // namespace server

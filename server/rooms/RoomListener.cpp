/*
 * Accepts TCP connections in a loop, reads one HTTP request from each and passes WebSocket
 * upgrades to the RoomServer. The work is done in State, which pending handlers keep alive through
 * shared pointers, so it can outlast the RoomListener. The destructor clears the server pointer
 * and then closes the acceptor, which ends the loop.
 */
#include "server/rooms/RoomListener.h"

#include "server/rooms/RoomServer.h"

#include <atomic>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

namespace rooms {

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;

struct RoomListener::State : std::enable_shared_from_this<RoomListener::State> {
    State(boost::asio::io_context& io_context, RoomServer& rooms, const tcp::endpoint& endpoint)
        : io(io_context), server(&rooms), acceptor(boost::asio::make_strand(io_context), endpoint) {
    }

    void accept_next() {
        // Each accepted socket gets a strand of its own, so the handlers of one connection do not
        // run at the same time even if several threads run the io_context.
        acceptor.async_accept(boost::asio::make_strand(io),
                              [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
                                  if (ec) {
                                      return; // closed
                                  }
                                  self->read_request(std::move(s));
                                  self->accept_next();
                              });
    }

    // One upgrade request per connection; anything else is answered 400 and closed.
    void read_request(tcp::socket socket) {
        struct Upgrade {
            beast::tcp_stream stream;
            beast::flat_buffer buffer;
            http::request<http::string_body> request;
        };
        // Stream, buffer and request must stay in place until the read completes, so they are on
        // the heap and the handler holds a reference to them.
        auto upgrade =
            std::make_shared<Upgrade>(Upgrade{beast::tcp_stream(std::move(socket)), {}, {}});
        // A client that connects and does not send its whole request within 10 seconds is dropped.
        upgrade->stream.expires_after(std::chrono::seconds(10));
        http::async_read(upgrade->stream, upgrade->buffer, upgrade->request,
                         [self = shared_from_this(), upgrade](beast::error_code ec, std::size_t) {
                             if (ec) {
                                 return;
                             }
                             if (!beast::websocket::is_upgrade(upgrade->request)) {
                                 self->reject(upgrade->stream);
                                 return;
                             }
                             // The deadline was meant for the request only; left in place, it
                             // would also apply to the stream after it is handed on.
                             upgrade->stream.expires_never();
                             // Null once the listener is being destroyed; the connection then
                             // closes when the last reference to `upgrade` goes.
                             if (RoomServer* rooms = self->server.load()) {
                                 rooms->accept(std::move(upgrade->stream),
                                               std::move(upgrade->request));
                             }
                         });
    }

    // Writes synchronously and ignores errors, since the connection ends here in any case. The 11
    // is HTTP version 1.1.
    static void reject(beast::tcp_stream& stream) {
        http::response<http::string_body> response{http::status::bad_request, 11};
        response.body() = "WebSocket upgrade expected\n";
        response.prepare_payload();
        beast::error_code ec;
        http::write(stream, response, ec);
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    }

    boost::asio::io_context& io;
    std::atomic<RoomServer*> server;
    tcp::acceptor acceptor;
};

// The port is read back from the bound acceptor, which gives the real number when port 0 was asked
// for. Accepting starts here and not in State's constructor, because shared_from_this() works only
// once a shared_ptr owns the State.
RoomListener::RoomListener(boost::asio::io_context& io, RoomServer& server,
                           const tcp::endpoint& endpoint)
    : state_(std::make_shared<State>(io, server, endpoint)),
      port_(state_->acceptor.local_endpoint().port()) {
    state_->accept_next();
}

RoomListener::~RoomListener() {
    state_->server = nullptr;
    // The close runs on the acceptor's own strand, so it does not overlap with an accept handler.
    // The captured pointer keeps the State alive until then.
    boost::asio::post(state_->acceptor.get_executor(), [state = state_] {
        beast::error_code ec;
        state->acceptor.close(ec);
    });
}

} // namespace rooms

#pragma once

#include "server/rooms/RoomServerOptions.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <string>
#include <vector>

namespace rooms {

class ClusterLobby;
class RoomDirectory;
class RoomRelay;

// The realtime rooms endpoint of the server. The HTTP layer hands it every connection whose
// request asked for the WebSocket upgrade on the rooms path; from then on the connection is the
// relay's. Safe to call from any thread. The relay is one or more shards, each a strand with
// rooms of its own; a connection starts on the shard with the fewest, and moves to the shard of
// the room it joins.
class RoomServer {
public:
    // One shard, on `io` whatever threads run it.
    RoomServer(boost::asio::io_context& io, RoomServerOptions options = {});
    // A shard on each io_context, for io_contexts of one thread each.
    RoomServer(const std::vector<boost::asio::io_context*>& shards, RoomServerOptions options = {});
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;
    // Closes every connection ("going away") and disposes of every room.
    ~RoomServer();

    // Makes this relay a node of a cluster: rooms are listed in, and random joins matched
    // against, the lobby the nodes share. Before the first connection comes in.
    void set_cluster(std::shared_ptr<ClusterLobby> cluster);

    // Closes every connection and disposes of every room, as the destructor does, having taken
    // down the rooms of the game as they are (each a saved room's text, for restore() after
    // the next start). Waits for every shard: from a thread that runs none of them.
    std::vector<std::string> shut_down_saving();
    // Holds rooms saved by shut_down_saving() of an earlier run again, each place inactive
    // with its rejoin grace running from now; the number held. Before connections come in;
    // from a thread that runs no shard.
    std::size_t restore(const std::vector<std::string>& saved);

    void accept(boost::beast::tcp_stream stream,
                boost::beast::http::request<boost::beast::http::string_body> request);

    std::size_t room_count() const;
    std::size_t connection_count() const;
    // Connections on each shard.
    std::vector<std::size_t> shard_connections() const;
    // The most that has waited to go out to any one connection: what flow control bounds.
    std::size_t peak_queued_bytes() const;
    // Frames the connections' readers have taken apart so far, of every shard.
    std::uint64_t frames_parsed() const;
    // Connections open from one network address.
    std::size_t address_connections(const std::string& address) const;

private:
    struct Shard {
        boost::asio::strand<boost::asio::io_context::executor_type> strand;
        std::shared_ptr<RoomRelay> relay;
    };

    RoomServerOptions options_;
    std::shared_ptr<RoomDirectory> directory_;
    std::vector<Shard> shards_;
    std::atomic<std::size_t> next_shard_{0};
};

} // namespace rooms

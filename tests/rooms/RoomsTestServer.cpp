#include "tests/rooms/RoomsTestServer.h"

namespace rooms::test {

using boost::asio::ip::tcp;

RoomServerOptions RoomsTestServer::fast_options() {
    RoomServerOptions options;
    options.ping_interval = std::chrono::milliseconds(200);
    options.rejoin_grace = std::chrono::milliseconds(1000);
    options.handshake_timeout = std::chrono::milliseconds(1000);
    options.messages_per_second = 100000;
    options.message_burst = 100000;
    // The relay's own tests send the game's call names as plain traffic; the game's rules
    // have tests of their own (tests/online).
    options.game_rules = false;
    // With several shards, every new connection goes to the one with the fewest, so that
    // joins move between shards; ShardPackingTest fills them in turn as the server does.
    options.shard_capacity = 0;
    return options;
}

RoomsTestServer::RoomsTestServer(RoomServerOptions options, int shards)
    : relay_(std::move(options), shards),
      listener_(std::make_unique<RoomListener>(
          relay_.io_context(), relay_.server(),
          tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0))) {}

RoomsTestServer::~RoomsTestServer() {
    listener_.reset();
}

} // namespace rooms::test

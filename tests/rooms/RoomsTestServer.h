#pragma once

#include "server/rooms/RoomListener.h"
#include "server/rooms/RoomServerThread.h"

#include <memory>

namespace rooms::test {

// The real rooms server on 127.0.0.1 with a free port, on a thread of its own, with timings
// short enough for tests.
class RoomsTestServer {
public:
    static RoomServerOptions fast_options();

    // `shards`: how many threads the relay spreads its rooms over.
    explicit RoomsTestServer(RoomServerOptions options = fast_options(), int shards = 1);
    ~RoomsTestServer();

    unsigned short port() const { return listener_->port(); }
    RoomServer& server() { return relay_.server(); }

private:
    RoomServerThread relay_;
    std::unique_ptr<RoomListener> listener_;
};

} // namespace rooms::test

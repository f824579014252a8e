#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rooms::bench {

// One client connection of the benchmark, over either transport. Frames are whole JSON texts;
// the handler runs on the client's network thread.
class BenchPeer {
public:
    using Handler = std::function<void(std::string_view)>;
    virtual ~BenchPeer() = default;
    virtual void start(Handler handler) = 0;
    virtual void send(std::string frame) = 0;
    virtual void close() = 0;
    // Frames handed to send() and not yet written to the socket.
    std::size_t queued() const { return queued_.load(std::memory_order_relaxed); }

protected:
    std::atomic<std::size_t> queued_{0};
};

} // namespace rooms::bench

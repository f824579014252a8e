#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace rooms::bench {

// The floor the rooms relay is compared with: the best plain way to do its work. One thread
// ("tcp-floor") with an epoll set of non-blocking sockets pairs connections in arrival order
// and forwards each whole length-prefixed frame to the partner: one read takes everything
// waiting (up to 64 KiB), every whole frame of it goes to the partner in one write, and a
// connection is read again when the kernel says there is more. Like the relay it keeps a
// frame's bytes together and applies flow control: while more than `flow_pause_bytes` wait to
// go out to a partner, the sender is not read, until half that is left.
class TcpRelay {
public:
    static constexpr std::size_t flow_pause_bytes = 64 * 1024;

    TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;
    ~TcpRelay();
    unsigned short port() const { return port_; }
    // CPU seconds the relay's thread has used so far.
    double cpu_seconds() const;
    // The most that waited to go out to one connection.
    std::size_t peak_queued_bytes() const { return peak_queued_.load(std::memory_order_relaxed); }

    static std::string frame(std::string_view payload);
    static std::uint32_t decode_size(const std::array<unsigned char, 4>& header);

private:
    void loop();

    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1; // an eventfd that tells the loop to stop
    unsigned short port_ = 0;
    std::atomic<std::size_t> peak_queued_{0};
    std::thread thread_;
    std::thread::native_handle_type handle_{};
};

} // namespace rooms::bench

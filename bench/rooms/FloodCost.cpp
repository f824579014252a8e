// What hostile floods cost the relay, on one shard with raw clients that write and never read:
//
// - RelayClosedFlood: 200 clients each write small frames as fast as their sockets take them
//   for 2 s. With the rate limit lifted the relay reads and handles all of it (the peer row);
//   with the default limit each client is closed after its burst, and from then on should cost
//   nothing: the server CPU of the closed flood is printed as a ratio to the peer's, with the
//   frames parsed after the closes and the connections still open at the end.
// - RelayFloodMemory: 200 rooms of two; the first member of each writes calls of 16 or 58 KiB
//   as fast as it can, the second never reads. The growth of this process's resident memory
//   (the clients hold nothing but one frame each) is printed per connection and as a ratio to
//   the bound per connection of docs/server.md, 256 KiB.
#include "bench/rooms/RawConnection.h"
#include "server/rooms/RoomListener.h"
#include "server/rooms/RoomServer.h"
#include "server/rooms/RoomServerThread.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rooms::bench {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int flooders = 200;
constexpr auto flood_window = 2s;
constexpr std::size_t bound_per_connection = 256 * 1024;

// A relay of one shard on its own thread, with a listener on loopback. Every client here
// connects from 127.0.0.1, so the bounds per address are lifted to the totals.
class FloodRelay {
public:
    explicit FloodRelay(RoomServerOptions options)
        : server_(lift_address_bounds(std::move(options)), 1),
          listener_(std::make_unique<RoomListener>(
              server_.io_context(), server_.server(),
              boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0))) {}
    ~FloodRelay() { listener_.reset(); }

    RawConnection greeted() {
        RawConnection c(listener_->port(), Framing::websocket);
        c.send(Json{{"op", "hello"}, {"app", "quorvel"}, {"version", "bench"}}.dump());
        c.expect("welcome");
        return c;
    }
    RoomServer& server() { return server_.server(); }
    double cpu_seconds() { return server_.cpu_seconds(); }

private:
    static RoomServerOptions lift_address_bounds(RoomServerOptions options) {
        options.max_connections_per_address = options.max_connections;
        options.max_rooms_per_address = options.max_rooms;
        return options;
    }

    RoomServerThread server_;
    std::unique_ptr<RoomListener> listener_;
};

// Writes `frames` over and over to every descriptor for `window`, as much as each takes,
// keeping frames whole across partial writes; `sample` runs every few milliseconds. Returns
// the bytes written.
std::uint64_t flood(const std::vector<int>& fds, const std::string& frames, Clock::duration window,
                    const std::function<void()>& sample = {}) {
    std::vector<std::size_t> offset(fds.size(), 0);
    std::vector<bool> open(fds.size(), true);
    for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    std::uint64_t written = 0;
    const auto end = Clock::now() + window;
    auto next_sample = Clock::now();
    while (Clock::now() < end) {
        std::vector<pollfd> waiting;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!open[i]) {
                continue;
            }
            const ssize_t n =
                ::send(fds[i], frames.data() + offset[i], frames.size() - offset[i], MSG_NOSIGNAL);
            if (n > 0) {
                written += static_cast<std::uint64_t>(n);
                offset[i] = (offset[i] + static_cast<std::size_t>(n)) % frames.size();
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                waiting.push_back({fds[i], POLLOUT, 0});
            } else {
                open[i] = false; // reset by the server
            }
        }
        if (sample && Clock::now() >= next_sample) {
            sample();
            next_sample = Clock::now() + 10ms;
        }
        if (waiting.size() == fds.size()) {
            ::poll(waiting.data(), waiting.size(), 5);
        }
    }
    return written;
}

std::string repeated_frames(const std::string& text, std::size_t at_least_bytes) {
    const std::string one = encode_frame(Framing::websocket, text, {0x11, 0x22, 0x33, 0x44});
    std::string all;
    while (all.size() < at_least_bytes) {
        all += one;
    }
    return all;
}

double resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages_total = 0;
    std::size_t pages_resident = 0;
    statm >> pages_total >> pages_resident;
    return static_cast<double>(pages_resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

struct ClosedFlood {
    double server_cpu_seconds = 0;
    double cores = 0;
    double written_mb = 0;
    std::uint64_t frames_parsed = 0;
    std::size_t still_open = 0;
};

// 200 greeted clients flood `nick` frames for the window; the relay's CPU meanwhile.
ClosedFlood run_closed_flood(bool rate_limited) {
    RoomServerOptions options;
    if (!rate_limited) {
        options.messages_per_second = 1e9;
        options.message_burst = 1e9;
    }
    FloodRelay relay(options);
    std::vector<int> fds;
    for (int i = 0; i < flooders; ++i) {
        fds.push_back(relay.greeted().release());
    }
    const std::string frames =
        repeated_frames(Json{{"op", "nick"}, {"nick", "flood"}}.dump(), 65536);
    const std::uint64_t parsed_before = relay.server().frames_parsed();
    const double cpu_before = relay.cpu_seconds();
    const auto start = Clock::now();
    const std::uint64_t written = flood(fds, frames, flood_window);
    ClosedFlood result;
    result.server_cpu_seconds = relay.cpu_seconds() - cpu_before;
    result.cores =
        result.server_cpu_seconds / std::chrono::duration<double>(Clock::now() - start).count();
    result.written_mb = static_cast<double>(written) / 1e6;
    result.frames_parsed = relay.server().frames_parsed() - parsed_before;
    result.still_open = relay.server().connection_count();
    for (int fd : fds) {
        ::close(fd);
    }
    return result;
}

void RelayClosedFlood(benchmark::State& state) {
    for (auto _ : state) {
        const ClosedFlood read = run_closed_flood(false);
        const ClosedFlood closed = run_closed_flood(true);
        state.counters["closed_cores"] = closed.cores;
        state.counters["read_cores"] = read.cores;
        fmt::print("{} flooders for {} s, rate limit lifted (all read and handled): server "
                   "{:.2f} cores, {:.2f} CPU-s, {:.0f} MB written, {} frames parsed\n",
                   flooders, std::chrono::duration<double>(flood_window).count(), read.cores,
                   read.server_cpu_seconds, read.written_mb, read.frames_parsed);
        fmt::print("{} flooders closed by the rate limit, writing on: server {:.3f} cores "
                   "({:.4f}x the flood read), {:.3f} CPU-s, {:.4f} CPU-s per flooder; {:.1f} MB "
                   "written, {} frames parsed ({:.0f} per flooder), {} connections still open\n",
                   flooders, closed.cores, read.cores > 0 ? closed.cores / read.cores : 0.0,
                   closed.server_cpu_seconds, closed.server_cpu_seconds / flooders,
                   closed.written_mb, closed.frames_parsed,
                   static_cast<double>(closed.frames_parsed) / flooders, closed.still_open);
    }
}

void RelayFloodMemory(benchmark::State& state) {
    const auto call_bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        RoomServerOptions options;
        options.messages_per_second = 1e9;
        options.message_burst = 1e9;
        FloodRelay relay(options);
        const double before_connecting = resident_bytes();
        std::vector<int> senders;
        std::vector<int> readers; // that never read
        for (int i = 0; i < flooders; ++i) {
            RawConnection a = relay.greeted();
            RawConnection b = relay.greeted();
            a.send(Json{{"op", "create"},
                        {"max_players", 2},
                        {"props", {{"GameMode", i}}},
                        {"lobby", {"GameMode"}}}
                       .dump());
            a.expect("joined");
            b.send(Json{{"op", "join_random"}, {"filter", {{"GameMode", i}}}, {"max_players", 2}}
                       .dump());
            b.expect("joined");
            a.expect("player_entered");
            senders.push_back(a.release());
            readers.push_back(b.release());
        }
        const double connected = resident_bytes();
        const std::string call = Json{{"op", "rpc"},
                                      {"view", 1},
                                      {"name", "Flood"},
                                      {"args", {1, std::string(call_bytes, 'x')}}}
                                     .dump();
        const std::string frames = repeated_frames(call, 65536);
        double peak = connected;
        const std::uint64_t written =
            flood(senders, frames, flood_window, [&] { peak = std::max(peak, resident_bytes()); });
        peak = std::max(peak, resident_bytes());
        const double per_connection = (peak - connected) / (2.0 * flooders);
        state.counters["rss_growth_per_connection"] = per_connection;
        fmt::print("{} rooms, one member flooding calls of {} KiB for {} s, the other never "
                   "reading: resident memory {:.1f} MB before connecting, {:.1f} MB connected, "
                   "peak {:.1f} MB; growth {:.0f} KiB per connection ({:.2f}x the bound of 256 "
                   "KiB), {:.0f} KiB per flooding connection; {:.0f} MB written; most queued for "
                   "one connection {} bytes\n",
                   flooders, call_bytes / 1024, std::chrono::duration<double>(flood_window).count(),
                   before_connecting / 1e6, connected / 1e6, peak / 1e6, per_connection / 1024,
                   per_connection / bound_per_connection, 2 * per_connection / 1024,
                   static_cast<double>(written) / 1e6, relay.server().peak_queued_bytes());
        for (int fd : senders) {
            ::close(fd);
        }
        for (int fd : readers) {
            ::close(fd);
        }
    }
}

BENCHMARK(RelayClosedFlood)->Iterations(1)->UseRealTime();
BENCHMARK(RelayFloodMemory)
    ->ArgName("call_bytes")
    ->Arg(16384)
    ->Arg(60000)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
} // namespace rooms::bench

#include "bench/cluster/RelayLoad.h"

#include "bench/rooms/LoadGenerator.h"
#include "bench/rooms/RawConnection.h"
#include "bench/rooms/TcpRelay.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace cluster::bench {

namespace {

using Json = nlohmann::json;
using rooms::bench::Framing;
using rooms::bench::LoadPair;
using rooms::bench::RawConnection;
using namespace std::chrono_literals;

// The floor's relay, on a thread of its own.
class TcpFloor final : public RelayTarget {
public:
    int ports() const override { return 1; }
    unsigned short port(int) const override { return relay_.port(); }
    bool rooms() const override { return false; }
    double cpu_seconds() const override { return relay_.cpu_seconds(); }

private:
    rooms::bench::TcpRelay relay_;
};

class NodeRooms final : public RelayTarget {
public:
    NodeRooms(std::vector<unsigned short> ports, std::function<double()> cpu)
        : ports_(std::move(ports)), cpu_(std::move(cpu)) {}
    int ports() const override { return static_cast<int>(ports_.size()); }
    unsigned short port(int index) const override {
        // Unchecked: the caller keeps the index within `ports()`.
        return ports_[static_cast<std::size_t>(index)];
    }
    bool rooms() const override { return true; }
    double cpu_seconds() const override { return cpu_(); }

private:
    std::vector<unsigned short> ports_;
    std::function<double()> cpu_;
};

RawConnection greeted(unsigned short port) {
    RawConnection c(port, Framing::websocket);
    c.send(Json{{"op", "hello"}, {"app", "quorvel"}, {"version", "bench"}}.dump());
    c.expect("welcome");
    return c;
}

// A node of a cluster closes rooms connections in the moment between its start and its lobby
// being ready: greet until it answers.
void await_rooms(unsigned short port) {
    const auto deadline = Clock::now() + 10s;
    while (true) {
        try {
            greeted(port);
            return;
        } catch (const std::exception& e) {
            // Checked only after a failed attempt, so at least one greeting is tried and the last
            // error is the one reported.
            if (Clock::now() > deadline) {
                throw std::runtime_error(std::string("relay load: no rooms on the node: ") +
                                         e.what());
            }
            std::this_thread::sleep_for(20ms);
        }
    }
}

// The creator lists its room under a number of its own and the partner joins at random with
// that number as the filter: the join can only land in this room, on this node, whatever
// other rooms the cluster's lobby holds.
LoadPair rooms_pair(unsigned short port, int room, int tag) {
    RawConnection a = greeted(port);
    RawConnection b = greeted(port);
    const int key = tag * 100000 + room;
    a.send(Json{
        {"op", "create"}, {"max_players", 2}, {"props", {{"Bench", key}}}, {"lobby", {"Bench"}}}
               .dump());
    a.expect("joined");
    b.send(Json{{"op", "join_random"}, {"filter", {{"Bench", key}}}, {"max_players", 2}}.dump());
    if (b.expect("joined")["members"].size() != 2) {
        throw std::runtime_error("relay load: the partner joined a room that is not its pair's");
    }
    a.expect("player_entered");
    return {a.release(), b.release()};
}

// The floor pairs connections in the order it accepts them.
LoadPair tcp_pair(unsigned short port) {
    // `a` connects before `b`, and pairs are built one at a time, so the two arrive next to each
    // other.
    RawConnection a(port, Framing::length_prefixed);
    RawConnection b(port, Framing::length_prefixed);
    return {a.release(), b.release()};
}

} // namespace

std::unique_ptr<RelayTarget> tcp_floor() {
    return std::make_unique<TcpFloor>();
}

std::unique_ptr<RelayTarget> rooms_of(std::vector<unsigned short> ports,
                                      std::function<double()> cpu) {
    return std::make_unique<NodeRooms>(std::move(ports), std::move(cpu));
}

RelayFigures relay_load(const RelayTarget& target, int room_count, int in_flight,
                        int client_threads, double seconds, int tag) {
    for (int i = 0; target.rooms() && i < target.ports(); ++i) {
        await_rooms(target.port(i));
    }
    std::vector<LoadPair> pairs;
    for (int i = 0; i < room_count; ++i) {
        // Needs at least one port. With two ports, rooms 0, 1, 2 go to ports 0, 1, 0.
        const auto port = target.port(i % target.ports());
        pairs.push_back(target.rooms() ? rooms_pair(port, i, tag) : tcp_pair(port));
    }
    rooms::bench::LoadGenerator generator(
        pairs, {target.rooms() ? Framing::websocket : Framing::length_prefixed,
                client_threads,
                in_flight,
                {}});
    double cpu_start = 0;
    double cpu_end = 0;
    const auto f = generator.run(
        std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
        [&] { cpu_start = target.cpu_seconds(); }, [&] { cpu_end = target.cpu_seconds(); });
    RelayFigures out{};
    // The difference leaves out CPU spent on setup. From 2.0 to 3.5 CPU seconds over a 1 second
    // window gives 1.5, so several nodes together can exceed one core.
    out.server_cpu_share = (cpu_end - cpu_start) / f.wall_seconds;
    out.client_cpu_share = f.client_cpu_seconds / f.wall_seconds;
    out.lost = f.lost;
    out.misordered = f.misordered + f.unexpected;
    // A call and its answer are two relayed calls.
    out.calls = figures(2.0 * static_cast<double>(f.replies), f.wall_seconds, f.round_trips_us);
    return out;
}

} // namespace cluster::bench

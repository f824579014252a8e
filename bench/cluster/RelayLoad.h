#pragma once

#include "bench/server/LoadFigures.h"

#include <functional>
#include <memory>
#include <vector>

namespace cluster::bench {

using server_bench::Clock;
using server_bench::Figures;
using server_bench::figures;

struct RelayFigures {
    Figures calls;           // relayed calls a second; round trip of a call and its answer
    double server_cpu_share; // of one core, over the window
    double client_cpu_share;
    long lost = 0; // calls sent and never answered: a dropped connection shows here
    long misordered = 0;
};

// Where the pairs of clients connect: the rooms of one or more nodes, or the plain TCP floor.
class RelayTarget {
public:
    virtual ~RelayTarget() = default;
    virtual int ports() const = 0;
    virtual unsigned short port(int index) const = 0;
    // True: rooms over WebSocket (create, then a random join); false: the length-prefixed TCP
    // floor, which pairs connections in the order they arrive.
    virtual bool rooms() const = 0;
    // CPU seconds the server side has used so far.
    virtual double cpu_seconds() const = 0;
};

// `room_count` rooms of two clients, room i on port(i % ports()) with both its members, each
// room's first member keeping `in_flight` calls out that its partner answers, for `seconds`.
// `tag` keeps this run's rooms apart from any other's in a shared lobby.
RelayFigures relay_load(const RelayTarget& target, int room_count, int in_flight,
                        int client_threads, double seconds, int tag);

// The plain TCP relay of the rooms benchmark on a thread of its own, in this process.
std::unique_ptr<RelayTarget> tcp_floor();

// The rooms of the nodes listening on `ports`; `cpu` reads their CPU seconds.
std::unique_ptr<RelayTarget> rooms_of(std::vector<unsigned short> ports,
                                      std::function<double()> cpu);

} // namespace cluster::bench

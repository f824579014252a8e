#pragma once

#include "bench/rooms/RawConnection.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace rooms::bench {

// Two clients that share a room (or that the floor paired): the caller keeps a window of
// calls out, the echo answers each one.
struct LoadPair {
    int caller = -1;
    int echo = -1;
};

struct LoadOptions {
    Framing framing = Framing::websocket;
    int threads = 1;
    int in_flight = 8;
    // The generator's threads are pinned to these cores in turn; empty: not pinned.
    std::vector<int> cpus;
    // Each frame written by a system call of its own, as a game's client that sends each call
    // at once does, rather than everything one read brings in one write.
    bool write_each_call = false;
    // Calls a second each caller starts, spread evenly over the callers, instead of keeping
    // `in_flight` out: a game-like load rather than saturation. 0: saturation.
    double calls_per_second = 0;
};

struct LoadFigures {
    long replies = 0; // answers that came back within the window
    double wall_seconds = 0;
    double client_cpu_seconds = 0;
    long lost = 0;                      // calls sent that never came back
    long misordered = 0;                // calls that arrived out of the order they were sent in
    long unexpected = 0;                // frames that were neither the call nor the answer expected
    std::vector<double> round_trips_us; // a sample
};

// A load generator that costs the clients as little as it can, so that the relay rather than
// its clients is what limits a run: a few threads, each with an epoll set of its own pairs on
// non-blocking descriptors; frames written from templates encoded and masked once, with only
// the sequence number's digits patched in; everything a read brings answered in one write
// (or, with `write_each_call`, each frame in a write of its own); and replies checked by their
// last bytes alone (name and sequence number), which is enough to count lost and misordered
// calls. It keeps every caller's window full (saturation) or starts calls at a fixed rate.
class LoadGenerator {
public:
    // Takes the descriptors over; they are closed with the generator.
    LoadGenerator(const std::vector<LoadPair>& pairs, LoadOptions options);
    LoadGenerator(const LoadGenerator&) = delete;
    LoadGenerator& operator=(const LoadGenerator&) = delete;
    ~LoadGenerator();

    // Keeps every caller's window full for `window`, then lets the calls in flight come home
    // (for at most 30 s). `opened` and `closed` run right as the window opens and closes, to
    // read the server's CPU clock at the same moments as the clients'.
    LoadFigures run(std::chrono::milliseconds window, const std::function<void()>& opened,
                    const std::function<void()>& closed);

private:
    struct Worker;
    LoadOptions options_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

} // namespace rooms::bench

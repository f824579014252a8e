#include "server/rooms/RoomServerThread.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <pthread.h>

namespace rooms {

RoomServerThread::RoomServerThread(RoomServerOptions options, int threads) {
    std::vector<boost::asio::io_context*> shards;
    for (int i = 0; i < std::max(threads, 1); ++i) {
        contexts_.push_back(std::make_unique<ShardContext>(1));
        work_.push_back(boost::asio::make_work_guard(*contexts_.back()));
        shards.push_back(contexts_.back().get());
    }
    server_ = std::make_unique<RoomServer>(shards, std::move(options));
    for (auto& context : contexts_) {
        threads_.emplace_back([io = context.get()] {
            pthread_setname_np(pthread_self(), "rooms-relay");
            io->run();
        });
    }
}

RoomServerThread::~RoomServerThread() {
    server_.reset();
    work_.clear();
    // The going-away frames are queued on the shards' strands; give them a moment to go out.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto& context : contexts_) {
        context->stop();
    }
    for (auto& thread : threads_) {
        thread.join();
    }
    // A handler still queued on one shard can hold the last reference to objects with strands
    // on the others: every shard drops its handlers before any of them is destroyed.
    for (auto& context : contexts_) {
        context->shutdown();
    }
}

double RoomServerThread::cpu_seconds() {
    double total = 0;
    for (auto& thread : threads_) {
        clockid_t clock{};
        timespec ts{};
        if (pthread_getcpuclockid(thread.native_handle(), &clock) == 0 &&
            clock_gettime(clock, &ts) == 0) {
            // 2 s and 500000000 ns add 2.5; a thread whose clock cannot be read adds nothing.
            total += static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
        }
    }
    return total;
}

} // namespace rooms

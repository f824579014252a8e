#include "server/rooms/RoomServerThread.h"

#include <chrono>
#include <ctime>
#include <pthread.h>

namespace rooms {

RoomServerThread::RoomServerThread(RoomServerOptions options, int threads)
    : io_(threads), work_(io_.get_executor()),
      server_(std::make_unique<RoomServer>(io_, std::move(options))) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "rooms-relay");
            io_.run();
        });
    }
}

RoomServerThread::~RoomServerThread() {
    server_.reset();
    work_.reset();
    // The going-away frames are queued on the relay's strand; give them a moment to go out.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    io_.stop();
    for (auto& thread : threads_) {
        thread.join();
    }
}

double RoomServerThread::cpu_seconds() {
    double total = 0;
    for (auto& thread : threads_) {
        clockid_t clock{};
        timespec ts{};
        if (pthread_getcpuclockid(thread.native_handle(), &clock) == 0 &&
            clock_gettime(clock, &ts) == 0) {
            total += static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
        }
    }
    return total;
}

} // namespace rooms

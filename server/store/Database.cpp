#include "server/store/Database.h"

#include <chrono>
#include <random>
#include <thread>

namespace server {

namespace {

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

// Two transactions that met usually meet again if both start over at once: each waits a
// random while that grows with its attempts (up to some milliseconds), so one goes first.
void pause_after_conflict(int attempt) {
    thread_local std::minstd_rand random(std::random_device{}());
    const int most_us = 50 << std::min(attempt, 7);
    std::uniform_int_distribution<int> pause(most_us / 4, most_us);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
}

std::unique_lock<std::mutex> Database::lock() {
    std::unique_lock guard(mutex_, std::try_to_lock);
    for (int i = 0; i < 4000 && !guard.owns_lock(); ++i) {
        pause_briefly();
        (void)guard.try_lock();
    }
    if (!guard.owns_lock()) {
        guard.lock();
    }
    return guard;
}

Transaction::Transaction(Database& db, bool read_only) : db_(db) {
    db_.begin(read_only);
}

Transaction::Transaction(Database& db, Keyed keyed) : db_(db) {
    db_.begin_keyed(std::move(keyed.keys));
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.rollback();
        } catch (const StorageError&) {
            // Nothing more can be done; the database rolls back on its own when the
            // connection closes.
        }
    }
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

} // namespace server

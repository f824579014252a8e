/*
 * Opens a fixed set of connections, makes them read-only and lends each to one reader at a time
 * through a lease.
 */
#include "server/store/ReaderPool.h"

namespace server {

ReaderPool::ReaderPool(const Open& open, int size) {
    // A size of zero or less still opens one connection, since acquire() on an empty pool would
    // wait forever.
    for (int i = 0; i < std::max(1, size); ++i) {
        all_.push_back(open());
        all_.back()->make_read_only();
        idle_.push_back(all_.back().get());
    }
}

ReaderPool::Lease::~Lease() {
    if (db_) {
        pool_->give_back(db_);
    }
}

ReaderPool::Lease ReaderPool::acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty(); });
    auto* db = idle_.back();
    idle_.pop_back();
    return Lease(*this, *db);
}

void ReaderPool::give_back(Database* db) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(db);
    }
    available_.notify_one();
}

} // namespace server

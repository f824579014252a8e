#include "server/store/ReaderPool.h"

namespace server {

ReaderPool::ReaderPool(const std::filesystem::path& path, int size) {
    for (int i = 0; i < std::max(1, size); ++i) {
        all_.push_back(std::make_unique<SqliteDb>(path));
        all_.back()->exec("PRAGMA query_only = ON");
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

void ReaderPool::give_back(SqliteDb* db) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(db);
    }
    available_.notify_one();
}

} // namespace server

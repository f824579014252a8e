#pragma once

#include "server/store/Database.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

// Read-only connections to the database beside the one that writes. Readers do not wait for
// the writer or for each other (SQLite in WAL mode, PostgreSQL's snapshots), so token checks
// and tree reads run in parallel; each sees everything committed before its read began.
class ReaderPool {
public:
    using Open = std::function<std::unique_ptr<Database>()>;
    ReaderPool(const Open& open, int size);

    // A connection for one read; handed back when the lease ends.
    class Lease {
    public:
        Lease(ReaderPool& pool, Database& db) : pool_(&pool), db_(&db) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), db_(other.db_) { other.db_ = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_; }

    private:
        ReaderPool* pool_;
        Database* db_;
    };

    // Waits while every connection is leased.
    Lease acquire();

private:
    void give_back(Database* db);

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Database>> all_;
    std::vector<Database*> idle_;
};

} // namespace server

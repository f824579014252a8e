#pragma once

#include "server/store/SqliteDb.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

// Read-only connections to the database beside the one that writes. In WAL mode readers do
// not wait for the writer or for each other, so token checks and tree reads run in parallel;
// each sees everything committed before its read began.
class ReaderPool {
public:
    ReaderPool(const std::filesystem::path& path, int size);

    // A connection for one read; handed back when the lease ends.
    class Lease {
    public:
        Lease(ReaderPool& pool, SqliteDb& db) : pool_(&pool), db_(&db) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), db_(other.db_) { other.db_ = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        SqliteDb& operator*() const { return *db_; }
        SqliteDb* operator->() const { return db_; }

    private:
        ReaderPool* pool_;
        SqliteDb* db_;
    };

    // Waits while every connection is leased.
    Lease acquire();

private:
    void give_back(SqliteDb* db);

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqliteDb>> all_;
    std::vector<SqliteDb*> idle_;
};

} // namespace server

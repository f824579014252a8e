#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// A failed SQLite call.
class SqliteError : public StorageError {
public:
    using StorageError::StorageError;
};

// A SQLite database file opened in WAL mode: the embedded default, one writer at a time
// through BEGIN IMMEDIATE. Opened ReadOnly, it must exist and is only read (the operator's
// reports beside a running server).
class SqliteDb : public Database {
public:
    explicit SqliteDb(const std::filesystem::path& path, OpenMode mode = OpenMode::ReadWrite);
    ~SqliteDb() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    void exec(std::string_view sql) override;
    Statement prepare(std::string_view sql) override;
    std::int64_t changes() const override;
    void begin(bool read_only) override;
    void commit() override;
    void rollback() override;
    void make_read_only() override;

    // Statements borrowed by prepare() come back here, reset, when their handle ends.
    void give_back(sqlite3_stmt* stmt);

private:
    void configure(const std::filesystem::path& path, bool read_only);
    void close();
    sqlite3* db_ = nullptr;
    std::mutex cache_mutex_;
    std::map<std::string, sqlite3_stmt*, std::less<>> idle_;
    std::map<sqlite3_stmt*, std::string> borrowed_;
};

} // namespace server

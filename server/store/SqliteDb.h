#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// A failed SQLite call; the message names the statement's purpose and SQLite's reason.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteDb;

// One prepared statement. Parameters are bound by 1-based index; step() returns true while
// there is a row to read. Statements made by SqliteDb::prepare are borrowed from its cache
// and handed back, reset, when this object ends.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    Statement(SqliteDb& owner, sqlite3_stmt* borrowed);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    Statement& bind_blob(int index, std::string_view bytes);
    Statement& bind_null(int index);
    bool step();
    void run() { step(); }
    void reset();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool is_null(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    SqliteDb* owner_ = nullptr; // set when borrowed from the cache
};

// A SQLite database file opened in WAL mode. The connection is shared by the server's
// threads; whoever uses it holds lock() for the whole of its work, transactions included.
class SqliteDb {
public:
    explicit SqliteDb(const std::filesystem::path& path);
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    void exec(std::string_view sql);
    // A statement for `sql`, prepared once and kept for reuse.
    Statement prepare(std::string_view sql);
    std::int64_t changes() const;
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    sqlite3* handle() { return db_; }

private:
    friend class Statement;
    void give_back(sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::mutex cache_mutex_;
    std::map<std::string, sqlite3_stmt*, std::less<>> idle_;
    std::map<sqlite3_stmt*, std::string> borrowed_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left without commit(). With `read_only`, a
// deferred transaction that only reads: several reads then share one snapshot and one round
// of file locking, and it simply ends with the object.
class Transaction {
public:
    explicit Transaction(SqliteDb& db, bool read_only = false);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    SqliteDb& db_;
    bool done_ = false;
};

} // namespace server

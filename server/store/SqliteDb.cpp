#include "server/store/SqliteDb.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace server {

namespace {

// The message is that of the connection's latest failed call, so this must run before another call
// on the connection replaces it.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw SqliteError(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The database holds accounts and players' records: readable by its owner only. SQLite gives
// its journal and WAL files the mode of the database file, so tightening that one (new, it is
// still empty) covers them all; companions left readable by an older version are tightened too.
// Only by path: opening and closing a descriptor of the file here would drop every POSIX lock
// this process holds on it, SQLite's own, and another process's connection would then take the
// live WAL for its own to checkpoint and remove.
void keep_owner_only(const std::filesystem::path& path) {
    if (path.empty() || path == ":memory:") {
        return;
    }
    struct stat info {};
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        auto file = path.string() + suffix;
        if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
            ::chmod(file.c_str(), info.st_mode & 0700);
        }
    }
}

// A statement borrowed from its connection's cache.
class SqliteStatement : public StatementImpl {
public:
    SqliteStatement(SqliteDb& owner, sqlite3* db, sqlite3_stmt* stmt)
        : owner_(owner), db_(db), stmt_(stmt) {}
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() override { owner_.give_back(stmt_); }

    void bind_text(int index, std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end before the
        // statement runs.
        if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            fail(db_, "cannot bind text");
        }
    }
    void bind_integer(int index, std::int64_t value) override {
        if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
            fail(db_, "cannot bind integer");
        }
    }
    void bind_blob(int index, std::string_view bytes) override {
        if (sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            fail(db_, "cannot bind blob");
        }
    }
    void bind_null(int index) override {
        if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) {
            fail(db_, "cannot bind null");
        }
    }
    bool step() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        fail(db_, "statement failed");
    }
    void reset() override {
        sqlite3_reset(stmt_);
        // sqlite3_reset() keeps the bound values, so they are cleared separately and cannot leak
        // into the next run.
        sqlite3_clear_bindings(stmt_);
    }
    std::string text(int column) const override {
        // Reading the column as bytes with a length keeps embedded zero bytes. SQLite returns a
        // null pointer for NULL and for an empty blob, and both become an empty string.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::string(data, static_cast<std::size_t>(size)) : std::string{};
    }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    bool is_null(int column) const override {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }

private:
    SqliteDb& owner_;
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// SQLite counts every allocation under one lock of the whole process unless told not to before
// its first connection; the server reads nothing of those counts, and with a connection per
// worker that lock is what the workers would wait on.
void skip_memory_counts() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)once;
}

} // namespace

SqliteDb::SqliteDb(const std::filesystem::path& path, OpenMode mode) {
    const bool read_only = mode == OpenMode::ReadOnly;
    int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_FULLMUTEX;
    skip_memory_counts();
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError("cannot open database " + path.string() + ": " + why);
    }
    // A constructor that throws runs no destructor: a file that opened but is no database
    // (or refuses a setting) must not keep its connection.
    try {
        configure(path, read_only);
    } catch (...) {
        close();
        throw;
    }
}

void SqliteDb::configure(const std::filesystem::path& path, bool read_only) {
    sqlite3_busy_timeout(db_, 5000);
    if (read_only) {
        // A reader beside a running server leaves the WAL to it, even if it were the last to
        // close.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        exec("PRAGMA query_only = ON");
        return;
    }
    keep_owner_only(path);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
}

void SqliteDb::close() {
    for (auto& [sql, stmt] : idle_) {
        sqlite3_finalize(stmt);
    }
    idle_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
}

SqliteDb::~SqliteDb() {
    close();
}

Statement SqliteDb::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    {
        std::lock_guard lock(cache_mutex_);
        if (auto it = idle_.find(sql); it != idle_.end()) {
            stmt = it->second;
            // Leaving the idle map keeps two handles from sharing one statement. The text is
            // copied before the erase destroys it.
            borrowed_[stmt] = it->first;
            idle_.erase(it);
        }
    }
    if (!stmt) {
        // Compiling happens outside the cache lock, so two threads may each compile the same text;
        // give_back() sorts out the extra copy.
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            fail(db_, "cannot prepare statement");
        }
        std::lock_guard lock(cache_mutex_);
        borrowed_[stmt] = std::string(sql);
    }
    return Statement(std::make_unique<SqliteStatement>(*this, db_, stmt));
}

// A statement comes back reset; a second copy of one that is already cached (made while the
// first was borrowed) is finalised.
void SqliteDb::give_back(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard lock(cache_mutex_);
    auto it = borrowed_.find(stmt);
    if (it == borrowed_.end() || idle_.count(it->second)) {
        sqlite3_finalize(stmt);
    } else {
        idle_.emplace(std::move(it->second), stmt);
    }
    if (it != borrowed_.end()) {
        borrowed_.erase(it);
    }
}

void SqliteDb::exec(std::string_view sql) {
    // sqlite3_exec() needs zero-terminated text, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw SqliteError("database statement failed: " + why);
    }
}

std::int64_t SqliteDb::changes() const {
    return sqlite3_changes(db_);
}

// Prepared once like any other statement: each request opens and ends a transaction or two.
void SqliteDb::begin(bool read_only) {
    prepare(read_only ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE").run();
}

void SqliteDb::commit() {
    prepare("COMMIT").run();
}

void SqliteDb::rollback() {
    prepare("ROLLBACK").run();
}

void SqliteDb::make_read_only() {
    exec("PRAGMA query_only = ON");
}

} // namespace server

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A failed storage call: the database refused a statement or could not be reached. The
// message names the statement's purpose and the database's reason. Requests that meet one
// are answered 503; the server goes on.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A transaction the database gave up because one running beside it read or wrote the same
// rows (a serialisation failure or a deadlock). Nothing of it was kept; run from its start
// again, it sees the other's result.
class ConflictError : public StorageError {
public:
    using StorageError::StorageError;
};

inline constexpr int conflict_attempts = 12;
void pause_after_conflict(int attempt);

// Runs `work` (a whole transaction, or a whole request that makes its own), again from the
// start after a ConflictError, a few times with a short growing pause between; past them the
// error goes to the caller as the StorageError it is.
template <class Work>
decltype(auto) retry_conflicts(Work&& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const ConflictError&) {
            if (attempt == conflict_attempts) {
                throw;
            }
            pause_after_conflict(attempt);
        }
    }
}

// Whether a new connection may write.
enum class OpenMode { ReadWrite, ReadOnly };

// Which SQL a connection speaks, for the few statements that must differ.
enum class Dialect { Sqlite, Postgres };

// What a backend's prepared statement does; Statement is the handle services hold.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void bind_text(int index, std::string_view text) = 0;
    virtual void bind_integer(int index, std::int64_t value) = 0;
    virtual void bind_blob(int index, std::string_view bytes) = 0;
    virtual void bind_null(int index) = 0;
    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual std::string text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual bool is_null(int column) const = 0;
};

// One prepared statement. Parameters are bound by 1-based index and written `?` or `?N` in
// the SQL whatever the backend; step() returns true while there is a row to read.
class Statement {
public:
    explicit Statement(std::unique_ptr<StatementImpl> impl) : impl_(std::move(impl)) {}

    Statement& bind(int index, std::string_view text) {
        impl_->bind_text(index, text);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        impl_->bind_integer(index, value);
        return *this;
    }
    Statement& bind_blob(int index, std::string_view bytes) {
        impl_->bind_blob(index, bytes);
        return *this;
    }
    Statement& bind_null(int index) {
        impl_->bind_null(index);
        return *this;
    }
    bool step() { return impl_->step(); }
    void run() { step(); }
    void reset() { impl_->reset(); }

    std::string text(int column) const { return impl_->text(column); }
    std::int64_t integer(int column) const { return impl_->integer(column); }
    bool is_null(int column) const { return impl_->is_null(column); }

private:
    std::unique_ptr<StatementImpl> impl_;
};

// The server's database. A connection shared by the server's threads is held by lock() for
// the whole of one's work, transactions included; a backend with a connection of its own for
// each thread has nothing to hold there.
class Database {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    virtual ~Database() = default;

    virtual Dialect dialect() const = 0;
    // Runs one or more statements without parameters.
    virtual void exec(std::string_view sql) = 0;
    // A statement for `sql`, prepared once per connection and kept for reuse.
    virtual Statement prepare(std::string_view sql) = 0;
    // Rows changed by the last statement run.
    virtual std::int64_t changes() const = 0;
    // A transaction that writes acts as if it ran alone, on this node and on any other sharing
    // the database: SQLite holds every other writer off until it ends, PostgreSQL lets
    // writers run side by side and fails one of two that meet on the same rows with a
    // ConflictError (retry_conflicts). One that only reads sees a single snapshot and holds
    // no one off.
    virtual void begin(bool read_only) = 0;
    // A writing transaction that holds off, until it ends, every other that names one of the
    // same keys (on every node), and no one else: for work whose rows all lie below its keys
    // (accounts' parts of the tree), each statement seeing what was committed before it.
    // SQLite holds every writer off, as begin(false) does.
    virtual void begin_keyed(std::vector<std::string> keys) {
        (void)keys;
        begin(false);
    }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Makes this connection refuse writes (the readers beside the writer).
    virtual void make_read_only() = 0;

    // Waits a moment on the processor before sleeping: the one who holds it is usually done
    // within microseconds, and waking a sleeping worker for each handover would cost more
    // than the work, so that workers would queue behind the wake-ups.
    virtual std::unique_lock<std::mutex> lock();

private:
    std::mutex mutex_;
};

// A transaction, rolled back when left without commit(). With `read_only`, one that only
// reads: several reads then share one snapshot, and it simply ends with the object.
class Transaction {
public:
    // The keys of a transaction made with Database::begin_keyed.
    struct Keyed {
        std::vector<std::string> keys;
    };

    explicit Transaction(Database& db, bool read_only = false);
    Transaction(Database& db, Keyed keyed);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace server

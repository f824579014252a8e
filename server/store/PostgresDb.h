#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

// A PostgreSQL database, for several server nodes sharing one database. Writers run side by
// side, on this node and on others: a writing transaction is SERIALIZABLE, so the
// read-check-write steps of the services (limits, counters, quotas, a match counted once) hold
// as if each ran alone, and of two that meet on the same rows one fails with ConflictError,
// to be run again (retry_conflicts). A keyed one is READ COMMITTED behind an advisory lock of
// its key alone, taken first. A write outside a transaction is one statement, serialisable. A lost
// connection fails the statement (and the rest of its transaction) with StorageError; the next use
// reconnects.
class PostgresDb : public Database {
public:
    // One connection shared under lock() (a reader of a pool, the operator's commands), or a
    // connection of its own for each thread that uses it (the server's writers, with nothing
    // to hold in lock()).
    enum class Sharing { OneConnection, ConnectionPerThread };

    // `url` is a libpq connection string or postgresql:// URL; the password comes from it,
    // from PGPASSWORD or from the password file (PGPASSFILE).
    explicit PostgresDb(std::string url, Sharing sharing = Sharing::OneConnection);
    ~PostgresDb() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    void exec(std::string_view sql) override;
    Statement prepare(std::string_view sql) override;
    std::int64_t changes() const override;
    void begin(bool read_only) override;
    void begin_keyed(std::vector<std::string> keys) override;
    void commit() override;
    void rollback() override;
    void make_read_only() override;
    std::unique_lock<std::mutex> lock() override;

    // Connections open now (one a thread that used it, when each has its own).
    std::size_t connections() const;

    // `?` and `?N` placeholders as PostgreSQL's `$N`; quoted text is left alone.
    static std::string placeholders(std::string_view sql);

    // One libpq connection with the statements prepared on it.
    struct Connection;

private:
    Connection& current() const;
    void connect(Connection& c) const;

    std::string url_;
    Sharing sharing_;
    bool read_only_ = false;
    mutable std::mutex connections_mutex_;
    mutable std::map<std::thread::id, std::unique_ptr<Connection>> connections_;
};

} // namespace server

#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace server {

// One connection to a PostgreSQL database, for several server nodes sharing one database.
// A transaction that writes takes one advisory lock held to its end, so writers follow one
// another across every node exactly as SQLite's BEGIN IMMEDIATE has them do in one process:
// the read-check-write steps of the services (limits, counters, quotas) need no retries. A
// write outside a transaction takes the lock for that one statement. A lost connection fails
// the statement (and the rest of its transaction) with StorageError; the next use reconnects.
class PostgresDb : public Database {
public:
    // `url` is a libpq connection string or postgresql:// URL; the password comes from it,
    // from PGPASSWORD or from the password file (PGPASSFILE).
    explicit PostgresDb(std::string url);
    ~PostgresDb() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    void exec(std::string_view sql) override;
    Statement prepare(std::string_view sql) override;
    std::int64_t changes() const override { return changes_; }
    void begin(bool read_only) override;
    void commit() override;
    void rollback() override;
    void make_read_only() override;

    // Used by the statements: run `name` with its parameters, the write lock taken around a
    // write made outside a transaction.
    pg_result* run(const std::string& name, bool writes, int count, const char* const* values,
                   const int* lengths, const int* formats);

    // `?` and `?N` placeholders as PostgreSQL's `$N`; quoted text is left alone.
    static std::string placeholders(std::string_view sql);

private:
    void connect();
    void usable();
    pg_result* checked(pg_result* result, std::string_view what);

    std::string url_;
    pg_conn* conn_ = nullptr;
    bool read_only_ = false;
    bool in_transaction_ = false;
    bool lost_in_transaction_ = false;
    std::int64_t changes_ = 0;
    std::map<std::string, std::string, std::less<>> prepared_;
};

} // namespace server

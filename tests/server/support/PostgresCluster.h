#pragma once

#include <memory>
#include <string>

struct pg_conn;

namespace testing_support {

// A throw-away PostgreSQL cluster for one test process: initdb in a temporary folder, the
// server on an ephemeral loopback port (no Unix socket), stopped and removed at exit. As
// root it runs as `nobody`, since initdb refuses root.
class PostgresCluster {
public:
    // The process's cluster, started on first use; nullptr (with the reason in `why`) where
    // PostgreSQL is not installed.
    static PostgresCluster* shared(std::string* why = nullptr);
    ~PostgresCluster();

    // A new, empty database; its URL.
    std::string fresh_database();
    void drop(const std::string& url);
    // Ends every connection to the database at `url`, as a restarted or failed-over server does.
    void cut_connections(const std::string& url);

private:
    PostgresCluster(std::string bin, std::string dir);
    void run(const std::string& command) const;
    void admin(const std::string& sql);

    std::string bin_;
    std::string dir_;
    std::string as_user_;
    int port_ = 0;
    int next_ = 0;
    pg_conn* admin_ = nullptr;
};

// True when this test process runs the server on PostgreSQL (QUORVEL_TEST_DB=postgresql).
bool testing_on_postgres();

} // namespace testing_support

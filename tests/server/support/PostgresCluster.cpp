/*
 * Runs a private PostgreSQL server for the test process by calling initdb and pg_ctl in a shell,
 * then steers it over one libpq connection. The constructor has to create the data folder, start
 * the server and connect in that order; after that, creating, cutting off and dropping databases
 * are SQL statements sent through admin(). Callers hold a database only as its URL, and the name
 * is read back from the part after the last slash.
 */
#include "tests/server/support/PostgresCluster.h"

#include "tests/support/FreePort.h"

#include <cstdlib>
#include <filesystem>
#include <libpq-fe.h>
#include <pwd.h>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

std::string find_bin() {
    if (const char* set = std::getenv("QUORVEL_PG_BIN")) {
        return set;
    }
    std::string best;
    std::error_code ec;
    // With the error_code a missing folder gives an empty loop instead of an exception, and the
    // empty result tells shared() that there is no installation. Paths compare as text, so
    // .../16/bin wins over .../15/bin.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && bin.string() > best) {
            best = bin.string();
        }
    }
    return best;
}

} // namespace

bool testing_on_postgres() {
    const char* backend = std::getenv("QUORVEL_TEST_DB");
    return backend && std::string(backend) == "postgresql";
}

PostgresCluster* PostgresCluster::shared(std::string* why) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failure;
    // A failure is remembered as well as a success, so later tests get the same reason at once
    // instead of running initdb again.
    if (!cluster && failure.empty()) {
        auto bin = find_bin();
        if (bin.empty()) {
            failure = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
        } else {
            std::random_device seed;
            auto dir = fs::temp_directory_path() / ("quorvel-pg-" + std::to_string(seed()));
            try {
                cluster.reset(new PostgresCluster(bin, dir.string()));
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
    }
    if (why) {
        *why = failure;
    }
    return cluster.get();
}

PostgresCluster::PostgresCluster(std::string bin, std::string dir)
    : bin_(std::move(bin)), dir_(std::move(dir)), port_(quorvel_test::free_loopback_port()) {
    fs::create_directories(dir_);
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        // initdb and the server will run as nobody, who must own the folder to create `data` in
        // it. This has to come before the first run().
        if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            throw std::runtime_error("cannot hand " + dir_ + " to the user nobody");
        }
        as_user_ = "runuser -u nobody -- ";
    }
    run(bin_ + "/initdb -D " + dir_ + "/data -U quorvel --auth=trust --no-locale -E UTF8 -N");
    // -w makes pg_ctl wait until the server accepts connections, which the PQconnectdb below
    // relies on. -F turns fsync off, as the data need not survive a crash.
    run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/log -w -o \"-k '' -h 127.0.0.1 -p " +
        std::to_string(port_) + " -F -c max_connections=200\" start");
    std::string conninfo =
        "host=127.0.0.1 user=quorvel dbname=postgres port=" + std::to_string(port_);
    admin_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(admin_) != CONNECTION_OK) {
        throw std::runtime_error(std::string("test cluster: ") + PQerrorMessage(admin_));
    }
}

PostgresCluster::~PostgresCluster() {
    PQfinish(admin_);
    // An immediate stop skips the final checkpoint, which is no loss because the data folder is
    // deleted next.
    std::system(
        (as_user_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null").c_str());
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void PostgresCluster::run(const std::string& command) const {
    auto line = as_user_ + command + " >>" + dir_ + "/setup.log 2>&1";
    if (std::system(line.c_str()) != 0) {
        throw std::runtime_error("test cluster: `" + command + "` failed; see " + dir_ +
                                 "/setup.log");
    }
}

void PostgresCluster::admin(const std::string& sql) {
    PGresult* result = PQexec(admin_, sql.c_str());
    bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    // The message belongs to the result, so it is copied before PQclear frees it.
    std::string why = PQresultErrorMessage(result);
    PQclear(result);
    if (!ok) {
        throw std::runtime_error("test cluster: " + why);
    }
}

std::string PostgresCluster::fresh_database() {
    // Names run t1, t2 and so on, and a number is not used again after its database is dropped.
    auto name = "t" + std::to_string(++next_);
    admin("CREATE DATABASE " + name);
    return "postgresql://quorvel@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

void PostgresCluster::cut_connections(const std::string& url) {
    auto name = url.substr(url.rfind('/') + 1);
    // The admin connection is to the database `postgres`, so it does not end itself here.
    admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'");
}

void PostgresCluster::drop(const std::string& url) {
    auto name = url.substr(url.rfind('/') + 1);
    // FORCE ends sessions still open on the database; without it PostgreSQL would refuse the drop.
    admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

} // namespace testing_support

/*
 * Chooses the database engine from the form of the location: a postgres URL opens PostgreSQL
 * through libpq, anything else is taken as a SQLite path.
 */
#include "server/store/DatabaseLocation.h"

#include "server/store/PostgresDb.h"
#include "server/store/SqliteDb.h"

#include <regex>

namespace server {

bool is_postgres_url(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string masked_url(std::string_view location) {
    std::string out(location);
    if (is_postgres_url(out)) {
        auto scheme_end = out.find("://") + 3;
        auto at = out.find('@', scheme_end);
        auto colon = out.find(':', scheme_end);
        if (at != std::string::npos && colon != std::string::npos && colon < at) {
            out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // Runs on every location, URL or not, so it also covers a key=value connection string; an
    // unquoted value ends at '&' or white space.
    static const std::regex setting(R"((password\s*=\s*)('[^']*'|[^&\s]*))", std::regex::icase);
    return std::regex_replace(out, setting, "$1***");
}

std::unique_ptr<Database> open_database(const std::string& location, OpenMode mode) {
    if (is_postgres_url(location)) {
        auto db = std::make_unique<PostgresDb>(location);
        if (mode == OpenMode::ReadOnly) {
            db->make_read_only();
        }
        return db;
    }
    return std::make_unique<SqliteDb>(location, mode);
}

std::unique_ptr<Database> open_server_database(const std::string& location) {
    if (is_postgres_url(location)) {
        return std::make_unique<PostgresDb>(location, PostgresDb::Sharing::ConnectionPerThread);
    }
    return open_database(location);
}

} // namespace server

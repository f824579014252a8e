#pragma once

#include "server/store/Database.h"

#include <memory>
#include <string>
#include <string_view>

namespace server {

// Where the server keeps its data: a SQLite file path (the default) or a PostgreSQL URL
// (postgresql://user@host:port/name or postgres://...).
bool is_postgres_url(std::string_view location);

// The location as it may be logged or shown: a password in the URL's user part or in a
// `password=` setting is replaced by "***".
std::string masked_url(std::string_view location);

// A new connection to `location`; throws StorageError when it cannot be opened. ReadOnly
// neither creates nor writes anything, so it is safe beside a running server.
std::unique_ptr<Database> open_database(const std::string& location,
                                        OpenMode mode = OpenMode::ReadWrite);

// The database a server's threads write through: on PostgreSQL each thread has a connection of
// its own, so that writes of different rows run side by side.
std::unique_ptr<Database> open_server_database(const std::string& location);

} // namespace server

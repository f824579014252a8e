#pragma once

#include "server/store/Database.h"

namespace server {

// Brings a database to the newest schema. Each migration runs once, in order, inside a
// transaction; the database records how many have run (SQLite: user_version; PostgreSQL: the
// schema_version table). A database written by a newer server (a higher version than this one
// knows) is refused rather than guessed at.
int migrate(Database& db);
// Throws, without writing, unless the database has this server's schema (a read-only
// connection cannot migrate one).
void require_current_schema(Database& db);
int schema_version();

} // namespace server

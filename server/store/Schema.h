#pragma once

#include "server/store/SqliteDb.h"

namespace server {

// Brings a database to the newest schema. Each migration runs once, in order, inside a
// transaction; the database's user_version records how many have run. A database written by a
// newer server (a higher version than this one knows) is refused rather than guessed at.
int migrate(SqliteDb& db);
int schema_version();

} // namespace server

#include "server/store/SqliteCheck.h"

#include "platform/engine/AtomicFile.h"

#include <sqlite3.h>
#include <string>

namespace server {

namespace {

bool is_damage(int code) {
    // SQLITE_CORRUPT_VTAB, for example, is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
    code &= 0xff; // the primary code of an extended one
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

} // namespace

bool sqlite_file_damaged(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool damaged = false;
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle holding the error; it is null only when
        // SQLite could not allocate one.
        damaged = db && is_damage(sqlite3_extended_errcode(db));
    } else {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            damaged = is_damage(rc);
        } else {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(stmt, 0);
                damaged = !text || std::string(reinterpret_cast<const char*>(text)) != "ok";
            } else {
                damaged = is_damage(rc);
            }
        }
        // Finalizing comes before closing, since sqlite3_close refuses a connection with live
        // statements; a null statement is harmless.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return damaged;
}

std::filesystem::path keep_damaged_database_aside(const std::filesystem::path& path) {
    auto aside = engine::keep_aside(path);
    if (aside.empty()) {
        return {};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path companion = path.string() + suffix;
        std::error_code ec;
        if (std::filesystem::exists(companion, ec)) {
            std::filesystem::rename(companion, aside.string() + suffix, ec);
        }
    }
    return aside;
}

} // namespace server

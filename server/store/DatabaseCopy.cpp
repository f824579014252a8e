#include "server/store/DatabaseCopy.h"

#include "server/store/Schema.h"
#include "server/store/SqliteDb.h"

#include <cstring>
#include <sqlite3.h>

namespace server {

namespace {

struct Column {
    std::string name;
    bool bytes = false;
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    // The `id INTEGER PRIMARY KEY` that numbers new rows, when the table has one.
    std::string identity;
};

// Names go into SQL text only quoted, and only ever the server's own.
std::string quoted(const std::string& name) {
    return '"' + name + '"';
}

std::vector<Column> columns_of(Database& schema, const std::string& table, std::string& identity) {
    std::vector<Column> columns;
    auto info = schema.prepare("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");
    info.bind(1, table);
    int keys = 0;
    std::string key;
    while (info.step()) {
        columns.push_back({info.text(0), info.text(1) == "BLOB"});
        if (info.integer(2) > 0) {
            ++keys;
            key = info.text(1) == "INTEGER" ? info.text(0) : "";
        }
    }
    identity = keys == 1 ? key : "";
    return columns;
}

// The tables as this server defines them: its migrations run on an empty database in memory.
std::vector<Table> server_schema() {
    SqliteDb schema(":memory:");
    migrate(schema);
    std::vector<Table> tables;
    auto names = schema.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name "
                                "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    while (names.step()) {
        tables.push_back({names.text(0), {}, {}});
    }
    for (auto& table : tables) {
        table.columns = columns_of(schema, table.name, table.identity);
    }
    return tables;
}

// The file being moved, opened so that nothing can write to it or create it.
class SourceFile {
public:
    explicit SourceFile(const std::filesystem::path& path) {
        int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open " + path.string() + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    ~SourceFile() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }

    void query(const std::string& sql) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
            fail("cannot read the file");
        }
    }
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            fail("cannot read the file");
        }
        return rc == SQLITE_ROW;
    }
    sqlite3_stmt* row() const { return stmt_; }

    [[noreturn]] void fail(const std::string& what) const {
        throw StorageError(what + ": " + sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

void check_version(SourceFile& source) {
    source.query("PRAGMA user_version");
    source.step();
    auto version = sqlite3_column_int64(source.row(), 0);
    if (version != schema_version()) {
        throw StorageError("the file has schema version " + std::to_string(version) +
                           ", this server's is " + std::to_string(schema_version()) +
                           "; start this server on it once to bring it up to date");
    }
}

void check_empty(Database& to, const std::vector<Table>& tables) {
    for (const auto& table : tables) {
        auto rows = to.prepare("SELECT 1 FROM " + quoted(table.name) + " LIMIT 1");
        if (rows.step()) {
            throw StorageError("the target already holds data (table " + table.name +
                               "); copy only into an empty database");
        }
    }
}

std::string insert_sql(const Table& table) {
    std::string names, values;
    for (const auto& column : table.columns) {
        names += (names.empty() ? "" : ", ") + quoted(column.name);
        values += values.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quoted(table.name) + "(" + names + ") VALUES(" + values + ")";
}

std::string select_sql(const Table& table) {
    std::string names;
    for (const auto& column : table.columns) {
        names += (names.empty() ? "" : ", ") + quoted(column.name);
    }
    // Rowid order is the order rows were added, which some services break ties by; the
    // target numbers its own order columns as the rows arrive.
    return "SELECT " + names + " FROM " + quoted(table.name) + " ORDER BY rowid";
}

// One value as it was stored: SQLite keeps whatever type a row was given, so each is bound
// as what it is and the target refuses what its column cannot hold, rather than it being
// turned into something else on the way.
void bind_value(Statement& insert, int index, sqlite3_stmt* row, const Column& column,
                const std::string& where) {
    int type = sqlite3_column_type(row, index - 1);
    const auto* data = static_cast<const char*>(sqlite3_column_blob(row, index - 1));
    std::string_view value(data ? data : "",
                           static_cast<std::size_t>(sqlite3_column_bytes(row, index - 1)));
    if (type == SQLITE_NULL) {
        insert.bind_null(index);
    } else if (column.bytes && (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
        insert.bind_blob(index, value);
    } else if (type == SQLITE_INTEGER && !column.bytes) {
        insert.bind(index, static_cast<std::int64_t>(sqlite3_column_int64(row, index - 1)));
    } else if (type == SQLITE_BLOB || column.bytes) {
        throw StorageError(where + ", column " + column.name + ": a value of the wrong kind");
    } else if (std::memchr(value.data(), '\0', value.size())) {
        throw StorageError(where + ", column " + column.name + ": text with a zero byte");
    } else {
        insert.bind(index, value);
    }
}

std::int64_t copy_table(SourceFile& source, Database& to, const Table& table) {
    source.query(select_sql(table));
    auto sql = insert_sql(table);
    std::int64_t rows = 0;
    while (source.step()) {
        ++rows;
        auto insert = to.prepare(sql);
        auto where = "table " + table.name + ", row " + std::to_string(rows);
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            bind_value(insert, static_cast<int>(i) + 1, source.row(), table.columns[i], where);
        }
        try {
            insert.run();
        } catch (const StorageError& e) {
            throw StorageError(where + ": " + e.what());
        }
    }
    return rows;
}

// Copied ids were given, not drawn, so each numbering is moved past the highest of them.
void continue_identity(Database& to, const Table& table) {
    if (table.identity.empty() || to.dialect() != Dialect::Postgres) {
        return;
    }
    auto set = to.prepare("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(" +
                          quoted(table.identity) + "), 0) + 1, false) FROM " + quoted(table.name));
    set.bind(1, table.name).bind(2, table.identity).run();
}

} // namespace

std::vector<TableCopied> copy_database(const std::filesystem::path& from, Database& to) {
    auto tables = server_schema();
    SourceFile source(from);
    // One snapshot of the file, should a node still be writing to it.
    source.query("BEGIN");
    source.step();
    check_version(source);
    migrate(to);
    auto lock = to.lock();
    Transaction tx(to);
    check_empty(to, tables);
    std::vector<TableCopied> copied;
    for (const auto& table : tables) {
        copied.push_back({table.name, copy_table(source, to, table)});
        continue_identity(to, table);
    }
    tx.commit();
    return copied;
}

} // namespace server

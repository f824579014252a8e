/*
 * Runs the server's SQL on one PostgreSQL connection through libpq. `prepare` rewrites the
 * placeholders, prepares the text once per session and hands out a statement that gathers
 * parameters; its first `step` sends them through `run` and keeps the whole result for reading row
 * by row. Writes take an advisory lock, in the caller's transaction or in one `run` opens around
 * the single statement. The connection, prepared names, change count and transaction flags are
 * shared by the statements, so callers hold `lock()` throughout.
 */
#include "server/store/PostgresDb.h"

#include "server/store/DatabaseLocation.h"

#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace server {

namespace {

// Any number will do as long as every node uses the same one.
constexpr const char* take_write_lock = "SELECT pg_advisory_xact_lock(7170735)";
constexpr Oid bytea_oid = 17;
constexpr Oid bool_oid = 16;

// Keeps its result until `reset` or destruction, so newly bound parameters take effect only after
// `reset`. It calls back into its PostgresDb, which must still exist when it steps.
class PostgresStatement : public StatementImpl {
public:
    PostgresStatement(PostgresDb& owner, std::string name, bool writes)
        : owner_(owner), name_(std::move(name)), writes_(writes) {}
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;
    ~PostgresStatement() override { clear(); }

    void bind_text(int index, std::string_view text) override { set(index, std::string(text), 0); }
    void bind_integer(int index, std::int64_t value) override {
        set(index, std::to_string(value), 0);
    }
    void bind_blob(int index, std::string_view bytes) override {
        set(index, std::string(bytes), 1);
    }
    void bind_null(int index) override { set(index, std::nullopt, 0); }

    // The first call executes and stands on row 0, later ones move on: with two rows the calls
    // return true, true, false.
    bool step() override {
        if (!result_) {
            execute();
        } else {
            ++row_;
        }
        return row_ < PQntuples(result_);
    }
    void reset() override {
        clear();
        values_.clear();
        formats_.clear();
    }

    std::string text(int column) const override {
        if (PQgetisnull(result_, row_, column)) {
            return {};
        }
        const char* value = PQgetvalue(result_, row_, column);
        if (PQftype(result_, column) != bytea_oid) {
            return std::string(value, static_cast<std::size_t>(PQgetlength(result_, row_, column)));
        }
        // Results are requested in text form, so a bytea value arrives escaped; PQunescapeBytea
        // decodes it into memory that PQfreemem must release.
        std::size_t size = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
        if (!bytes) {
            throw StorageError("cannot read a binary column");
        }
        std::string out(reinterpret_cast<const char*>(bytes), size);
        PQfreemem(bytes);
        return out;
    }
    std::int64_t integer(int column) const override {
        if (PQgetisnull(result_, row_, column)) {
            return 0;
        }
        const char* value = PQgetvalue(result_, row_, column);
        if (PQftype(result_, column) == bool_oid) {
            return value[0] == 't' ? 1 : 0;
        }
        std::int64_t out = 0;
        const char* end = value + PQgetlength(result_, row_, column);
        if (std::from_chars(value, end, out).ec != std::errc{}) {
            out = static_cast<std::int64_t>(std::strtod(value, nullptr));
        }
        return out;
    }
    bool is_null(int column) const override { return PQgetisnull(result_, row_, column) != 0; }

private:
    void set(int index, std::optional<std::string> value, int format) {
        auto at = static_cast<std::size_t>(index - 1);
        if (index < 1 || at >= 1000) {
            throw StorageError("parameter index out of range");
        }
        // Binding index 3 first grows both lists to three entries and leaves the first two NULL
        // until they are bound.
        if (values_.size() <= at) {
            values_.resize(at + 1);
            formats_.resize(at + 1, 0);
        }
        values_[at] = std::move(value);
        formats_[at] = format;
    }

    void execute() {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& value : values_) {
            // A null pointer stands for SQL NULL. The others point into `values_`, which must stay
            // unchanged until the call returns; text parameters are read up to their zero byte,
            // and only binary ones use the length.
            values.push_back(value ? value->data() : nullptr);
            lengths.push_back(value ? static_cast<int>(value->size()) : 0);
        }
        result_ = owner_.run(name_, writes_, static_cast<int>(values.size()), values.data(),
                             lengths.data(), formats_.data());
        row_ = 0;
    }

    void clear() {
        if (result_) {
            PQclear(result_);
            result_ = nullptr;
        }
        row_ = 0;
    }

    PostgresDb& owner_;
    std::string name_;
    bool writes_;
    std::vector<std::optional<std::string>> values_;
    std::vector<int> formats_;
    PGresult* result_ = nullptr;
    int row_ = 0;
};

// Tells `prepare` whether a statement can go without the write lock. Non-empty text that does not
// start with SELECT, all upper or all lower case, counts as a write, so a `WITH` query takes the
// lock too.
bool only_reads(std::string_view sql) {
    auto first = sql.find_first_not_of(" \t\r\n(");
    if (first == std::string_view::npos) {
        return true;
    }
    auto word = sql.substr(first, 6);
    return word.size() == 6 && (word[0] == 'S' || word[0] == 's') &&
           (word == "SELECT" || word == "select");
}

} // namespace

PostgresDb::PostgresDb(std::string url) : url_(std::move(url)) {
    connect();
}

PostgresDb::~PostgresDb() {
    PQfinish(conn_);
}

// Settings before the URL are defaults it may override: give up on an unreachable host
// within seconds and notice a silently dead connection instead of waiting forever.
void PostgresDb::connect() {
    const char* keys[] = {"connect_timeout", "keepalives_idle", "tcp_user_timeout", "dbname",
                          nullptr};
    const char* values[] = {"5", "30", "30000", url_.c_str(), nullptr};
    PQfinish(conn_);
    // The final 1 lets libpq expand the URL given as `dbname`; without it the URL would be taken
    // for a plain database name.
    conn_ = PQconnectdbParams(keys, values, 1);
    // Prepared statements belong to the session and end with it, so their names must be forgotten
    // here.
    prepared_.clear();
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
            why.pop_back();
        }
        throw StorageError("cannot connect to database " + masked_url(url_) + ": " + why);
    }
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // A new session does not inherit the setting, so a reader has to ask for it again after
    // reconnecting.
    if (read_only_) {
        exec("SET default_transaction_read_only = on");
    }
}

// A connection lost inside a transaction stays failed until the transaction is given up:
// the rest of its statements must not run on a new connection outside any transaction.
void PostgresDb::usable() {
    if (lost_in_transaction_) {
        throw StorageError("the database connection was lost during the transaction");
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        connect();
    }
}

// Takes over the result: it is handed back on success and cleared before a throw. A null result
// reads as a fatal error, and the reason then comes from the connection.
PGresult* PostgresDb::checked(PGresult* result, std::string_view what) {
    auto status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        const char* tuples = PQcmdTuples(result);
        changes_ = tuples[0] ? std::atoll(tuples) : 0;
        return result;
    }
    std::string why = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
    PQclear(result);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
        why.pop_back();
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Outside a transaction this stays false, and the next `usable` simply reconnects.
        lost_in_transaction_ = in_transaction_;
        throw StorageError("the database connection was lost: " + why);
    }
    throw StorageError(std::string(what) + ": " + why);
}

void PostgresDb::exec(std::string_view sql) {
    usable();
    PQclear(checked(PQexec(conn_, std::string(sql).c_str()), "database statement failed"));
}

Statement PostgresDb::prepare(std::string_view sql) {
    usable();
    auto known = prepared_.find(sql);
    if (known == prepared_.end()) {
        std::string name = "q" + std::to_string(prepared_.size() + 1);
        auto text = placeholders(sql);
        PQclear(checked(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr),
                        "cannot prepare statement"));
        known = prepared_.emplace(std::string(sql), std::move(name)).first;
    }
    return Statement(
        std::make_unique<PostgresStatement>(*this, known->second, !read_only_ && !only_reads(sql)));
}

PGresult* PostgresDb::run(const std::string& name, bool writes, int count,
                          const char* const* values, const int* lengths, const int* formats) {
    usable();
    bool own_transaction = writes && !in_transaction_;
    if (own_transaction) {
        begin(false);
    }
    try {
        auto* result =
            checked(PQexecPrepared(conn_, name.c_str(), count, values, lengths, formats, 0),
                    "statement failed");
        if (own_transaction) {
            // COMMIT passes through `checked` too and sets the count to 0, so after a one-row
            // insert the saved 1 is put back for `changes()`.
            auto kept = changes_;
            commit();
            changes_ = kept;
        }
        return result;
    } catch (const StorageError&) {
        if (own_transaction) {
            // A failed rollback is swallowed so that the caller gets the statement's own error.
            try {
                rollback();
            } catch (const StorageError&) {
            }
        }
        throw;
    }
}

void PostgresDb::begin(bool read_only) {
    // The advisory lock belongs to the transaction, so the server releases it on commit or
    // rollback. A reading transaction takes none and keeps one snapshot through REPEATABLE READ.
    exec(read_only ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                   : std::string("BEGIN; ") + take_write_lock);
    in_transaction_ = true;
}

void PostgresDb::commit() {
    // The flag is still set while COMMIT runs, so a connection lost at this point is marked as
    // lost in the transaction and needs `rollback` to clear it.
    exec("COMMIT");
    in_transaction_ = false;
}

void PostgresDb::rollback() {
    // Cleared first, so that losing the connection during ROLLBACK is not marked as a loss inside
    // a transaction and later calls can reconnect.
    in_transaction_ = false;
    if (lost_in_transaction_) {
        lost_in_transaction_ = false;
        return; // the server ended the transaction with the connection
    }
    if (PQstatus(conn_) == CONNECTION_OK) {
        exec("ROLLBACK");
    }
}

void PostgresDb::make_read_only() {
    read_only_ = true;
    exec("SET default_transaction_read_only = on");
}

// Turns `?` into numbered parameters and leaves quoted text alone: `a = ? AND b = '?' AND c = ?`
// becomes `a = $1 AND b = '?' AND c = $2`, and `?12` becomes `$12`. A doubled quote inside a
// literal flips the state twice and so changes nothing.
std::string PostgresDb::placeholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 8);
    int next = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (c == '\'') {
            quoted = !quoted;
        }
        if (c != '?' || quoted) {
            out += c;
            continue;
        }
        std::size_t digits = i + 1;
        while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9') {
            ++digits;
        }
        out += '$';
        if (digits == i + 1) {
            out += std::to_string(++next);
        } else {
            out.append(sql.substr(i + 1, digits - i - 1));
            i = digits - 1;
        }
    }
    return out;
}

} // namespace server

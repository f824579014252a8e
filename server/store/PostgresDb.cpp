/*
 * Runs the store's SQL on PostgreSQL through libpq. Each call takes its connection from current(),
 * which connects on first use, and the connection carries the transaction flags, the last row
 * count and the names of its prepared statements. prepare() rewrites the placeholders and prepares
 * a text once per connection; the statement it returns executes on its first step() and then walks
 * the stored result. Results pass through checked(), where failures become StorageError or
 * ConflictError. After a connection is lost inside a transaction, rollback() has to run before
 * that connection can be used again.
 */
#include "server/store/PostgresDb.h"

#include "server/store/DatabaseLocation.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace server {

namespace {

// libpq ends its messages with a newline, which would break up the exception texts built from
// them.
std::string trimmed(std::string why) {
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
        why.pop_back();
    }
    return why;
}

} // namespace

struct PostgresDb::Connection {
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { PQfinish(conn); }

    // A connection lost inside a transaction stays failed until the transaction is given up:
    // the rest of its statements must not run on a new connection outside any transaction.
    void usable(const PostgresDb& owner) {
        if (lost_in_transaction) {
            throw StorageError("the database connection was lost during the transaction");
        }
        // Also true for a connection not yet made, as PQstatus reports a null one as bad.
        // connect() itself ends in exec(), which comes back here, but by then the status is OK and
        // nothing recurses.
        if (PQstatus(conn) != CONNECTION_OK) {
            owner.connect(*this);
        }
    }

    // Owns the result until it succeeds: a good one goes back to the caller, who must clear it,
    // and a failed one is cleared here before the throw. A null result counts as a fatal error in
    // libpq, so it takes the failure path.
    PGresult* checked(PGresult* result, std::string_view what) {
        auto status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            // The count is an empty string for commands without one, such as BEGIN, and is stored
            // as 0.
            const char* tuples = PQcmdTuples(result);
            changes = tuples[0] ? std::atoll(tuples) : 0;
            return result;
        }
        std::string why = trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        // 40001 is a serialisation failure and 40P01 a deadlock; both can succeed when the
        // transaction is run again. This is worked out before PQclear because state points into
        // the result.
        const bool conflict =
            state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
        PQclear(result);
        if (PQstatus(conn) != CONNECTION_OK) {
            // Lost outside a transaction, the flag stays false and the next usable() simply
            // reconnects. Lost inside one, every later statement is refused until rollback().
            lost_in_transaction = in_transaction;
            throw StorageError("the database connection was lost: " + why);
        }
        if (conflict) {
            throw ConflictError(std::string(what) + ": " + why);
        }
        throw StorageError(std::string(what) + ": " + why);
    }

    void exec(const PostgresDb& owner, const std::string& sql) {
        usable(owner);
        PQclear(checked(PQexec(conn, sql.c_str()), "database statement failed"));
    }

    // A write outside a transaction is a transaction of its own statement (autocommit).
    PGresult* run(const PostgresDb& owner, const std::string& name, int count,
                  const char* const* values, const int* lengths, const int* formats) {
        usable(owner);
        // The last 0 asks for all columns as text, which is why PostgresStatement parses integers
        // and unescapes bytea.
        return checked(PQexecPrepared(conn, name.c_str(), count, values, lengths, formats, 0),
                       "statement failed");
    }

    pg_conn* conn = nullptr;
    bool in_transaction = false;
    bool lost_in_transaction = false;
    std::int64_t changes = 0;
    // SQL text as the caller wrote it, mapped to its statement name on the server. The names exist
    // only in this session, so connect() empties the map.
    std::map<std::string, std::string, std::less<>> prepared;
};

namespace {

constexpr Oid bytea_oid = 17;
constexpr Oid bool_oid = 16;

// Holds references to the database and the connection, so it must not outlive either. Bound values
// are copied, so the caller's buffers may go away before step().
class PostgresStatement : public StatementImpl {
public:
    PostgresStatement(const PostgresDb& db, PostgresDb::Connection& owner, std::string name)
        : db_(db), owner_(owner), name_(std::move(name)) {}
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;
    ~PostgresStatement() override { clear(); }

    void bind_text(int index, std::string_view text) override { set(index, std::string(text), 0); }
    void bind_integer(int index, std::int64_t value) override {
        set(index, std::to_string(value), 0);
    }
    // Format 1 sends raw bytes with their length, so zero bytes survive; for the text format 0
    // libpq ignores the length and reads up to the terminating zero.
    void bind_blob(int index, std::string_view bytes) override {
        set(index, std::string(bytes), 1);
    }
    void bind_null(int index) override { set(index, std::nullopt, 0); }

    bool step() override {
        if (!result_) {
            execute();
        } else {
            ++row_;
        }
        // The whole result is already in memory, so stepping only moves an index. A plain INSERT
        // yields no tuples and returns false at once, though it has run.
        return row_ < PQntuples(result_);
    }
    // Bindings are dropped along with the result, so every parameter has to be bound again before
    // the next step().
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
        // Bytea arrives escaped as text: \x6869 becomes the two bytes "hi".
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
        // Parsing stops at the first character that is no digit without an error, so a numeric
        // 12.75 reads as 12.
        if (std::from_chars(value, end, out).ec != std::errc{}) {
            out = static_cast<std::int64_t>(std::strtod(value, nullptr));
        }
        return out;
    }
    bool is_null(int column) const override { return PQgetisnull(result_, row_, column) != 0; }

private:
    // Indexes start at 1 and may come in any order: binding 3 first makes three slots, and 1 and 2
    // are sent as NULL unless bound later. Index 1000 is the last one accepted.
    void set(int index, std::optional<std::string> value, int format) {
        auto at = static_cast<std::size_t>(index - 1);
        if (index < 1 || at >= 1000) {
            throw StorageError("parameter index out of range");
        }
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
            // A null pointer is how libpq is told NULL; an empty string has a non-null pointer and
            // stays an empty string. The pointers lead into values_, which does not change during
            // the call.
            values.push_back(value ? value->data() : nullptr);
            lengths.push_back(value ? static_cast<int>(value->size()) : 0);
        }
        result_ = owner_.run(db_, name_, static_cast<int>(values.size()), values.data(),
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

    const PostgresDb& db_;
    PostgresDb::Connection& owner_;
    std::string name_;
    std::vector<std::optional<std::string>> values_;
    std::vector<int> formats_;
    PGresult* result_ = nullptr;
    int row_ = 0;
};

} // namespace

PostgresDb::PostgresDb(std::string url, Sharing sharing) : url_(std::move(url)), sharing_(sharing) {
    current(); // an unreachable database fails here, at start
}

PostgresDb::~PostgresDb() = default;

// Settings before the URL are defaults it may override: give up on an unreachable host
// within seconds and notice a silently dead connection instead of waiting forever.
void PostgresDb::connect(Connection& c) const {
    const char* keys[] = {"connect_timeout", "keepalives_idle", "tcp_user_timeout", "dbname",
                          nullptr};
    const char* values[] = {"5", "30", "30000", url_.c_str(), nullptr};
    PQfinish(c.conn);
    // The final 1 makes libpq parse dbname as a URL or connection string rather than as a plain
    // database name.
    c.conn = PQconnectdbParams(keys, values, 1);
    c.prepared.clear();
    if (!c.conn || PQstatus(c.conn) != CONNECTION_OK) {
        std::string why = trimmed(c.conn ? PQerrorMessage(c.conn) : "out of memory");
        throw StorageError("cannot connect to database " + masked_url(url_) + ": " + why);
    }
    // By default libpq prints server notices to stderr; this drops them.
    PQsetNoticeProcessor(
        c.conn, [](void*, const char*) {}, nullptr);
    // Every writing transaction, and every write made alone, is serialisable.
    c.exec(*this, read_only_ ? "SET default_transaction_read_only = on"
                             : "SET default_transaction_isolation = 'serializable'");
}

// The calling thread's connection, made at its first use (or the one shared connection).
PostgresDb::Connection& PostgresDb::current() const {
    // A default thread id matches no running thread, so it serves as the single key when all
    // threads share one connection.
    const auto key =
        sharing_ == Sharing::OneConnection ? std::thread::id() : std::this_thread::get_id();
    std::unique_lock guard(connections_mutex_);
    auto& slot = connections_[key];
    if (!slot) {
        auto made = std::make_unique<Connection>();
        // Connecting can take seconds, and other threads must be able to reach their own
        // connections meanwhile. The slot reference stays valid because inserting into a std::map
        // moves no elements. If connect() throws, the slot stays empty and the next call tries
        // again.
        guard.unlock();
        connect(*made);
        guard.lock();
        slot = std::move(made);
    }
    return *slot;
}

std::size_t PostgresDb::connections() const {
    std::lock_guard guard(connections_mutex_);
    return connections_.size();
}

std::unique_lock<std::mutex> PostgresDb::lock() {
    if (sharing_ == Sharing::ConnectionPerThread) {
        return {};
    }
    return Database::lock();
}

// Belongs to the last command on this thread's connection, and preparing a new text or committing
// resets it, so read it straight after the write.
std::int64_t PostgresDb::changes() const {
    return current().changes;
}

void PostgresDb::exec(std::string_view sql) {
    current().exec(*this, std::string(sql));
}

Statement PostgresDb::prepare(std::string_view sql) {
    auto& c = current();
    // Must come before the lookup: a reconnect empties the map, and a name found earlier would
    // belong to the dead session.
    c.usable(*this);
    auto known = c.prepared.find(sql);
    if (known == c.prepared.end()) {
        // Entries are never removed singly, so size plus one is unused in this session: q1, then
        // q2.
        std::string name = "q" + std::to_string(c.prepared.size() + 1);
        auto text = placeholders(sql);
        PQclear(c.checked(PQprepare(c.conn, name.c_str(), text.c_str(), 0, nullptr),
                          "cannot prepare statement"));
        known = c.prepared.emplace(std::string(sql), std::move(name)).first;
    }
    return Statement(std::make_unique<PostgresStatement>(*this, c, known->second));
}

void PostgresDb::begin(bool read_only) {
    auto& c = current();
    c.exec(*this, read_only ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                            : "BEGIN ISOLATION LEVEL SERIALIZABLE");
    // Set only once BEGIN has succeeded, so a connection lost during BEGIN leaves nothing to roll
    // back.
    c.in_transaction = true;
}

// Serialisable transactions are told apart by the pages of the indexes they read, so that on
// a small table writers of different rows fail each other; this one waits only for those of
// its keys, taken in one order so that two with the same keys queue rather than deadlock. A
// lock is a 64-bit hash of its key: two keys that share one only wait for each other.
void PostgresDb::begin_keyed(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    auto& c = current();
    // Each statement here takes a new snapshot, so those after the lock wait see what the previous
    // holder committed. A snapshot kept for the whole transaction would date from before the wait.
    c.exec(*this, "BEGIN ISOLATION LEVEL READ COMMITTED");
    c.in_transaction = true;
    for (const auto& key : keys) {
        // The lock is tied to the transaction and is released by its commit or rollback, so there
        // is no unlock call.
        prepare("SELECT pg_advisory_xact_lock(hashtextextended(?, 7170735))").bind(1, key).run();
    }
}

void PostgresDb::commit() {
    auto& c = current();
    // PostgreSQL may report a serialisation conflict only at this point. If this throws,
    // in_transaction stays true and the transaction still needs rollback().
    c.exec(*this, "COMMIT");
    c.in_transaction = false;
}

void PostgresDb::rollback() {
    auto& c = current();
    // Cleared before ROLLBACK is sent, so that losing the connection during it does not mark a
    // transaction as lost.
    c.in_transaction = false;
    if (c.lost_in_transaction) {
        c.lost_in_transaction = false;
        return; // the server ended the transaction with the connection
    }
    if (PQstatus(c.conn) == CONNECTION_OK) {
        c.exec(*this, "ROLLBACK");
    }
}

void PostgresDb::make_read_only() {
    // SET lasts only for one session; the flag makes connect() repeat it on every later
    // connection.
    read_only_ = true;
    current().exec(*this, "SET default_transaction_read_only = on");
}

std::string PostgresDb::placeholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 8);
    int next = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (c == '\'') {
            // A doubled quote inside a literal flips this twice, so 'it''s ?' keeps its question
            // mark.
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
            // "?12" becomes "$12" and leaves next alone, so the numbering of plain "?" goes on as
            // if it were not there.
            out.append(sql.substr(i + 1, digits - i - 1));
            i = digits - 1;
        }
    }
    return out;
}

} // namespace server

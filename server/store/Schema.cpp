#include "server/store/Schema.h"

#include <array>
#include <regex>
#include <string>

namespace server {

namespace {

constexpr std::array<const char*, 10> migrations{
    R"sql(
    CREATE TABLE users(
        uid TEXT PRIMARY KEY,
        email TEXT UNIQUE,
        password_hash TEXT,
        display_name TEXT NOT NULL DEFAULT '',
        games_player TEXT UNIQUE,
        created_at INTEGER NOT NULL);
    CREATE TABLE tokens(
        hash BLOB PRIMARY KEY,
        kind TEXT NOT NULL,
        subject TEXT NOT NULL,
        expires_at INTEGER NOT NULL);
    CREATE INDEX tokens_subject ON tokens(kind, subject);
    CREATE TABLE nodes(
        path TEXT PRIMARY KEY,
        json TEXT NOT NULL);
    CREATE TABLE games_players(
        player_id TEXT PRIMARY KEY,
        secret_hash BLOB UNIQUE NOT NULL,
        display_name TEXT NOT NULL,
        picture TEXT NOT NULL DEFAULT '',
        created_at INTEGER NOT NULL);
    CREATE TABLE auth_codes(
        hash BLOB PRIMARY KEY,
        player_id TEXT NOT NULL,
        expires_at INTEGER NOT NULL);
    CREATE TABLE achievements(
        player_id TEXT NOT NULL,
        achievement_id TEXT NOT NULL,
        unlocked_at INTEGER NOT NULL,
        PRIMARY KEY(player_id, achievement_id));
    CREATE TABLE scores(
        leaderboard_id TEXT NOT NULL,
        player_id TEXT NOT NULL,
        score INTEGER NOT NULL,
        submitted_at INTEGER NOT NULL,
        PRIMARY KEY(leaderboard_id, player_id));
    CREATE INDEX scores_rank ON scores(leaderboard_id, score DESC, submitted_at);
    CREATE TABLE events(
        id INTEGER PRIMARY KEY,
        received_at INTEGER NOT NULL,
        day TEXT NOT NULL,
        service TEXT NOT NULL,
        kind TEXT NOT NULL,
        name TEXT NOT NULL,
        detail TEXT NOT NULL);
    CREATE INDEX events_day ON events(day, name);
    )sql",
    // What one player keeps is counted per player.
    R"sql(
    CREATE INDEX scores_player ON scores(player_id);
    CREATE INDEX auth_codes_player ON auth_codes(player_id, expires_at);
    )sql",
    // Analytics events carry the time the game made them, the device and the launch (session)
    // they come from, and an id of their own: a batch sent again (its answer was lost) is then
    // stored once. Events stored before have no id and keep the time they were received.
    R"sql(
    ALTER TABLE events ADD COLUMN event_id TEXT;
    ALTER TABLE events ADD COLUMN time INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE events ADD COLUMN device TEXT NOT NULL DEFAULT '';
    ALTER TABLE events ADD COLUMN session TEXT NOT NULL DEFAULT '';
    UPDATE events SET time = received_at;
    CREATE UNIQUE INDEX events_event_id ON events(event_id);
    CREATE INDEX events_time ON events(time);
    CREATE INDEX events_device ON events(device, time);
    )sql",
    // The house advertising network: the inventory, what was served to whom, and the records.
    R"sql(
    CREATE TABLE house_ads(
        id INTEGER PRIMARY KEY,
        format TEXT NOT NULL,
        title TEXT NOT NULL,
        body TEXT NOT NULL,
        action TEXT NOT NULL,
        colour TEXT NOT NULL,
        accent TEXT NOT NULL,
        url TEXT NOT NULL,
        duration_ms INTEGER NOT NULL,
        reward_type TEXT NOT NULL,
        reward_amount INTEGER NOT NULL,
        active INTEGER NOT NULL,
        created_at INTEGER NOT NULL);
    CREATE INDEX house_ads_format ON house_ads(format, active, id);
    CREATE TABLE ad_serves(
        serve_id TEXT PRIMARY KEY,
        device TEXT NOT NULL,
        ad_id INTEGER NOT NULL,
        format TEXT NOT NULL,
        ad_unit TEXT NOT NULL,
        served_at INTEGER NOT NULL,
        shown INTEGER NOT NULL DEFAULT 0,
        clicked INTEGER NOT NULL DEFAULT 0,
        rewarded INTEGER NOT NULL DEFAULT 0);
    CREATE INDEX ad_serves_device ON ad_serves(device, served_at);
    CREATE TABLE ad_records(
        id INTEGER PRIMARY KEY,
        at INTEGER NOT NULL,
        device TEXT NOT NULL,
        kind TEXT NOT NULL,
        format TEXT NOT NULL,
        ad_unit TEXT NOT NULL,
        ad_id INTEGER);
    CREATE INDEX ad_records_device ON ad_records(device, id);
    )sql",
    // Push messaging (instances by the hash of their token, messages waiting for them) and the
    // social service's record of the app's activations.
    R"sql(
    CREATE TABLE push_instances(
        token_hash BLOB PRIMARY KEY,
        subject TEXT NOT NULL,
        created_at INTEGER NOT NULL);
    CREATE INDEX push_instances_subject ON push_instances(subject, created_at);
    CREATE TABLE push_messages(
        id INTEGER PRIMARY KEY,
        token_hash BLOB NOT NULL,
        title TEXT NOT NULL,
        body TEXT NOT NULL,
        sent_at INTEGER NOT NULL);
    CREATE INDEX push_messages_instance ON push_messages(token_hash, id);
    CREATE TABLE social_activations(
        id INTEGER PRIMARY KEY,
        time INTEGER NOT NULL,
        device TEXT NOT NULL,
        subject TEXT NOT NULL,
        app_version TEXT NOT NULL);
    CREATE INDEX social_activations_time ON social_activations(time);
    )sql",
    // The devices each account's events named each day, as far as the figures count them.
    R"sql(
    CREATE TABLE account_devices(
        account TEXT NOT NULL,
        day TEXT NOT NULL,
        device TEXT NOT NULL,
        PRIMARY KEY(account, day, device));
    )sql",
    // The online matches the relay decided, each once: counting one again finds its id here.
    R"sql(
    CREATE TABLE matches(
        match_id TEXT PRIMARY KEY,
        ended_at INTEGER NOT NULL,
        board_size INTEGER NOT NULL,
        how TEXT NOT NULL,
        winner TEXT NOT NULL,
        loser TEXT NOT NULL);
    CREATE INDEX matches_ended ON matches(ended_at);
    )sql",
    // The online ranking is the server's, written with each match's result: the entries the
    // devices posted themselves (their best score ever) are not ratings the server decided.
    R"sql(
    DELETE FROM scores WHERE leaderboard_id = 'leaderboard.Multiplayer';
    )sql",
    // The rewards of videos that gave a life, each once.
    R"sql(
    CREATE TABLE life_rewards(
        serve_id TEXT PRIMARY KEY,
        uid TEXT NOT NULL,
        granted_at INTEGER NOT NULL);
    )sql",
    // The rooms of the game each node's relay held when it stopped cleanly, until it starts
    // again and holds them once more.
    R"sql(
    CREATE TABLE saved_rooms(
        node TEXT NOT NULL,
        position INTEGER NOT NULL,
        room TEXT NOT NULL,
        saved_at INTEGER NOT NULL,
        PRIMARY KEY(node, position));
    )sql",
};

// Tables whose services break ties by the order rows were added (SQLite's rowid) get that
// order as a column of the same name on PostgreSQL, which has no rowid.
// The dashboard reads JSON that clients wrote, which may not be JSON at all: json_or_null
// stands for SQLite's json_valid() check.
constexpr std::array<const char*, migrations.size()> postgres_additions{
    R"sql(
    ALTER TABLE tokens ADD COLUMN rowid BIGINT GENERATED ALWAYS AS IDENTITY;
    CREATE FUNCTION json_or_null(text) RETURNS jsonb LANGUAGE plpgsql IMMUTABLE AS $$
    BEGIN
        RETURN $1::jsonb;
    EXCEPTION WHEN others THEN
        RETURN NULL;
    END $$;
    )sql",
    "",
    "",
    "",
    "ALTER TABLE push_instances ADD COLUMN rowid BIGINT GENERATED ALWAYS AS IDENTITY;",
    "",
    "",
    "",
    "",
    "",
};

// The migrations as PostgreSQL takes them: 64-bit integers (times are milliseconds), ids that
// number themselves, bytea for blobs, and text compared byte by byte as SQLite does (the tree's
// range scans depend on it).
std::string for_postgres(std::size_t index) {
    std::string sql = migrations[index];
    sql = std::regex_replace(sql, std::regex(R"(\bid INTEGER PRIMARY KEY\b)"),
                             "id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    sql = std::regex_replace(sql, std::regex(R"(\bINTEGER\b)"), "BIGINT");
    sql = std::regex_replace(sql, std::regex(R"(\bBLOB\b)"), "BYTEA");
    sql = std::regex_replace(sql, std::regex(R"(\bTEXT\b)"), "TEXT COLLATE \"C\"");
    return sql + postgres_additions[index];
}

int current_version(Database& db, bool may_create = true) {
    if (db.dialect() == Dialect::Sqlite) {
        auto stmt = db.prepare("PRAGMA user_version");
        stmt.step();
        return static_cast<int>(stmt.integer(0));
    }
    if (may_create) {
        db.exec("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL)");
    }
    auto stmt = db.prepare("SELECT version FROM schema_version");
    return stmt.step() ? static_cast<int>(stmt.integer(0)) : 0;
}

void record_version(Database& db, int version) {
    if (db.dialect() == Dialect::Sqlite) {
        db.exec("PRAGMA user_version = " + std::to_string(version));
        return;
    }
    db.exec("DELETE FROM schema_version");
    db.prepare("INSERT INTO schema_version(version) VALUES(?)").bind(1, version).run();
}

} // namespace

int schema_version() {
    return static_cast<int>(migrations.size());
}

// Each step reads the version inside its own writing transaction, so several nodes starting
// together on one database run each migration once.
int migrate(Database& db) {
    auto lock = db.lock();
    // On PostgreSQL nodes starting together take turns: a schema change cannot be retried
    // like a conflict of rows. The lock is the session's, taken before the transaction that
    // reads the version, so that transaction sees what the one before it committed.
    struct Turn {
        Database& db;
        explicit Turn(Database& d) : db(d) {
            if (db.dialect() == Dialect::Postgres) {
                db.exec("SELECT pg_advisory_lock(7170735)");
            }
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() {
            if (db.dialect() == Dialect::Postgres) {
                try {
                    db.exec("SELECT pg_advisory_unlock(7170735)");
                } catch (const StorageError&) {
                    // a lost connection took the lock with it
                }
            }
        }
    } turn(db);
    while (true) {
        Transaction tx(db);
        int version = current_version(db);
        if (version > schema_version()) {
            throw StorageError("the database has schema version " + std::to_string(version) +
                               ", newer than this server's " + std::to_string(schema_version()));
        }
        if (version == schema_version()) {
            return schema_version();
        }
        auto index = static_cast<std::size_t>(version);
        db.exec(db.dialect() == Dialect::Sqlite ? std::string(migrations[index])
                                                : for_postgres(index));
        record_version(db, version + 1);
        tx.commit();
    }
}

void require_current_schema(Database& db) {
    auto lock = db.lock();
    int version = 0;
    try {
        version = current_version(db, false);
    } catch (const StorageError&) {
        version = 0; // no version table yet: a database no server has started on
    }
    if (version != schema_version()) {
        throw StorageError("the database has schema version " + std::to_string(version) +
                           ", this server reads " + std::to_string(schema_version()) +
                           (version < schema_version() ? "; start the server on it once" : ""));
    }
}

} // namespace server

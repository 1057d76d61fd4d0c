/*
 * Keeps a pool of database connections, brings the schema up to date when it opens, and runs reads
 * and retried write transactions on it. Open sets up the tables on the first connection before it
 * makes the others. Reads and writes borrow a connection with Take and hand it back with Give,
 * guarded by one mutex. A second mutex guards the queue of SQLite writes, where one waiting thread
 * commits for the whole group, while PostgreSQL writes each run their own transaction. Callbacks
 * may run again after a Retry error, so their effects outside the database must bear repeating.
 */
#include "platform/backend/Store.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace backend {

namespace {

// Version 1, the first schema (which kept no version), the same on both databases; AUTO_ID is the dialect's
// generated key. Later versions are the upgrade steps below, applied in order.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS accounts (
  player_id TEXT PRIMARY KEY,
  entity_id TEXT NOT NULL UNIQUE,
  username TEXT,
  username_key TEXT UNIQUE,
  password_hash TEXT,
  display_name TEXT,
  display_key TEXT UNIQUE,
  social_uid TEXT UNIQUE,
  created BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_player ON sessions (player_id);
CREATE TABLE IF NOT EXISTS user_data (
  player_id TEXT NOT NULL,
  data_key TEXT NOT NULL,
  value TEXT NOT NULL,
  is_public INTEGER NOT NULL,
  updated BIGINT NOT NULL,
  PRIMARY KEY (player_id, data_key)
);
CREATE TABLE IF NOT EXISTS login_failures (
  scope TEXT PRIMARY KEY,
  failures INTEGER NOT NULL,
  first_failure BIGINT NOT NULL,
  last_failure BIGINT NOT NULL,
  locked_until BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS devices (
  token TEXT PRIMARY KEY,
  player_id TEXT NOT NULL,
  updated BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS messages (
  id AUTO_ID,
  device_token TEXT NOT NULL,
  recipient_id TEXT NOT NULL,
  sender_id TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  only_in_app INTEGER NOT NULL,
  data TEXT NOT NULL,
  sent_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS messages_device ON messages (device_token, id);
CREATE TABLE IF NOT EXISTS events (
  id AUTO_ID,
  player_id TEXT,
  device_id TEXT,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  client_time BIGINT,
  received BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS social_users (
  uid TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  score BIGINT,
  created BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS social_friends (
  uid TEXT NOT NULL,
  friend_uid TEXT NOT NULL,
  PRIMARY KEY (uid, friend_uid)
);
CREATE TABLE IF NOT EXISTS social_posts (
  id AUTO_ID,
  uid TEXT NOT NULL,
  kind TEXT NOT NULL,
  content TEXT NOT NULL,
  created BIGINT NOT NULL
);
)SQL";

// Step N upgrades version N to N + 1, in each database's own text (nullptr: nothing to do there).
struct Upgrade {
    const char* sqlite;
    const char* postgres;
};
// The position in this table is the version number: entry v - 1 takes version v to v + 1. New
// steps go at the end, since removing or reordering entries would change what the number stored in
// existing databases means.
const Upgrade kUpgrades[] = {
    // 2: stand-in users authenticate with a secret of their own.
    {"ALTER TABLE social_users ADD COLUMN secret_hash TEXT", "ALTER TABLE social_users ADD COLUMN secret_hash TEXT"},
    // 3: rate limits kept in the store, shared by every instance.
    {"CREATE TABLE rate_counters (rate_key TEXT PRIMARY KEY, minute BIGINT NOT NULL, used INTEGER NOT NULL)",
     "CREATE TABLE rate_counters (rate_key TEXT PRIMARY KEY, minute BIGINT NOT NULL, used INTEGER NOT NULL)"},
    // 4: on SQLite, player data rows are kept in their key's tree (no separate row table), so a profile read walks
    // one tree instead of looking each row up from the key index.
    {"CREATE TABLE user_data_by_key (player_id TEXT NOT NULL, data_key TEXT NOT NULL, value TEXT NOT NULL, "
     "is_public INTEGER NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY (player_id, data_key)) WITHOUT ROWID; "
     "INSERT INTO user_data_by_key (player_id, data_key, value, is_public, updated) "
     "SELECT player_id, data_key, value, is_public, updated FROM user_data; "
     "DROP TABLE user_data; ALTER TABLE user_data_by_key RENAME TO user_data;",
     nullptr},
};
// Three steps on top of version 1 make this 4, so adding a step raises the version by itself.
constexpr int kVersion = 1 + static_cast<int>(sizeof kUpgrades / sizeof kUpgrades[0]);

std::string SchemaFor(DbDialect d) {
    std::string s = kSchema;
    const std::string token = "AUTO_ID";
    const std::string with = d == DbDialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
    // The search goes on after the inserted text, so a replacement is never scanned again. On
    // SQLite "id AUTO_ID" becomes "id INTEGER PRIMARY KEY AUTOINCREMENT".
    for (auto pos = s.find(token); pos != std::string::npos; pos = s.find(token, pos + with.size()))
        s.replace(pos, token.size(), with);
    return s;
}

bool HasTable(DbConn& c, const char* name) {
    if (c.Dialect() == DbDialect::Sqlite)
        return !c.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {std::string(name)}).empty();
    // Limited to the current schema, so a table of the same name elsewhere in the database does
    // not count.
    return !c.Query("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?",
                    {std::string(name)})
                .empty();
}

// Creates or upgrades the schema in one transaction. On PostgreSQL an advisory lock per schema makes
// instances starting together take turns; on SQLite the immediate transaction does.
void SetUpSchema(DbConn& c) {
    bool pg = c.Dialect() == DbDialect::Postgres;
    // IMMEDIATE takes SQLite's write lock at once, so the version read below cannot be outdated by
    // another writer before the upgrade.
    c.Exec(pg ? "BEGIN" : "BEGIN IMMEDIATE");
    try {
        if (pg) c.Query("SELECT pg_advisory_xact_lock(hashtext('drovask-schema:' || current_schema()))");
        int version = 0;
        if (HasTable(c, "schema_version")) {
            auto rows = c.Query("SELECT MAX(version) FROM schema_version");
            // MAX over an empty table gives one row holding NULL, which leaves the version at 0.
            if (!rows.empty() && rows[0][0]) version = std::stoi(*rows[0][0]);
        } else if (HasTable(c, "accounts")) {
            version = 1;  // made before versions were kept
        }
        // This is not a DbError, so Open reports it without retrying, and the catch below still
        // ends the transaction.
        if (version > kVersion)
            throw std::runtime_error("the database schema is version " + std::to_string(version) +
                                     ", newer than this server knows (" + std::to_string(kVersion) +
                                     "); run a newer release");
        if (version < kVersion) {
            if (version == 0) c.Script(SchemaFor(c.Dialect()));
            // A new database gets the version 1 tables and then all steps, the same path an old
            // one takes. One at version 2 skips the base script and runs kUpgrades[1] and
            // kUpgrades[2].
            for (int v = std::max(version, 1); v < kVersion; ++v) {
                const Upgrade& step = kUpgrades[v - 1];
                // A step with no text for this dialect is skipped but still counts, so both
                // dialects share one numbering.
                if (const char* sql = pg ? step.postgres : step.sqlite) c.Script(sql);
            }
            c.Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            // The table keeps a single row, replaced in the same transaction as the changes it
            // describes.
            c.Exec("DELETE FROM schema_version");
            c.Exec("INSERT INTO schema_version (version) VALUES (?)", {std::int64_t{kVersion}});
        }
        c.Exec("COMMIT");
    } catch (...) {
        try {
            // A failing rollback is swallowed so that the caller sees the error that caused it.
            c.Exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

}  // namespace

bool IsPostgresUrl(const std::string& url) {
    // Anything with "=" counts as a key=value connection string, so "host=db dbname=x" is
    // PostgreSQL. A SQLite path containing "=" needs its prefix: "sqlite:/tmp/a=b.db".
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0 ||
           (url.find('=') != std::string::npos && url.rfind("sqlite:", 0) != 0);
}

std::unique_ptr<Store> Store::Open(const StoreOptions& options, std::string* error) {
    std::unique_ptr<Store> store(new Store());
    int n = options.connections < 1 ? 1 : options.connections;
    bool pg = IsPostgresUrl(options.url);
    store->dialect_ = pg ? DbDialect::Postgres : DbDialect::Sqlite;
    store->options_ = options;
    std::string path = options.url;
    // 7 is the length of "sqlite:".
    if (!pg && path.rfind("sqlite:", 0) == 0) path = path.substr(7);
    if (!pg && path.empty()) {
        if (error) *error = "no storage path given";
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        auto c = pg ? OpenPostgres(options.url, options.schema, error) : OpenSqlite(path, error);
        if (!c) return nullptr;
        // The tables are set up once, on the first connection, before any other is opened.
        if (i == 0) {
            try {
                // Another instance setting up the same SQLite file at this moment: wait for it.
                for (int attempt = 0;; ++attempt) {
                    try {
                        SetUpSchema(*c);
                        break;
                    } catch (const DbError& e) {
                        // Gives up after 21 tries with 20 pauses of 50 ms. Each try starts afresh,
                        // because SetUpSchema has rolled back before throwing.
                        if (e.kind != DbError::Kind::Retry || attempt >= 20) throw;
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                }
            } catch (const DbError& e) {
                if (error) *error = std::string("could not set up the tables: ") + e.what();
                return nullptr;
            } catch (const std::exception& e) {
                if (error) *error = e.what();
                return nullptr;
            }
        }
        store->free_.push_back(std::move(c));
    }
    return store;
}

Store::~Store() = default;

int Store::SchemaVersion() { return kVersion; }

std::unique_ptr<DbListener> Store::Listen(const std::string& channel, std::string* error) {
    // On SQLite the error string is left untouched, so nullptr without a reason means that there
    // are no notifications.
    if (dialect_ != DbDialect::Postgres) return nullptr;
    return ListenPostgres(options_.url, channel, error);
}

// Blocks until a connection is free and takes the one returned last. A callback should use the
// connection it was given: calling back into the store needs a second one, and can wait forever
// when all are held by such callbacks.
std::unique_ptr<DbConn> Store::Take() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !free_.empty(); });
    auto c = std::move(free_.back());
    free_.pop_back();
    return c;
}

void Store::Give(std::unique_ptr<DbConn> c) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(c));
    }
    // One returned connection can serve one waiter, and notifying after the unlock lets it take
    // the mutex at once.
    available_.notify_one();
}

void Store::Read(const std::function<void(DbConn&)>& fn) {
    auto c = Take();
    try {
        fn(*c);
    } catch (...) {
        // The connection goes back before the exception leaves, or the pool would shrink with each
        // failure.
        Give(std::move(c));
        throw;
    }
    Give(std::move(c));
}

// Group commit. If A arrives alone it commits {A}; B and C queue meanwhile. When A finishes it
// wakes B, which finds writing_ false and commits {B, C}, then wakes C with its job done. A
// callback must not call Write on the same SQLite store, as it would wait for the batch it is part
// of.
void Store::Write(const std::function<void(DbConn&)>& fn) {
    if (dialect_ != DbDialect::Sqlite) return WriteAlone(fn);
    // The job lives on this thread's stack and the queue holds a bare pointer to it. That holds up
    // because the function does not return before done is set.
    WriteJob job{&fn, nullptr, false, {}};
    std::unique_lock lock(writeMutex_);
    waiting_.push_back(&job);
    while (!job.done) {
        if (writing_) {
            job.wake.wait(lock);
            continue;
        }
        // This thread commits for everyone waiting now.
        writing_ = true;
        std::vector<WriteJob*> batch;
        batch.swap(waiting_);
        // The lock is released during the database work so that further writers can queue for the
        // next batch.
        lock.unlock();
        WriteBatch(batch);
        lock.lock();
        writing_ = false;
        // Only the writers of this batch are woken, and the first of those who came meanwhile commits next.
        for (auto* j : batch) {
            // Set and notified under the lock: once its owner can see done it returns and destroys
            // the job, condition variable included.
            j->done = true;
            if (j != &job) j->wake.notify_one();
        }
        // A new writer may get the lock before the woken one and take the whole queue. The woken
        // thread then finds writing_ set, or its job done, and the loop handles both.
        if (!waiting_.empty()) waiting_.front()->wake.notify_one();
    }
    lock.unlock();
    // Each caller gets its own job's error, on its own thread.
    if (job.error) std::rethrow_exception(job.error);
}

std::vector<DbRow> Store::WriteStatement(std::string_view sql, const DbParams& params) {
    std::vector<DbRow> rows;
    if (dialect_ == DbDialect::Sqlite) {
        // The rows are assigned, not appended, so a repeated batch leaves no duplicates.
        Write([&](DbConn& c) { rows = c.Query(sql, params); });
        return rows;
    }
    auto c = Take();
    for (int attempt = 0;; ++attempt) {
        try {
            rows = c->Query(sql, params);
            Give(std::move(c));
            return rows;
        } catch (const DbError& e) {
            if (e.kind == DbError::Kind::Retry && attempt < 8) {
                // The pause doubles from 2 ms (2 << 0) to 256 ms (2 << 7), about half a second
                // over nine tries. The connection is kept throughout.
                std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
                continue;
            }
            Give(std::move(c));
            throw;
        } catch (...) {
            Give(std::move(c));
            throw;
        }
    }
}

void Store::WriteBatch(std::vector<WriteJob*>& batch) {
    auto c = Take();
    for (int attempt = 0;; ++attempt) {
        // Tells whether BEGIN succeeded, since without a transaction there is nothing to roll
        // back.
        bool open = false;
        try {
            c->Exec("BEGIN IMMEDIATE");
            open = true;
            for (auto* j : batch) {
                // A repeated batch runs every job again, so an error from the earlier try must not
                // remain.
                j->error = nullptr;
                c->Exec("SAVEPOINT job");
                try {
                    (*j->fn)(*c);
                    c->Exec("RELEASE job");
                } catch (...) {
                    j->error = std::current_exception();
                    // ROLLBACK TO undoes the job's changes but leaves the savepoint in place;
                    // RELEASE removes it, so the next job starts at the same level.
                    c->Exec("ROLLBACK TO job");
                    c->Exec("RELEASE job");
                }
            }
            c->Exec("COMMIT");
            break;
        } catch (const DbError& e) {
            if (open) {
                try {
                    c->Exec("ROLLBACK");
                } catch (...) {
                }
            }
            if (e.kind == DbError::Kind::Retry && attempt < 8) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
                continue;
            }
            // Nothing in the batch was stored, so jobs whose callbacks succeeded get the error as
            // well.
            for (auto* j : batch) j->error = std::current_exception();
            break;
        }
    }
    Give(std::move(c));
}

void Store::WriteAlone(const std::function<void(DbConn&)>& fn) {
    auto c = Take();
    const char* begin = dialect_ == DbDialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN";
    for (int attempt = 0;; ++attempt) {
        bool open = false;
        try {
            c->Exec(begin);
            open = true;
            fn(*c);
            // COMMIT is inside the try because PostgreSQL can report a serialization failure
            // there, which has to repeat fn too.
            c->Exec("COMMIT");
            Give(std::move(c));
            return;
        } catch (const DbError& e) {
            if (open) {
                try {
                    c->Exec("ROLLBACK");
                } catch (...) {
                }
            }
            if (e.kind == DbError::Kind::Retry && attempt < 8) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
                continue;
            }
            Give(std::move(c));
            throw;
        } catch (...) {
            // Exceptions other than DbError, such as the callback's own, undo the transaction and
            // are passed on without a retry.
            if (open) {
                try {
                    c->Exec("ROLLBACK");
                } catch (...) {
                }
            }
            Give(std::move(c));
            throw;
        }
    }
}

}  // namespace backend

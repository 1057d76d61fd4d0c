/*
 * Runs bound SQL on one SQLite connection and turns SQLite result codes into DbError kinds.
 * OpenSqlite configures the handle and passes it to a connection object that owns it. Exec, Query
 * and Each get their statement from Prepare, which compiles a text once and reuses it, then step
 * it to the end and reset it for the next use. Errors met while preparing, binding, stepping or
 * scripting go through Fail, whose Retry kind the retry loops depend on. The handle is opened
 * without SQLite's own mutex, so one thread at a time may use a connection.
 */
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "platform/backend/Store.h"

namespace backend {

namespace {

// Statement text -> its compiled statement, looked up without copying the text.
struct SqlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Borrows the statement that Each is stepping and reads from its current row. A view from Text
// points into SQLite's memory and goes stale at the next step or reset.
class SqliteCursor final : public DbCursor {
public:
    explicit SqliteCursor(sqlite3_stmt* stmt) : stmt_(stmt) {}
    bool IsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string_view Text(int column) const override {
        // The text is fetched before the length because the fetch may convert the value, and the
        // length must be that of the converted form.
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (!p) return {};
        return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
    }
    std::int64_t Int(int column) const override {
        // The type is checked before Text, which may convert the column. Text is parsed from its
        // leading digits: "42" gives 42, "12ab" gives 12, and "abc" or NULL leaves v at 0.
        if (sqlite3_column_type(stmt_, column) == SQLITE_INTEGER) return sqlite3_column_int64(stmt_, column);
        std::string_view t = Text(column);
        std::int64_t v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }

private:
    sqlite3_stmt* stmt_;
};

class SqliteConn final : public DbConn {
public:
    explicit SqliteConn(sqlite3* db) : db_(db) {}
    // Statements are finalized first, since sqlite3_close_v2 keeps a connection alive for as long
    // as it has unfinalized statements.
    ~SqliteConn() override {
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }

    DbDialect Dialect() const override { return DbDialect::Sqlite; }

    std::int64_t Exec(std::string_view sql, const DbParams& params) override {
        sqlite3_stmt* stmt = Prepare(sql, params);
        Step(stmt, nullptr);
        // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so the result has meaning
        // only after such a statement.
        return sqlite3_changes(db_);
    }

    std::vector<DbRow> Query(std::string_view sql, const DbParams& params) override {
        sqlite3_stmt* stmt = Prepare(sql, params);
        std::vector<DbRow> rows;
        Step(stmt, &rows);
        return rows;
    }

    // The visitor runs while the statement is still open. It must not run the same SQL text on
    // this connection, because Prepare would hand back this very statement and reset it in
    // mid-read.
    void Each(std::string_view sql, const DbParams& params, const std::function<void(const DbCursor&)>& row) override {
        sqlite3_stmt* stmt = Prepare(sql, params);
        SqliteCursor cursor(stmt);
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc == SQLITE_ROW) {
                try {
                    row(cursor);
                } catch (...) {
                    // An abandoned read would otherwise stay open in the cache and hold its read
                    // transaction.
                    sqlite3_reset(stmt);
                    throw;
                }
                continue;
            }
            int ext = sqlite3_extended_errcode(db_);
            // The message is copied before the reset because later SQLite calls may overwrite its
            // buffer.
            std::string what = sqlite3_errmsg(db_);
            sqlite3_reset(stmt);
            Fail(ext, what);
        }
        sqlite3_reset(stmt);
    }

    void Script(std::string_view sql) override {
        char* msg = nullptr;
        // sqlite3_exec needs a terminating zero, which a string_view does not promise.
        std::string text(sql);
        int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            std::string what = msg ? msg : sqlite3_errstr(rc);
            sqlite3_free(msg);
            Fail(rc, what);
        }
    }

private:
    [[noreturn]] void Fail(int rc, const std::string& what) {
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff is 5, SQLITE_BUSY. Uniqueness is tested on the whole code, so other
        // constraint failures end up as Other.
        int primary = rc & 0xff;
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DbError(DbError::Kind::Unique, what);
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw DbError(DbError::Kind::Retry, what);
        throw DbError(DbError::Kind::Other, what);
    }

    sqlite3_stmt* Prepare(std::string_view sql, const DbParams& params) {
        sqlite3_stmt* stmt = nullptr;
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            stmt = it->second;
            // Binding to a statement that is still active fails, so it is reset first. Clearing
            // turns parameters that this call does not supply into NULL instead of leaving the
            // previous call's values.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        } else {
            int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
            if (rc != SQLITE_OK) Fail(rc, sqlite3_errmsg(db_));
            cache_.emplace(std::string(sql), stmt);
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1, so params[0] fills the first "?".
            int idx = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (std::holds_alternative<std::nullptr_t>(params[i])) {
                rc = sqlite3_bind_null(stmt, idx);
            } else if (auto* n = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(stmt, idx, *n);
            } else {
                const auto& s = std::get<std::string>(params[i]);
                // SQLITE_TRANSIENT makes SQLite copy the text, as the cached statement outlives
                // the caller's parameters.
                rc = sqlite3_bind_text(stmt, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) Fail(rc, sqlite3_errmsg(db_));
        }
        return stmt;
    }

    void Step(sqlite3_stmt* stmt, std::vector<DbRow>* rows) {
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc == SQLITE_ROW) {
                // Without a row list the rows are stepped over, so the statement still runs to its
                // end.
                if (!rows) continue;
                int n = sqlite3_column_count(stmt);
                DbRow row;
                row.reserve(n);
                for (int i = 0; i < n; ++i) {
                    if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                        row.emplace_back(std::nullopt);
                    } else {
                        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                        int len = sqlite3_column_bytes(stmt, i);
                        row.emplace_back(std::string(p, static_cast<std::size_t>(len)));
                    }
                }
                rows->push_back(std::move(row));
                continue;
            }
            int ext = sqlite3_extended_errcode(db_);
            std::string what = sqlite3_errmsg(db_);
            sqlite3_reset(stmt);
            Fail(ext, what);
        }
        sqlite3_reset(stmt);
    }

    sqlite3* db_;
    // Keeps one statement for each distinct text until the connection closes, so changing values
    // belong in parameters and not in the text.
    std::unordered_map<std::string, sqlite3_stmt*, SqlHash, std::equal_to<>> cache_;
};

}  // namespace

std::unique_ptr<DbConn> OpenSqlite(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = "could not open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite usually returns a handle even when opening fails; it must be closed, after its
        // message has been read.
        if (db) sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 10000);
    // From here the connection owns the handle, so the failure return below closes it too.
    auto conn = std::make_unique<SqliteConn>(db);
    try {
        // WAL with full sync: an answered write is on disk before the answer. Switching to WAL needs the file
        // alone for a moment: another process or instance opening it at the same time makes this one wait.
        for (int attempt = 0;; ++attempt) {
            try {
                // synchronous and foreign_keys hold for one connection only, so they are set on
                // each open; WAL mode is stored in the file.
                conn->Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
                break;
            } catch (const DbError& e) {
                // Allows 101 tries with 100 pauses of 20 ms, about 2 s on top of the busy timeout.
                if (e.kind != DbError::Kind::Retry || attempt >= 100) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    } catch (const std::exception& e) {
        if (error) *error = std::string("could not set up ") + path + ": " + e.what();
        return nullptr;
    }
    return conn;
}

}  // namespace backend

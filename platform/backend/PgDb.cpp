/*
 * Runs the store's SQL on PostgreSQL through libpq and waits for its notifications. A statement
 * with parameters goes through Run, which numbers its placeholders, prepares it if there is room
 * and hands back a checked result; Script sends plain text without parameters. Failures become
 * DbError, whose kind tells callers whether a retry makes sense. Notifications use a connection of
 * their own, and each connection is closed by the object that owns it.
 */
#include <libpq-fe.h>

#include <poll.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/backend/Store.h"

namespace backend {

namespace {

// PostgreSQL numbers its parameters: "a = ? AND b = ?" becomes "a = $1 AND b = $2". A '?' inside a
// quoted literal would be numbered too, so statements must use it for parameters only.
std::string Placeholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (char c : sql) {
        if (c == '?') {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// Together with std::equal_to<> this lets prepared_ be searched by string_view, without building a
// string for each lookup.
struct SqlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A view of one row at a time in a result it does not own. Text points into that result, so it
// must be copied to outlive the Each call.
class PgCursor final : public DbCursor {
public:
    explicit PgCursor(const PGresult* r) : r_(r) {}
    int row = 0;
    bool IsNull(int column) const override { return PQgetisnull(r_, row, column) != 0; }
    std::string_view Text(int column) const override {
        return {PQgetvalue(r_, row, column), static_cast<std::size_t>(PQgetlength(r_, row, column))};
    }
    // Values arrive as text. A NULL has empty text and so reads as 0; IsNull tells the two apart.
    std::int64_t Int(int column) const override {
        std::string_view t = Text(column);
        std::int64_t v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }

private:
    const PGresult* r_;
};

class PgConn final : public DbConn {
public:
    PgConn(PGconn* c, std::string schema) : conn_(c), schema_(std::move(schema)) {}

    // Session settings, again after a reconnect.
    void Setup() {
        // The warning level also hides the notice that CREATE SCHEMA IF NOT EXISTS gives when the
        // schema is already there.
        Script("SET client_min_messages TO warning; SET synchronous_commit TO on");
        if (schema_.empty()) return;
        try {
            // The name goes into the SQL unquoted, which relies on the ValidSchemaName check in
            // OpenPostgres.
            Script("CREATE SCHEMA IF NOT EXISTS " + schema_);
        } catch (const DbError& e) {
            if (e.kind != DbError::Kind::Unique) throw;  // made at the same moment by another instance
        }
        Script("SET search_path TO " + schema_);
    }
    ~PgConn() override { PQfinish(conn_); }

    DbDialect Dialect() const override { return DbDialect::Postgres; }

    std::int64_t Exec(std::string_view sql, const DbParams& params) override {
        PGresult* r = Run(sql, params);
        // The count comes as text, such as "3", and is empty for statements that count no rows,
        // which gives 0.
        const char* n = PQcmdTuples(r);
        std::int64_t changed = (n && *n) ? std::strtoll(n, nullptr, 10) : 0;
        PQclear(r);
        return changed;
    }

    std::vector<DbRow> Query(std::string_view sql, const DbParams& params) override {
        PGresult* r = Run(sql, params);
        std::vector<DbRow> rows;
        int nrows = PQntuples(r), ncols = PQnfields(r);
        rows.reserve(nrows);
        for (int i = 0; i < nrows; ++i) {
            DbRow row;
            row.reserve(ncols);
            for (int j = 0; j < ncols; ++j) {
                // PQgetvalue returns empty text for NULL as well, so only this test keeps NULL
                // apart from an empty string.
                if (PQgetisnull(r, i, j))
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(std::string(PQgetvalue(r, i, j), static_cast<std::size_t>(PQgetlength(r, i, j))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(r);
        return rows;
    }

    void Each(std::string_view sql, const DbParams& params, const std::function<void(const DbCursor&)>& row) override {
        // The unique_ptr frees the result even if the callback throws.
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(Run(sql, params), PQclear);
        PgCursor cursor(r.get());
        for (int n = PQntuples(r.get()); cursor.row < n; ++cursor.row) row(cursor);
    }

    // PQexec accepts several statements in one text, which the calls with parameters in Run do
    // not.
    void Script(std::string_view sql) override {
        std::string text(sql);
        PGresult* r = PQexec(conn_, text.c_str());
        Check(r);
        PQclear(r);
    }

private:
    // On failure this frees the result itself, so callers clear it only after a normal return.
    // Message and code are copied first because they point into the result.
    void Check(PGresult* r) {
        auto st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        std::string what = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        std::string code = state ? state : "";
        PQclear(r);
        if (code == "23505") throw DbError(DbError::Kind::Unique, what);
        // Serialization failure and deadlock: the same transaction can succeed when run again from
        // its start.
        if (code == "40001" || code == "40P01") throw DbError(DbError::Kind::Retry, what);
        throw DbError(DbError::Kind::Other, what);
    }

    PGresult* Run(std::string_view sql, const DbParams& params) {
        if (PQstatus(conn_) == CONNECTION_BAD) {
            // The database went away (restart, network): connect again; this statement fails, a retry may pass.
            PQreset(conn_);
            prepared_.clear();  // they went with the old session
            if (PQstatus(conn_) == CONNECTION_OK) Setup();
            // Thrown even after a successful reconnect: an open transaction ended with the old
            // session, and running this statement alone would apply only part of it.
            throw DbError(DbError::Kind::Other, "the PostgreSQL connection was lost");
        }
        // Holds the text of numbers until the statement has run. It is sized up front because
        // values points into its strings, which must not move.
        std::vector<std::string> storage(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (std::holds_alternative<std::nullptr_t>(params[i])) {
                values[i] = nullptr;
                continue;
            }
            // Text parameters are passed as they are; only numbers need text of their own.
            const std::string* text = std::get_if<std::string>(&params[i]);
            if (!text) {
                storage[i] = std::to_string(std::get<std::int64_t>(params[i]));
                text = &storage[i];
            }
            values[i] = text->c_str();
            lengths[i] = static_cast<int>(text->size());
        }
        const int n = static_cast<int>(params.size());
        PGresult* r = nullptr;
        if (const std::string* name = Prepared(sql, n))
            r = PQexecPrepared(conn_, name->c_str(), n, values.data(), lengths.data(), nullptr, 0);
        else
            r = PQexecParams(conn_, Placeholders(sql).c_str(), n, nullptr, values.data(), lengths.data(), nullptr, 0);
        Check(r);
        return r;
    }

    // Every statement is prepared once per connection (the database parses and plans it once, and each run sends
    // only its parameters); past the limit, statements run unprepared.
    const std::string* Prepared(std::string_view sql, int params) {
        if (auto it = prepared_.find(sql); it != prepared_.end()) return &it->second;
        if (prepared_.size() >= kMaxPrepared) return nullptr;
        // Entries are only ever cleared together with their session, so the size gives an unused
        // name: s0, s1 and so on.
        std::string name = "s" + std::to_string(prepared_.size());
        PGresult* r = PQprepare(conn_, name.c_str(), Placeholders(sql).c_str(), params, nullptr);
        Check(r);
        PQclear(r);
        // The pointer stays valid when the map grows, as an unordered_map does not move its
        // elements.
        return &prepared_.emplace(std::string(sql), std::move(name)).first->second;
    }

    static constexpr std::size_t kMaxPrepared = 256;
    PGconn* conn_;
    std::string schema_;
    std::unordered_map<std::string, std::string, SqlHash, std::equal_to<>> prepared_;  // statement text -> its name on this connection
};

class PgListener final : public DbListener {
public:
    explicit PgListener(PGconn* c) : conn_(c) {}
    ~PgListener() override { PQfinish(conn_); }

    // True when at least one notification came; their number and payload are dropped. A lost
    // connection throws and is not reopened here, so the caller needs a new listener.
    bool Wait(int timeoutMs) override {
        int fd = PQsocket(conn_);
        if (fd < 0 || PQstatus(conn_) != CONNECTION_OK) throw DbError(DbError::Kind::Other, "listener connection lost");
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) < 0) return false;
        if (!PQconsumeInput(conn_)) throw DbError(DbError::Kind::Other, PQerrorMessage(conn_));
        bool any = false;
        // Takes all that are waiting: those already read from the socket would not wake the next
        // poll.
        while (PGnotify* n = PQnotifies(conn_)) {
            any = true;
            PQfreemem(n);
        }
        return any;
    }

private:
    PGconn* conn_;
};

// Guards names that are joined into SQL unquoted. Lower case survives PostgreSQL's folding, and 60
// stays below its limit of 63 bytes. "game_2" passes; "2game" and "Game" do not.
bool ValidSchemaName(const std::string& s) {
    if (s.empty() || s.size() > 60) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return !(s[0] >= '0' && s[0] <= '9');
}

}  // namespace

std::unique_ptr<DbConn> OpenPostgres(const std::string& conninfo, const std::string& schema, std::string* error) {
    if (!schema.empty() && !ValidSchemaName(schema)) {
        if (error) *error = "schema name must be lower-case letters, digits and underscores";
        return nullptr;
    }
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (!c || PQstatus(c) != CONNECTION_OK) {
        // The message names the host and database, never the password.
        if (error) *error = std::string("could not connect to PostgreSQL: ") + (c ? PQerrorMessage(c) : "out of memory");
        // A failed connect still returns an object that has to be freed; it is null only when
        // memory ran out.
        if (c) PQfinish(c);
        return nullptr;
    }
    // From here PgConn owns the connection, so a failed Setup closes it on return.
    auto conn = std::make_unique<PgConn>(c, schema);
    try {
        conn->Setup();
    } catch (const std::exception& e) {
        if (error) *error = std::string("could not set up the PostgreSQL session: ") + e.what();
        return nullptr;
    }
    return conn;
}

std::unique_ptr<DbListener> ListenPostgres(const std::string& conninfo, const std::string& channel, std::string* error) {
    if (!ValidSchemaName(channel)) {
        if (error) *error = "channel name must be lower-case letters, digits and underscores";
        return nullptr;
    }
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (!c || PQstatus(c) != CONNECTION_OK) {
        if (error) *error = std::string("could not connect to PostgreSQL: ") + (c ? PQerrorMessage(c) : "out of memory");
        if (c) PQfinish(c);
        return nullptr;
    }
    // LISTEN takes no parameters, so the checked channel name is joined into the text.
    PGresult* r = PQexec(c, ("LISTEN " + channel).c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok && error) *error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) {
        PQfinish(c);
        return nullptr;
    }
    return std::make_unique<PgListener>(c);
}

}  // namespace backend

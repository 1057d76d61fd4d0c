#pragma once
// Storage of the backend: a small pool of SQLite or PostgreSQL connections with bound-parameter SQL.
// SQL text uses "?" placeholders in both dialects.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend {

using DbValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using DbParams = std::vector<DbValue>;
using DbRow = std::vector<std::optional<std::string>>;

enum class DbDialect { Sqlite, Postgres };

class DbError : public std::runtime_error {
public:
    enum class Kind { Other, Unique, Retry };  // Retry: busy, deadlock or serialization failure
    DbError(Kind kind, const std::string& what) : std::runtime_error(what), kind(kind) {}
    Kind kind;
};

// One result row, valid only inside the visitor that receives it.
class DbCursor {
public:
    virtual bool IsNull(int column) const = 0;
    virtual std::string_view Text(int column) const = 0;  // "" for NULL
    virtual std::int64_t Int(int column) const = 0;       // 0 for NULL or text that is not a number
protected:
    ~DbCursor() = default;
};

class DbConn {
public:
    virtual ~DbConn() = default;
    virtual DbDialect Dialect() const = 0;
    // Runs one statement; returns the number of rows changed.
    virtual std::int64_t Exec(std::string_view sql, const DbParams& params = {}) = 0;
    virtual std::vector<DbRow> Query(std::string_view sql, const DbParams& params = {}) = 0;
    // The same, each row handed to `row` in place instead of copied out (for the busy reads).
    virtual void Each(std::string_view sql, const DbParams& params, const std::function<void(const DbCursor&)>& row) = 0;
    // Several statements without parameters (schema set-up).
    virtual void Script(std::string_view sql) = 0;
};

// A connection that waits for notifications on one channel (PostgreSQL LISTEN).
class DbListener {
public:
    virtual ~DbListener() = default;
    // Waits up to `timeoutMs` for a notification; true when one or more arrived. Throws DbError when the
    // connection is lost.
    virtual bool Wait(int timeoutMs) = 0;
};

struct StoreOptions {
    // A SQLite file path (optionally "sqlite:" + path), or a PostgreSQL connection string
    // ("postgresql://...", "postgres://..." or "key=value ..." form).
    std::string url;
    // PostgreSQL only: a schema to create and use (letters, digits, underscore); empty uses the default.
    std::string schema;
    int connections = 8;
};

class Store {
public:
    // The schema version this build creates and upgrades to.
    static int SchemaVersion();

    // Opens the pool and creates the tables when missing, or upgrades them in place from an older version;
    // nullptr with a reason on failure, or when the database holds a newer schema than this build knows.
    static std::unique_ptr<Store> Open(const StoreOptions& options, std::string* error);
    ~Store();

    DbDialect Dialect() const { return dialect_; }

    // A listener on `channel` over its own connection; nullptr on SQLite (or with a reason when it fails).
    std::unique_ptr<DbListener> Listen(const std::string& channel, std::string* error = nullptr);

    // A connection for reads (no transaction).
    void Read(const std::function<void(DbConn&)>& fn);
    // One transaction; retried from the start when the database asks for it (busy, deadlock).
    // On SQLite, writes waiting at the same time share one commit (each in its own savepoint), so one sync
    // of the file acknowledges them all; a failing write is rolled back alone.
    void Write(const std::function<void(DbConn&)>& fn);
    // One statement that is a transaction by itself, with its result rows (RETURNING, or a SELECT over
    // data-modifying WITH parts). On PostgreSQL it runs without BEGIN and COMMIT, one round trip instead of
    // three, retried like Write; on SQLite it joins the shared commit of Write.
    std::vector<DbRow> WriteStatement(std::string_view sql, const DbParams& params = {});

    // " FOR UPDATE" on PostgreSQL (row locks in a write), "" on SQLite (writes are serialised already).
    const char* ForUpdate() const { return dialect_ == DbDialect::Postgres ? " FOR UPDATE" : ""; }

private:
    struct WriteJob {
        const std::function<void(DbConn&)>* fn;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable wake;  // done, or its turn to commit for the others
    };

    Store() = default;
    std::unique_ptr<DbConn> Take();
    void Give(std::unique_ptr<DbConn> c);
    void WriteAlone(const std::function<void(DbConn&)>& fn);
    void WriteBatch(std::vector<WriteJob*>& batch);

    std::mutex writeMutex_;
    std::vector<WriteJob*> waiting_;
    bool writing_ = false;

    DbDialect dialect_ = DbDialect::Sqlite;
    StoreOptions options_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<DbConn>> free_;
};

// True when a storage URL names PostgreSQL (else it is a SQLite file).
bool IsPostgresUrl(const std::string& url);

// Connection factories (one file each).
std::unique_ptr<DbConn> OpenSqlite(const std::string& path, std::string* error);
std::unique_ptr<DbConn> OpenPostgres(const std::string& conninfo, const std::string& schema, std::string* error);
std::unique_ptr<DbListener> ListenPostgres(const std::string& conninfo, const std::string& channel, std::string* error);

}  // namespace backend

/*
 * Tests the storage layer directly, without starting the server, on SQLite or PostgreSQL according
 * to the test parameter. Store::Open prepares the database and gives back either a store or
 * nothing plus a reason in `error`. Work then goes through Write and Read, which lend a DbConn to
 * a callback. Results are checked by a later read or by opening the store again, so they rest on
 * what was stored and not on what the writer remembers.
 */
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/backend/Store.h"
#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using StoreTest = BackendTest;

// Writes at the same moment share commits on SQLite: a write that fails must roll back alone, and every write
// that was answered as done must be stored.
TEST_P(StoreTest, ConcurrentWritesFailAloneAndSucceedTogether) {
    std::string error;
    auto store = Store::Open({config.storageUrl, config.storageSchema, 4}, &error);
    ASSERT_TRUE(store) << error;
    constexpr int kThreads = 12, kEach = 15;
    // Atomic because all the threads count into them. `other` collects database errors that are
    // not a uniqueness clash, such as a lock timeout, and must stay at zero.
    std::atomic<int> stored{0}, refused{0}, other{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t)
        pool.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Every second write reuses a name another thread also writes: exactly one of them may win.
                std::string name = i % 2 ? "shared" + std::to_string(i) : "own" + std::to_string(t) + "_" + std::to_string(i);
                try {
                    store->Write([&](DbConn& c) {
                        c.Exec("INSERT INTO accounts (player_id, entity_id, username_key, created) VALUES (?, ?, ?, ?)",
                               {"p" + std::to_string(t) + "_" + std::to_string(i), "e" + std::to_string(t) + "_" + std::to_string(i),
                                name, std::int64_t{1}});
                    });
                    // Reached only when Write has returned without throwing, so this counts writes
                    // reported as done. An increment inside the callback would also count work
                    // that was rolled back later.
                    ++stored;
                } catch (const DbError& e) {
                    (e.kind == DbError::Kind::Unique ? refused : other)++;
                }
            }
        });
    for (auto& th : pool) th.join();
    EXPECT_EQ(other.load(), 0);
    // 12 * 8 = 96 own names plus 15 / 2 = 7 shared ones makes 103 stored, leaving 180 - 103 = 77
    // refused.
    int own = kThreads * ((kEach + 1) / 2), shared = kEach / 2;
    EXPECT_EQ(stored.load(), own + shared);
    EXPECT_EQ(refused.load(), kThreads * kEach - own - shared);
    std::vector<DbRow> rows;
    store->Read([&](DbConn& c) { rows = c.Query("SELECT COUNT(*) FROM accounts"); });
    // Compares the table itself with the count: a lost write would make it smaller, and a refused
    // one that left its row behind would make it larger.
    EXPECT_EQ(rows.at(0).at(0).value_or(""), std::to_string(own + shared));
}

// A database made by the first schema (which kept no version) is upgraded in place with its rows (player data
// too, whose table SQLite rebuilds); a database newer than this build is refused with a clear reason and left as it is.
TEST_P(StoreTest, FirstSchemaIsUpgradedInPlaceAndANewerOneRefused) {
    std::ifstream in(std::string(DROVASK_SOURCE_DIR) + "/tests/platform/backend/schema-v1.sql");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::string sql = text.str();
    bool pg = GetParam() == "postgres";
    // The schema file writes AUTO_ID where the two databases need different SQL for a
    // self-numbering key, so it is filled in before the script runs.
    const std::string token = "AUTO_ID", with = pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    // The search goes on behind the inserted text, so the replacement is not scanned again and the
    // loop ends whatever it contains.
    for (auto pos = sql.find(token); pos != std::string::npos; pos = sql.find(token, pos + with.size()))
        sql.replace(pos, token.size(), with);
    std::string error;
    {
        // A bare connection, because Store::Open would bring the schema up to date before the old
        // rows are in. The block closes it again before the store opens the same database.
        auto conn = pg ? OpenPostgres(config.storageUrl, config.storageSchema, &error)
                       : OpenSqlite(config.storageUrl, &error);
        ASSERT_TRUE(conn) << error;
        conn->Script(sql);
        conn->Exec("INSERT INTO accounts (player_id, entity_id, username, username_key, created) VALUES (?, ?, ?, ?, ?)",
                   {std::string("P1"), std::string("E1"), std::string("Old_One"), std::string("old_one"), std::int64_t{5}});
        // No secret is given, as an old user has none; the upgraded row must show NULL in
        // secret_hash.
        conn->Exec("INSERT INTO social_users (uid, name, name_key, created) VALUES (?, ?, ?, ?)",
                   {std::string("100"), std::string("Old"), std::string("old"), std::int64_t{5}});
        // The line breaks in the value show that the text is carried over exactly and not parsed
        // and written anew.
        conn->Exec("INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES (?, ?, ?, ?, ?)",
                   {std::string("P1"), std::string("Coins"), std::string("[\n  7\n]"), std::int64_t{0}, std::int64_t{9}});
    }
    for (int open = 0; open < 2; ++open) {  // the second open finds the current version and changes nothing
        auto store = Store::Open({config.storageUrl, config.storageSchema, 1}, &error);
        ASSERT_TRUE(store) << error;
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) {
            // Four tables joined without a condition give the product of their row counts. One
            // result row therefore proves one row in each, so a second version entry or a
            // duplicated player value would show up.
            rows = c.Query("SELECT a.username, s.name, s.secret_hash, v.version, d.value, d.is_public, d.updated "
                           "FROM accounts a, social_users s, schema_version v, user_data d");
        });
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].value_or(""), "Old_One");
        EXPECT_EQ(rows[0][1].value_or(""), "Old");
        EXPECT_FALSE(rows[0][2]);
        EXPECT_EQ(rows[0][3].value_or(""), std::to_string(Store::SchemaVersion()));
        EXPECT_EQ(rows[0][4].value_or(""), "[\n  7\n]");
        EXPECT_EQ(rows[0][5].value_or(""), "0");
        EXPECT_EQ(rows[0][6].value_or(""), "9");
    }
    {
        // The player's key stays one row: a write of it replaces the value.
        auto store = Store::Open({config.storageUrl, config.storageSchema, 1}, &error);
        ASSERT_TRUE(store) << error;
        std::vector<DbRow> rows;
        store->Write([&](DbConn& c) {
            // ON CONFLICT needs a unique key on exactly these two columns, so the statement would
            // fail if the upgrade had lost it. is_public is not in the update list, so the
            // existing row keeps its 0.
            c.Exec("INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES (?, ?, ?, ?, ?) "
                   "ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value, updated = excluded.updated",
                   {std::string("P1"), std::string("Coins"), std::string("8"), std::int64_t{1}, std::int64_t{10}});
            rows = c.Query("SELECT value, updated FROM user_data WHERE player_id = ?", {std::string("P1")});
        });
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].value_or(""), "8");
        EXPECT_EQ(rows[0][1].value_or(""), "10");
    }
    {
        auto store = Store::Open({config.storageUrl, config.storageSchema, 1}, &error);
        ASSERT_TRUE(store) << error;
        // One above the newest known version is the smallest step that must be refused. The block
        // ends the store before the next open.
        store->Write([&](DbConn& c) { c.Exec("UPDATE schema_version SET version = ?", {std::int64_t{Store::SchemaVersion() + 1}}); });
    }
    EXPECT_FALSE(Store::Open({config.storageUrl, config.storageSchema, 1}, &error));
    EXPECT_NE(error.find("newer than this server knows"), std::string::npos) << error;
}

// Rows handed over in place carry the same values as copied ones: numbers as numbers, text as stored, NULL as
// NULL; a visitor that throws leaves the connection fit for the next statement.
TEST_P(StoreTest, RowsVisitedInPlaceMatchCopiedRowsAndSurviveAThrow) {
    std::string error;
    auto store = Store::Open({config.storageUrl, config.storageSchema, 1}, &error);
    ASSERT_TRUE(store) << error;
    // Quotes, a statement separator, a line break and a two-byte UTF-8 letter: bound as a
    // parameter, this must come back as plain text.
    const std::string odd = "quote ' and \"; DROP TABLE x; --\n\xC3\xA9";
    store->Write([&](DbConn& c) {
        c.Exec("INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES (?, ?, ?, ?, ?)",
               {std::string("p1"), std::string("a"), odd, std::int64_t{1}, std::int64_t{-5}});
        // An empty string must not turn into NULL, and the time is too large for 32 bits, so a
        // narrowed integer would be noticed.
        c.Exec("INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES (?, ?, ?, ?, ?)",
               {std::string("p1"), std::string("b"), std::string(), std::int64_t{0}, std::int64_t{1'800'000'000'123}});
        c.Exec("INSERT INTO accounts (player_id, entity_id, created) VALUES (?, ?, ?)",
               {std::string("p1"), std::string("e1"), std::int64_t{7}});
    });
    // The fixed order lets the two results be compared row by row, with "a" at index 0.
    const char* sql = "SELECT data_key, value, is_public, updated FROM user_data WHERE player_id = ? ORDER BY data_key";
    std::vector<std::tuple<std::string, std::string, std::int64_t, std::int64_t>> seen;
    std::vector<DbRow> copied;
    store->Read([&](DbConn& c) {
        copied = c.Query(sql, {std::string("p1")});
        c.Each(sql, {std::string("p1")}, [&](const DbCursor& r) {
            // Text is copied into strings because `seen` is read after the visit, when the cursor
            // has moved on.
            seen.emplace_back(std::string(r.Text(0)), std::string(r.Text(1)), r.Int(2), r.Int(3));
        });
    });
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_EQ(copied.size(), 2u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // NULL would become "?" here, so the stored empty string is told apart from it.
        EXPECT_EQ(std::get<0>(seen[i]), copied[i][0].value_or("?"));
        EXPECT_EQ(std::get<1>(seen[i]), copied[i][1].value_or("?"));
        EXPECT_EQ(std::to_string(std::get<2>(seen[i])), copied[i][2].value_or("?"));
        EXPECT_EQ(std::to_string(std::get<3>(seen[i])), copied[i][3].value_or("?"));
    }
    EXPECT_EQ(std::get<1>(seen[0]), odd);
    EXPECT_EQ(std::get<3>(seen[0]), -5);
    EXPECT_EQ(std::get<3>(seen[1]), 1'800'000'000'123);

    bool null = false;
    // Starts non-empty, so finding it empty proves that the visitor ran and set it. Afterwards
    // only its length is looked at, not the characters it points to.
    std::string_view nullText = "x";
    int visits = 0;
    store->Read([&](DbConn& c) {
        c.Each("SELECT username, created FROM accounts WHERE player_id = ?", {std::string("p1")}, [&](const DbCursor& r) {
            null = r.IsNull(0) && !r.IsNull(1);
            nullText = r.Text(0);
            // A NULL column read as a number gives 0, so code that must tell it from a stored 0
            // has to ask IsNull.
            EXPECT_EQ(r.Int(0), 0);
            EXPECT_EQ(r.Int(1), 7);
        });
        // Two rows match, but the throw ends the visit at the first: one visit here and two in the
        // full run after it make the expected 3. That run uses the same connection and SQL, so a
        // statement left half-read would show.
        EXPECT_THROW(c.Each(sql, {std::string("p1")}, [&](const DbCursor&) {
            ++visits;
            throw std::runtime_error("stop");
        }), std::runtime_error);
        c.Each(sql, {std::string("p1")}, [&](const DbCursor&) { ++visits; });
    });
    EXPECT_TRUE(null);
    EXPECT_TRUE(nullText.empty());
    EXPECT_EQ(visits, 3);
}

DROVASK_BACKEND_STORES(StoreTest);

}  // namespace
}  // namespace backend::test

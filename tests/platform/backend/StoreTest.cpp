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
                    ++stored;
                } catch (const DbError& e) {
                    (e.kind == DbError::Kind::Unique ? refused : other)++;
                }
            }
        });
    for (auto& th : pool) th.join();
    EXPECT_EQ(other.load(), 0);
    int own = kThreads * ((kEach + 1) / 2), shared = kEach / 2;
    EXPECT_EQ(stored.load(), own + shared);
    EXPECT_EQ(refused.load(), kThreads * kEach - own - shared);
    std::vector<DbRow> rows;
    store->Read([&](DbConn& c) { rows = c.Query("SELECT COUNT(*) FROM accounts"); });
    EXPECT_EQ(rows.at(0).at(0).value_or(""), std::to_string(own + shared));
}

DROVASK_BACKEND_STORES(StoreTest);

}  // namespace
}  // namespace backend::test

#pragma once
// A backend server on loopback over a fresh store (a temporary SQLite file, or a fresh PostgreSQL schema when
// DROVASK_TEST_PG is set), a fake wall clock, and clients that drain their own main-thread queue.
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend/Client.h"
#include "platform/backend/HttpClient.h"
#include "platform/backend/Server.h"
#include "platform/engine/MainThread.h"

namespace backend::test {

using json = nlohmann::json;

struct Reply {
    bool ok = false;
    Error error;
    json data;
};

// Starts a call with a callback, drains `queue` until it arrives, and checks it arrived once.
template <class Start>
Reply Await(engine::MainThreadQueue& queue, Start start) {
    std::optional<Reply> reply;
    int calls = 0;
    start([&](bool ok, const Error& e, const json& d) {
        reply = Reply{ok, e, d};
        ++calls;
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reply && std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    queue.Drain();
    EXPECT_EQ(calls, 1);
    return reply.value_or(Reply{});
}

inline std::string StoreKind(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

struct Player {
    std::unique_ptr<engine::MainThreadQueue> queue;
    std::unique_ptr<Client> client;
    std::string playerId;
    std::string name;
};

class BackendTest : public ::testing::TestWithParam<std::string> {
public:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        dir_ = std::filesystem::temp_directory_path() /
               ("drovask-backend-" + std::to_string(::getpid()) + "-" + std::to_string(randombytes_random()));
        std::filesystem::create_directories(dir_);
        config.passwordOpsLimit = 1;  // the cheapest Argon2id: tests check behaviour, not cost
        config.passwordMemLimit = 8192;
        config.threads = 16;
        config.storageConnections = 4;
        config.clock = [this] { return now.load(); };
        config.socialStandIn = true;
        config.connectionsPerAddress = 1000;  // every test client comes from the one loopback address
        if (GetParam() == "postgres") {
            const char* pg = std::getenv("DROVASK_TEST_PG");
            if (!pg || !*pg) GTEST_SKIP() << "DROVASK_TEST_PG not set";
            config.storageUrl = pg;
            config.storageSchema = "t" + std::to_string(::getpid()) + "_" + std::to_string(randombytes_random());
        } else {
            config.storageUrl = (dir_ / "backend.db").string();
        }
    }

    void TearDown() override {
        players_.clear();
        if (server) server->Stop();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Starts the server with `config` as it stands.
    void Start() {
        server = std::make_unique<Server>(config);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }

    Player& NewClient() {
        auto p = std::make_unique<Player>();
        p->queue = std::make_unique<engine::MainThreadQueue>();
        p->client = std::make_unique<Client>(server->BaseUrl(), *p->queue);
        players_.push_back(std::move(p));
        return *players_.back();
    }

    // A registered, logged-in player with a display name.
    Player& NewPlayer(const std::string& name) {
        Player& p = NewClient();
        auto r = Await(*p.queue, [&](auto cb) { p.client->RegisterUser(name, "secret-" + name, cb); });
        EXPECT_TRUE(r.ok) << r.error.name;
        p.playerId = r.data.value("playerId", "");
        auto d = Await(*p.queue, [&](auto cb) { p.client->UpdateDisplayName(name, cb); });
        EXPECT_TRUE(d.ok) << d.error.name;
        p.name = name;
        return p;
    }

    template <class Start>
    Reply Call(Player& p, Start start) {
        return Await(*p.queue, start);
    }

    HttpResponse Post(const std::string& path, const std::string& json, HttpFields headers = {}) {
        return SendHttp(MakeJsonPost(server->BaseUrl() + path, json, std::move(headers)));
    }

    std::filesystem::path dir_;
    ServerConfig config;
    std::atomic<std::int64_t> now{1'800'000'000};
    std::unique_ptr<Server> server;
    std::vector<std::unique_ptr<Player>> players_;
};

#define DROVASK_BACKEND_STORES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values(std::string("sqlite"), std::string("postgres")), \
                             ::backend::test::StoreKind)

}  // namespace backend::test

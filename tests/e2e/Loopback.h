/*
 * Runs both servers and the honest clients inside the test process, with Pump as the step that
 * moves the clients forward. SetUp gives the backend and the room server one random key, so a
 * ticket issued by the first is accepted by the second. Join takes a ticket through TicketFor,
 * connects a client and records what it hears in its Heard. Between Pump calls the honest clients
 * do not update, so a test waits for an effect by pumping until a condition holds.
 */
#pragma once
// What the e2e tool tests share: a backend and a room server with tickets on loopback, honest realtime clients
// in this process drained from one queue, and accounts with room tickets from the backend.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/Client.h"
#include "platform/backend/Server.h"
#include "platform/engine/MainThread.h"
#include "platform/realtime/Client.h"
#include "platform/realtime/RoomServer.h"
#include "platform/ticket/RoomTicket.h"

namespace e2e {

// Everything an honest client hears of remote calls, streams and properties.
struct Heard : rt::ClientCallbacks, rt::ObjectListener {
    // In order of arrival and not cleared between checks, so HeardCall answers for the client's
    // whole life.
    std::vector<rt::RpcCall> calls;
    std::vector<std::pair<int, rt::MessageInfo>> streams;  // view id, info
    std::vector<rt::Instantiation> objects;
    void OnRpc(const rt::RpcCall& c) override { calls.push_back(c); }
    void OnInstantiate(const rt::Instantiation& i) override { objects.push_back(i); }
    void OnStream(int viewId, const std::vector<rt::Value>&, const rt::MessageInfo& info) override {
        streams.emplace_back(viewId, info);
    }
    bool HeardCall(const std::string& method) const {
        for (const auto& c : calls)
            if (c.method == method) return true;
        return false;
    }
};

// Kept behind a unique_ptr, because the client is given the address of heard, which must not move.
struct Honest {
    std::unique_ptr<rt::Client> client;
    Heard heard;
    rt::Client* operator->() { return client.get(); }
};

class Loopback : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("drovask-e2e-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run may bear the same name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        key = ticket::RandomKey();
        backend::ServerConfig b;
        b.storageUrl = (dir / "backend.db").string();
        b.ticketKey = key;
        b.threads = 8;
        backendServer = std::make_unique<backend::Server>(b);
        std::string error;
        // A fatal failure here skips the test body but not TearDown, which is why the servers are
        // tested for null there.
        ASSERT_TRUE(backendServer->Start(&error)) << error;
        rt::ServerConfig r;
        // One server takes both regions, so a test can offer an "eu" ticket for "us".
        r.regions = {"eu", "us"};
        r.ticketKey = key;
        r.logLevel = rt::LogLevel::Warning;
        rooms = std::make_unique<rt::RoomServer>(r);
        ASSERT_TRUE(rooms->Start(&error)) << error;
    }
    void TearDown() override {
        // Clients go first, while the servers they talk to are still running.
        honest.clear();
        accounts.clear();
        queue.Drain();
        if (rooms) rooms->Stop();
        if (backendServer) backendServer->Stop();
        // With an error code the removal reports failure instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Registers an account and returns a room ticket for "eu" from the backend.
    std::string TicketFor(const std::string& name) {
        auto c = std::make_unique<backend::Client>(backendServer->BaseUrl(), queue);
        bool done = false, ok = false;
        std::string ticket;
        // The callbacks write to this function's locals, so it pumps until done is set. Only the
        // inner callback sets it, whether or not a ticket came.
        c->RegisterUser(name, "pass-" + name + "-1234", [&](bool s, const backend::Error& e, const nlohmann::json&) {
            EXPECT_TRUE(s) << e.message;
            c->GetRoomTicket("eu", [&](bool s2, const backend::Error& e2, const nlohmann::json& r) {
                EXPECT_TRUE(s2) << e2.message;
                ok = s2;
                if (s2) ticket = r["ticket"].get<std::string>();
                done = true;
            });
        });
        // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failure
        // the returned ticket is empty.
        EXPECT_TRUE(Pump([&] { return done; })) << "no ticket for " << name;
        EXPECT_TRUE(ok);
        accounts.push_back(std::move(c));
        return ticket;
    }
    // An honest client with its account's ticket, in `room` (created by the first).
    Honest& Join(const std::string& name, const std::string& room, int port = 0) {
        rt::ClientSettings s;
        // Port 0 stands for the fixture's own room server.
        s.regions["eu"] = "127.0.0.1:" + std::to_string(port ? port : rooms->Port());
        s.appVersion = "1.45";
        auto h = std::make_unique<Honest>();
        h->client = std::make_unique<rt::Client>(s, queue);
        h->client->AddCallbackTarget(&h->heard);
        h->client->SetObjectListener(&h->heard);
        h->client->SetAuthTicket(TicketFor(name));
        h->client->SetNickName(name);
        EXPECT_TRUE(h->client->ConnectToRegion("eu"));
        rt::Client* c = h->client.get();
        // Pump updates only the clients in this list, so the new one must be in it before the
        // first wait.
        honest.push_back(std::move(h));
        EXPECT_TRUE(Pump([&] { return c->InLobby(); }, 20)) << name << " never reached the lobby";
        EXPECT_TRUE(c->JoinOrCreateRoom(room, {}));
        EXPECT_TRUE(Pump([&] { return c->InRoom(); }, 20)) << name << " never joined " << room;
        // Stays valid when later joins grow the vector, which holds pointers.
        return *honest.back();
    }
    // The condition may itself pump a ForgedClient for a few milliseconds. It is tested once more
    // after the deadline, so even a wait of 0 seconds checks it.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            queue.Drain();
            for (auto& h : honest) h->client->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        queue.Drain();
        return done();
    }

    std::filesystem::path dir;
    ticket::Key key;
    // Declared ahead of the clients built on it, and so destroyed after them.
    engine::MainThreadQueue queue;
    std::unique_ptr<backend::Server> backendServer;
    std::unique_ptr<rt::RoomServer> rooms;
    std::vector<std::unique_ptr<backend::Client>> accounts;
    std::vector<std::unique_ptr<Honest>> honest;
};

}  // namespace e2e

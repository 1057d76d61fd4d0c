/*
 * Runs registration, login, sessions and display names against a running server, once for each
 * store the suite is instantiated with. A test fills config before Start(), then makes its players
 * and sends requests. Call() sends through a client and hands back the finished reply, while
 * Post() goes straight to the HTTP endpoint, for requests from many threads or with headers the
 * client no longer holds. Waiting times are passed by moving the shared clock value now, not by
 * sleeping. Players from NewPlayer() log in with "secret-" followed by their name.
 */
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

using AccountTest = BackendTest;

// Processes started by this one (the server's hashing helpers).
std::vector<pid_t> Children() {
    std::vector<pid_t> out;
    // Linux lists child processes under the thread that started them, so the lists of all threads
    // are joined. A list that can't be opened adds nothing.
    for (auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream f(task.path() / "children");
        for (pid_t pid; f >> pid;) out.push_back(pid);
    }
    return out;
}

TEST_P(AccountTest, RegisterThenLoginAndRefusals) {
    Start();
    Player& a = NewClient();
    auto reg = Call(a, [&](auto cb) { a.client->RegisterUser("Alice_1", "hunter22", cb); });
    ASSERT_TRUE(reg.ok) << reg.error.name;
    EXPECT_TRUE(reg.data["newlyCreated"].get<bool>());
    EXPECT_TRUE(a.client->IsLoggedIn());
    auto login = a.client->CurrentLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->playerId, reg.data["playerId"]);
    EXPECT_FALSE(login->entityId.empty());

    Player& b = NewClient();
    // User names compare without letter case.
    auto ok = Call(b, [&](auto cb) { b.client->LoginWithUsername("alice_1", "hunter22", cb); });
    ASSERT_TRUE(ok.ok) << ok.error.name;
    EXPECT_EQ(ok.data["playerId"], reg.data["playerId"]);
    EXPECT_FALSE(ok.data["newlyCreated"].get<bool>());

    // A client that has never logged in, so IsLoggedIn() after the refusal shows that a failed
    // login leaves no session behind.
    Player& c = NewClient();
    auto wrong = Call(c, [&](auto cb) { c.client->LoginWithUsername("Alice_1", "hunter23", cb); });
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error.code, 1005);
    EXPECT_FALSE(c.client->IsLoggedIn());
    auto unknown = Call(c, [&](auto cb) { c.client->LoginWithUsername("nobody", "hunter22", cb); });
    EXPECT_EQ(unknown.error.code, 1005);  // the same answer as a wrong password

    auto taken = Call(c, [&](auto cb) { c.client->RegisterUser("ALICE_1", "another1", cb); });
    EXPECT_EQ(taken.error.code, 1009);
    EXPECT_EQ(taken.error.name, "UsernameNotAvailable");

    // 1002 refuses the name: two characters, a hyphen, quotes and spaces, or 22 characters. 1003
    // refuses the password, here one of five characters, with a name that is fine.
    struct Case {
        const char* username;
        const char* password;
        int code;
    } cases[] = {
        {"ab", "longenough", 1002},           {"has-hyphen", "longenough", 1002},
        {"x'; DROP TABLE accounts;--", "longenough", 1002},
        {"waytoolongusername_123", "longenough", 1002},
        {"fine_name", "12345", 1003},
    };
    for (const auto& k : cases) {
        auto r = Call(c, [&](auto cb) { c.client->RegisterUser(k.username, k.password, cb); });
        EXPECT_FALSE(r.ok) << k.username;
        EXPECT_EQ(r.error.code, k.code) << k.username;
    }
}

TEST_P(AccountTest, FailedLoginsAreSlowedThenLocked) {
    // Failures one to three are answered at once. From the third on a wait is due before the next
    // try, one second after the third and two after the fourth, and the sixth failure locks the
    // account for 600 seconds.
    config.accountSlowAfter = 3;
    config.accountLockAfter = 6;
    config.lockSeconds = 600;
    Start();
    NewPlayer("victim");
    Player& x = NewClient();
    auto attempt = [&](const char* password) {
        return Call(x, [&](auto cb) { x.client->LoginWithUsername("victim", password, cb); });
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(attempt("wrong-pass").error.code, 1005);
    // Slowed: the next try too soon is refused without looking at the password.
    EXPECT_EQ(attempt("secret-victim").error.code, 1010);
    now += 1;
    EXPECT_EQ(attempt("wrong-pass").error.code, 1005);  // 4th failure
    now += 1;
    EXPECT_EQ(attempt("wrong-pass").error.code, 1010);  // now 2 s must pass
    // Two seconds have now passed since the fourth failure. The try is checked again, so the one
    // refused in between neither counted as a failure nor restarted the wait.
    now += 1;
    EXPECT_EQ(attempt("wrong-pass").error.code, 1005);  // 5th
    now += 4;
    EXPECT_EQ(attempt("wrong-pass").error.code, 1005);  // 6th: locked
    // 100 of the 600 seconds have gone, so even the right password is refused.
    now += 100;
    auto locked = attempt("secret-victim");
    EXPECT_EQ(locked.error.code, 1008);
    EXPECT_EQ(locked.error.name, "AccountLocked");
    now += 600;
    EXPECT_TRUE(attempt("secret-victim").ok);
    // Success clears the count.
    EXPECT_EQ(attempt("wrong-pass").error.code, 1005);
    // No time passes after the failure above. Had the old count survived the successful login,
    // this try would be refused.
    EXPECT_TRUE(attempt("secret-victim").ok);
}

// Wrong passwords sent all at once are counted one after another: no more of them are checked than the rule
// allows one at a time, and the lock holds against the right password.
TEST_P(AccountTest, ParallelWrongPasswordsAreCountedAsIfSequential) {
    // Of 45 tries the first case checks 3 and refuses 42 with 1010, as the test never moves now
    // and the wait can't run out. The second checks 10 and refuses 35 with 1008, its slow limit of
    // 100 being out of reach.
    struct Case {
        const char* name;
        int slowAfter, lockAfter;
        int checked;  // answered InvalidUsernameOrPassword
        int refused;  // the code of every other answer
    } cases[] = {
        {"throttled", 3, 10, 3, 1010},
        {"locked", 100, 10, 10, 1008},
    };
    // All tries share one address, so its limits are set far above 45 to leave only the account's
    // rules at work.
    config.addressSlowAfter = 1000;
    config.addressLockAfter = 1000;
    for (const auto& k : cases) {
        config.accountSlowAfter = k.slowAfter;
        config.accountLockAfter = k.lockAfter;
        // The limits are set before each start, so the second case needs a server started anew.
        if (server) server->Stop();
        Start();
        std::string user = std::string("target_") + k.name;
        NewPlayer(user);
        constexpr int kAttempts = 45;
        // Each thread writes only its own slot and the slots are read after the joins, so no lock
        // is needed.
        std::vector<int> codes(kAttempts);
        std::vector<std::thread> pool;
        for (int i = 0; i < kAttempts; ++i)
            pool.emplace_back([&, i] {
                auto r = Post("/account/login", json{{"username", user}, {"password", "wrong-" + std::to_string(i)}}.dump());
                auto answer = json::parse(r.body, nullptr, false);
                // An answer that isn't a JSON object is stored as its negated HTTP status, for
                // example -500, which matches neither expected code. Parsing without exceptions
                // matters here, since one escaping a thread would end the whole program.
                codes[i] = answer.is_object() ? answer.value("errorCode", 0) : -r.status;
            });
        for (auto& t : pool) t.join();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 1005), k.checked) << k.name;
        // Both counts together make 45, so no other kind of answer can slip through.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), k.refused), kAttempts - k.checked) << k.name;
        auto right = Post("/account/login", json{{"username", user}, {"password", "secret-" + user}}.dump());
        EXPECT_EQ(json::parse(right.body, nullptr, false).value("errorCode", 0), k.refused) << k.name;
    }
}

// Players behind one address (a carrier's NAT) logging in at the same moment do not slow each other down.
TEST_P(AccountTest, ParallelRightPasswordsFromOneAddressAllPass) {
    // With 24 logins at once and a limit of 3, counting tries still in progress as failures would
    // refuse some of them.
    config.addressSlowAfter = 3;
    Start();
    constexpr int kPlayers = 24;
    for (int i = 0; i < kPlayers; ++i) {
        auto r = Post("/account/register", json{{"username", "nat_" + std::to_string(i)}, {"password", "secret-nat"}}.dump());
        ASSERT_EQ(r.status, 200) << r.body;
    }
    std::vector<int> status(kPlayers);
    std::vector<std::thread> pool;
    for (int i = 0; i < kPlayers; ++i)
        pool.emplace_back([&, i] {
            status[i] = Post("/account/login", json{{"username", "nat_" + std::to_string(i)}, {"password", "secret-nat"}}.dump()).status;
        });
    for (auto& t : pool) t.join();
    EXPECT_EQ(std::count(status.begin(), status.end(), 200), kPlayers);
}

TEST_P(AccountTest, FailuresFromOneAddressLockItForEveryAccount) {
    // Slowing is put out of reach, so the refusal at the end can only be the lock.
    config.addressSlowAfter = 100;
    config.addressLockAfter = 5;
    Start();
    NewPlayer("bystander");
    Player& x = NewClient();
    for (int i = 0; i < 5; ++i) {
        std::string name = "guess" + std::to_string(i);  // a different account each time
        EXPECT_EQ(Call(x, [&](auto cb) { x.client->LoginWithUsername(name, "whatever1", cb); }).error.code, 1005);
    }
    // This account has no failure of its own and the password is right; the five failures on other
    // names, none of them registered here, are what lock it out.
    auto r = Call(x, [&](auto cb) { x.client->LoginWithUsername("bystander", "secret-bystander", cb); });
    EXPECT_EQ(r.error.code, 1008);
}

TEST_P(AccountTest, SessionsExpireAndEndAtLogout) {
    config.sessionSeconds = 60;
    Start();
    Player& p = NewPlayer("timer");
    EXPECT_TRUE(Call(p, [&](auto cb) { p.client->GetUserData({"username"}, cb); }).ok);
    // One second past the 60 second session.
    now += 61;
    auto expired = Call(p, [&](auto cb) { p.client->GetUserData({"username"}, cb); });
    EXPECT_EQ(expired.error.code, 1007);
    ASSERT_TRUE(Call(p, [&](auto cb) { p.client->LoginWithUsername("timer", "secret-timer", cb); }).ok);
    EXPECT_TRUE(Call(p, [&](auto cb) { p.client->GetUserData({"username"}, cb); }).ok);

    // Copied before the logout, because the old session's headers are needed to ask the server
    // itself. It must answer 1006, the session having been ended, and not 1007 as for one that ran
    // out.
    auto headers = p.client->AuthHeaders();
    Call(p, [&](auto cb) { p.client->Logout(cb); });
    EXPECT_FALSE(p.client->IsLoggedIn());
    auto after = Post("/data/get", R"({"keys":["username"]})", headers);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(json::parse(after.body)["errorCode"], 1006);
}

TEST_P(AccountTest, DisplayNamesAreUniqueAndSetAtomically) {
    Start();
    Player& a = NewPlayer("alpha");
    Player& b = NewPlayer("bravo");
    // Both ask for the same name at once: exactly one wins.
    std::optional<Reply> ra, rb;
    // Sent without Call(), which would wait for the first answer before the second request went
    // out.
    a.client->UpdateDisplayName("Racer", [&](bool ok, const Error& e, const json& d) { ra = Reply{ok, e, d}; });
    b.client->UpdateDisplayName("racer", [&](bool ok, const Error& e, const json& d) { rb = Reply{ok, e, d}; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The answers are picked up by draining both clients' queues here. The deadline turns a lost
    // answer into a failed assertion instead of an endless loop.
    while ((!ra || !rb) && std::chrono::steady_clock::now() < deadline) {
        a.queue->Drain();
        b.queue->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ra && rb);
    // Exactly one may succeed. Which one is left to chance, so the rest of the test speaks of
    // winner and loser.
    ASSERT_NE(ra->ok, rb->ok);
    Player& winner = ra->ok ? a : b;
    Player& loser = ra->ok ? b : a;
    EXPECT_EQ((ra->ok ? rb : ra)->error.code, 1058);

    // The holder may set its own name again in another letter case; the other may not.
    EXPECT_TRUE(Call(winner, [&](auto cb) { winner.client->UpdateDisplayName("RACER", cb); }).ok);
    EXPECT_EQ(Call(loser, [&](auto cb) { loser.client->UpdateDisplayName("Racer", cb); }).error.code, 1058);

    auto info = Call(loser, [&](auto cb) { loser.client->GetAccountInfoByDisplayName("rAcEr", cb); });
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.data["accountInfo"]["playerId"], winner.playerId);
    EXPECT_EQ(info.data["accountInfo"]["displayName"], "RACER");
    auto absent = Call(loser, [&](auto cb) { loser.client->GetAccountInfoByDisplayName("nobody-here", cb); });
    EXPECT_EQ(absent.error.code, 1001);
    EXPECT_EQ(absent.error.name, "AccountNotFound");

    // The old name of the winner is free again.
    EXPECT_TRUE(Call(loser, [&](auto cb) { loser.client->UpdateDisplayName(&winner == &a ? "alpha" : "bravo", cb); }).ok);

    // Refused in turn for two characters, 26 characters, a control character and no characters at
    // all.
    for (const char* bad : {"ab", "abcdefghijklmnopqrstuvwxyz", "tab\there", ""}) {
        EXPECT_EQ(Call(a, [&](auto cb) { a.client->UpdateDisplayName(bad, cb); }).error.code, 1004) << bad;
    }
    // 25 characters, counted as characters not bytes.
    EXPECT_TRUE(Call(a, [&](auto cb) { a.client->UpdateDisplayName("Çağrı_Öztürk_ğğğğğğğğğğğğ", cb); }).ok);
}

// Passwords are hashed in helper processes: one that dies costs no login, and none keeps the server's sockets.
TEST_P(AccountTest, HashHelpersThatDieCostNoLoginAndHoldNoServerSocket) {
    Start();
    Player& a = NewClient();
    ASSERT_TRUE(Call(a, [&](auto cb) { a.client->RegisterUser("Helen", "hunter22", cb); }).ok);
    // Read after a registration, which needed a password hashed, so at least one helper must be
    // running.
    auto helpers = Children();
    ASSERT_FALSE(helpers.empty());
    for (pid_t pid : helpers) {  // fresh images of the program, not copies of this many-threaded process
        std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
        std::string name;
        // The kernel separates the arguments in cmdline with zero bytes, so reading up to the
        // first one gives the program name alone.
        std::getline(cmd, name, '\0');
        EXPECT_EQ(name, "drovask-hash-helper");
    }
    for (pid_t pid : helpers) kill(pid, SIGKILL);
    for (pid_t pid : helpers) waitpid(pid, nullptr, 0);  // reaped here, so the server finds its socket closed
    Player& b = NewClient();
    auto ok = Call(b, [&](auto cb) { b.client->LoginWithUsername("Helen", "hunter22", cb); });
    EXPECT_TRUE(ok.ok) << ok.error.name;
    // A wrong password must still get 1005 after the helpers were killed, which shows that
    // passwords are really compared again and not just let through.
    auto wrong = Call(b, [&](auto cb) { b.client->LoginWithUsername("Helen", "hunter23", cb); });
    EXPECT_EQ(wrong.error.code, 1005);
    auto again = Call(b, [&](auto cb) { b.client->LoginWithUsername("Helen", "hunter22", cb); });
    EXPECT_TRUE(again.ok) << again.error.name;
    ASSERT_FALSE(Children().empty());  // a new helper took over

    // Stopped, the server's port refuses connections: no helper holds the listening socket open.
    int port = server->Port();
    players_.clear();
    server->Stop();
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A listening socket lives until its last holder closes it. Had a helper inherited a copy, the
    // kernel would still accept this connection after Stop().
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
}

// Whoever holds the client's login hears each new session token and its end, in order.
TEST_P(AccountTest, LoginListenerHearsEachSessionAndTheLogOut) {
    Start();
    Player& p = NewClient();
    std::vector<std::string> heard;
    p.client->SetLoginListener([&](const std::string& token) { heard.push_back(token); });
    ASSERT_TRUE(Call(p, [&](auto cb) { p.client->RegisterUser("listened", "secret-listened", cb); }).ok);
    // Asserted before indexing, as heard[0] on an empty vector is undefined.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], p.client->CurrentLogin()->entityToken);
    EXPECT_FALSE(Call(p, [&](auto cb) { p.client->LoginWithUsername("listened", "wrong-password", cb); }).ok);
    EXPECT_EQ(heard.size(), 1u);  // a failed login changes nothing
    ASSERT_TRUE(Call(p, [&](auto cb) { p.client->LoginWithUsername("listened", "secret-listened", cb); }).ok);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], p.client->CurrentLogin()->entityToken);
    // Logging in again without logging out first still yields a fresh token, and the listener is
    // told of it.
    EXPECT_NE(heard[1], heard[0]);
    Call(p, [&](auto cb) { p.client->Logout(cb); });
    ASSERT_EQ(heard.size(), 3u);
    // The end of a session is reported as an empty token.
    EXPECT_EQ(heard[2], "");
}

// TEST_P only defines the test bodies; this line supplies the stores they run against.
DROVASK_BACKEND_STORES(AccountTest);

}  // namespace
}  // namespace backend::test

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "tests/platform/backend/Fixture.h"

namespace backend::test {
namespace {

TEST(HttpClientTest, FormEncodingRoundTrips) {
    HttpFields fields = {{"data", "AddedAsFriend\xE2\x88\x80P 1&2=3\xCE\xA3"}, {"empty", ""}, {"plus", "a+b"}};
    std::string encoded = FormEncode(fields);
    EXPECT_EQ(encoded.find(' '), std::string::npos);
    EXPECT_EQ(UrlDecode(UrlEncode(fields[0].second)), fields[0].second);
    EXPECT_EQ(UrlDecode("a+b%2Bc%zz"), "a b+c%zz");
}

TEST(HttpClientTest, TransportFailureAndCancellationEndInOneCallback) {
    engine::MainThreadQueue queue;
    // A port nobody listens on: bind one and close it.
    int port = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        close(fd);
    }
    // A slow server: requests are still running or waiting when the client goes away.
    httplib::Server slow;
    slow.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("late", "text/plain");
    });
    int slowPort = slow.bind_to_any_port("127.0.0.1");
    std::thread t([&] { slow.listen_after_bind(); });

    std::vector<HttpResponse> answers;
    {
        HttpClient http(queue, 1);
        http.Get("http://127.0.0.1:" + std::to_string(port) + "/", [&](const HttpResponse& r) { answers.push_back(r); });
        http.Get("ftp://example/", [&](const HttpResponse& r) { answers.push_back(r); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answers.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_FALSE(answers[0].transportOk);
        EXPECT_FALSE(answers[1].transportOk);
        EXPECT_EQ(answers[1].error, "unsupported scheme");

        // One worker: the first runs (or waits), the second surely waits.
        http.Get("http://127.0.0.1:" + std::to_string(slowPort) + "/slow", [&](const HttpResponse& r) { answers.push_back(r); });
        http.Get("http://127.0.0.1:" + std::to_string(slowPort) + "/slow", [&](const HttpResponse& r) { answers.push_back(r); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    slow.stop();
    t.join();
    queue.Drain();
    ASSERT_EQ(answers.size(), 4u);  // one each, even for the request that never started
    EXPECT_EQ(answers[3].error, "cancelled");
}

using ClientTest = BackendTest;

TEST_P(ClientTest, ErrorsCarryCodeAndNameAndNeverTheBody) {
    Start();
    Player& p = NewClient();
    auto r = Call(p, [&](auto cb) { p.client->LoginWithUsername("someone", "body-secret-pw", cb); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.code, 1005);
    EXPECT_EQ(r.error.name, "InvalidUsernameOrPassword");
    EXPECT_EQ(r.error.httpStatus, 401);
    std::string logged = r.error.ToJson().dump();
    EXPECT_EQ(logged.find("body-secret-pw"), std::string::npos);
    EXPECT_NE(logged.find("/account/login"), std::string::npos);

    // Not logged in: the server refuses, the client reports it.
    auto anon = Call(p, [&](auto cb) { p.client->GetUserData({"username"}, cb); });
    EXPECT_EQ(anon.error.code, 1006);

    // Transport failure is code 2.
    int port = server->Port();
    server->Stop();
    Client gone("http://127.0.0.1:" + std::to_string(port), *p.queue);
    auto down = Call(p, [&](auto cb) { gone.RegisterUser("nobody", "whatever", cb); });
    EXPECT_EQ(down.error.code, 2);
    EXPECT_EQ(down.error.name, "ConnectionError");
}

TEST_P(ClientTest, ForgettingTheLoginWins) {
    Start();
    Player& p = NewPlayer("forgetful");
    EXPECT_TRUE(p.client->IsLoggedIn());
    p.client->ForgetLogin();
    EXPECT_FALSE(p.client->IsLoggedIn());
    EXPECT_TRUE(p.client->AuthHeaders().empty());
    // A login answered after ForgetLogin was asked for before it: it does not come back.
    std::optional<bool> done;
    p.client->LoginWithUsername("forgetful", "secret-forgetful", [&](bool ok, const Error&, const json&) { done = ok; });
    p.client->ForgetLogin();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        p.queue->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done.value_or(false));
    EXPECT_FALSE(p.client->IsLoggedIn());
}

DROVASK_BACKEND_STORES(ClientTest);

}  // namespace
}  // namespace backend::test

namespace backend::test {
namespace {

// TLS end to end: the server with a certificate, the client trusting exactly that certificate.
class TlsTest : public BackendTest {};

TEST_P(TlsTest, ClientReachesTheServerOverHttpsAndRefusesAnUntrustedOne) {
    std::string cert = (dir_ / "cert.pem").string(), key = (dir_ / "key.pem").string();
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + cert +
                      " -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl could not make a test certificate";
    config.tlsCertFile = cert;
    config.tlsKeyFile = key;
    Start();
    ASSERT_EQ(server->BaseUrl().rfind("https://", 0), 0u);

    engine::MainThreadQueue queue;
    ClientOptions trusting;
    trusting.caFile = cert;
    Client client(server->BaseUrl(), queue, trusting);
    auto reg = Await(queue, [&](auto cb) { client.RegisterUser("tls_user", "tls-password", cb); });
    EXPECT_TRUE(reg.ok) << reg.error.message;

    Client untrusting(server->BaseUrl(), queue);  // system store only: the self-made certificate is refused
    auto refused = Await(queue, [&](auto cb) { untrusting.LoginWithUsername("tls_user", "tls-password", cb); });
    EXPECT_EQ(refused.error.code, 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, TlsTest, ::testing::Values(std::string("sqlite")), ::backend::test::StoreKind);

}  // namespace
}  // namespace backend::test

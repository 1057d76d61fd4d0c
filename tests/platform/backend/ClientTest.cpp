#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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
    // A port that refuses connections: bound but never listening, and kept bound so nobody else takes it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);

    // A server that holds the request until released: it is surely running when the client goes away.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;
    httplib::Server slow;
    slow.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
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
        EXPECT_EQ(answers[0].error, "connection failed");
        EXPECT_FALSE(answers[1].transportOk);
        EXPECT_EQ(answers[1].error, "unsupported scheme");

        // One worker: the first is running on the server, the second waits behind it.
        http.Get("http://127.0.0.1:" + std::to_string(slowPort) + "/slow", [&](const HttpResponse& r) { answers.push_back(r); });
        http.Get("http://127.0.0.1:" + std::to_string(slowPort) + "/slow", [&](const HttpResponse& r) { answers.push_back(r); });
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return entered; }));
    }
    {
        std::lock_guard lock(m);
        released = true;
    }
    cv.notify_all();
    slow.stop();
    t.join();
    close(fd);
    queue.Drain();
    ASSERT_EQ(answers.size(), 4u);  // one each, even for the request that never started
    EXPECT_EQ(answers[2].error, "cancelled");
    EXPECT_FALSE(answers[2].transportOk);
    EXPECT_EQ(answers[3].error, "cancelled");
}

// A cancel that comes before the request starts, or while it waits on the server, ends it at once.
TEST(HttpClientTest, CancelEndsABlockingRequestBeforeOrWhileItRuns) {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;
    httplib::Server slow;
    slow.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
        res.set_content("late", "text/plain");
    });
    int slowPort = slow.bind_to_any_port("127.0.0.1");
    std::thread t([&] { slow.listen_after_bind(); });

    auto request = MakeGet("http://127.0.0.1:" + std::to_string(slowPort) + "/slow");
    request.cancel = std::make_shared<HttpCancel>();
    request.cancel->Cancel();
    auto early = SendHttp(request);
    EXPECT_FALSE(early.transportOk);
    EXPECT_EQ(early.error, "cancelled");

    request.cancel = std::make_shared<HttpCancel>();
    HttpResponse late;
    std::thread sender([&] { late = SendHttp(request); });
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return entered; }));
    }
    request.cancel->Cancel();
    sender.join();  // returns without the server's answer
    {
        std::lock_guard lock(m);
        released = true;
    }
    cv.notify_all();
    slow.stop();
    t.join();
    EXPECT_FALSE(late.transportOk);
    EXPECT_EQ(late.error, "cancelled");
}

// The multipart body reaches a real server as its fields and one file, whatever bytes the file holds.
TEST(HttpClientTest, MultipartPostCarriesFieldsAndOneFile) {
    httplib::Server server;
    std::string seen;
    server.Post("/up", [&](const httplib::Request& req, httplib::Response& res) {
        auto file = req.get_file_value("image");
        seen = req.get_file_value("message").content + "|" + file.filename + "|" + file.content_type + "|" +
               std::to_string(file.content.size()) + "|" + (file.content == std::string("\x89PNG\r\n\0--x\r\n", 12) ? "same" : "differs");
        res.set_content("ok", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    HttpFormFile file{"image", "Shot \"1\".png", "image/png", std::string("\x89PNG\r\n\0--x\r\n", 12)};
    auto r = SendHttp(MakeMultipartPost("http://127.0.0.1:" + std::to_string(port) + "/up", {{"message", "hi & bye"}}, file));
    server.stop();
    t.join();
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(seen, "hi & bye|Shot %221%22.png|image/png|12|same");
}

TEST(HttpClientTest, UrlsAreTakenApartOrRefused) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://example.org", true, "example.org", 80, "/"},
        {"https://example.org:8443/a?b=1", true, "example.org", 8443, "/a?b=1"},
        {"HTTP://[::1]:81?x", true, "::1", 81, "/?x"},
        {"ftp://example.org/", false, "", 0, ""},
        {"example.org/path", false, "", 0, ""},
        {"http://user@example.org/", false, "", 0, ""},
        {"http://example.org:99999/", false, "", 0, ""},
        {"http://example.org:/", false, "", 0, ""},
        {"http://example.org/a b", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        ParsedUrl u;
        std::string error;
        EXPECT_EQ(ParseUrl(c.url, u, &error), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(u.host, c.host) << c.url;
            EXPECT_EQ(u.port, c.port) << c.url;
            EXPECT_EQ(u.path, c.path) << c.url;
        } else {
            EXPECT_FALSE(error.empty()) << c.url;
        }
    }
    EXPECT_EQ(JoinUrl("http://h/", "/a"), "http://h/a");
    EXPECT_EQ(JoinUrl("http://h", "a"), "http://h/a");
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

// Passwords and tokens travel over https, or plain http to loopback only; anything else is refused unsent.
TEST(ClientCredentialsTest, PlainHttpCarriesCredentialsOnlyToLoopback) {
    struct Case {
        const char* url;
        bool carries;
    } cases[] = {
        {"http://127.0.0.1:8080", true}, {"http://localhost:1", true}, {"http://[::1]:2", true},
        {"https://backend.example.org", true}, {"http://backend.example.org", false}, {"http://10.0.0.5:80", false},
        {"not an address", false}, {"http://127.relay.example", false}, {"http://127.0.0.1.relay.example", false},
        {"http://127.1.2.3", true},
    };
    engine::MainThreadQueue queue;
    for (const auto& c : cases) {
        Client client(c.url, queue);
        EXPECT_EQ(client.CarriesCredentials(), c.carries) << c.url;
    }
    // Refused without a request: the answer comes at once, through the queue, as a connection error.
    Client plain("http://192.0.2.1:9", queue);
    auto r = Await(queue, [&](auto cb) { plain.LoginWithUsername("someone", "pw-secret", cb); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.code, 2);
    EXPECT_EQ(r.error.message, "credentials go over https only");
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

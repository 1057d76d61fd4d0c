/*
 * Sends real requests to servers on loopback and checks what a caller gets back: text, status,
 * error kind and the thread of the callback. Servers answer on their own threads, while
 * completions wait in a main-thread queue until the test drains it. Most tests go through one
 * helper that sends a request and pumps until its callback has run; the cancellation test uses the
 * HTTP client and a queue of its own, so it can choose when to drain.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/backend/HttpClient.h"
#include "platform/sdk/Common.h"
#include "platform/sdk/WebRequest.h"
#include "tests/platform/sdk/TlsCert.h"
#include "tests/platform/sdk/TestSupport.h"

namespace {

using sdk::WebRequest;

// A plain HTTP server on an ephemeral loopback port.
class LocalServer {
public:
    LocalServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks, so it gets its own thread. The port is known before that
        // thread starts, and the wait below keeps the constructor from returning until the server
        // is running.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // Stopping makes the listen call return; without it the join would wait forever.
        server_.stop();
        thread_.join();
    }
    httplib::Server& S() { return server_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Sends the request and returns it once its callback has run. The two locals need no lock, because
// the callback runs inside the drain on this same thread.
std::shared_ptr<WebRequest> Complete(std::shared_ptr<WebRequest> req) {
    bool called = false;
    std::thread::id where;
    req->Send([&](WebRequest&) {
        called = true;
        where = std::this_thread::get_id();
    });
    EXPECT_TRUE(sdktest::PumpUntil([&] { return called; }));
    EXPECT_EQ(where, std::this_thread::get_id());  // completions run on the thread that drains
    EXPECT_TRUE(req->IsDone());
    return req;
}

TEST(WebRequest, FormPostKeepsFieldOrderAndUtf8AndDownloadReturnsThePage) {
    LocalServer srv;
    // Written by the handler on a server thread and read only after Complete has returned, when
    // the answer is already in.
    std::string body, type;
    srv.S().Post("/sendFirebaseMessage.php", [&](const httplib::Request& r, httplib::Response& res) {
        body = r.body;
        type = r.get_header_value("Content-Type");
        res.set_content("ok ([SUCCESSFUL])", "text/plain");
    });
    srv.S().Get("/store", [](const httplib::Request& r, httplib::Response& res) {
        res.set_content("<div itemprop=\"softwareVersion\"> " + r.get_param_value("id") + " </div>", "text/html");
    });

    auto post = Complete(WebRequest::Post(srv.Url("/sendFirebaseMessage.php"),
                                     {{"Event", "SendMessage"}, {"title", "-"}, {"data", "AddedAsFriend∀Çağrı 1&2=3Σ"}}));
    EXPECT_FALSE(post->IsNetworkError());
    EXPECT_FALSE(post->IsHttpError());
    EXPECT_EQ(post->Error(), "");
    EXPECT_EQ(post->ResponseCode(), 200);
    EXPECT_EQ(post->Text(), "ok ([SUCCESSFUL])");
    EXPECT_EQ(type, "application/x-www-form-urlencoded");
    // Each UTF-8 byte of a non-ASCII character becomes its own escape: Ç is two bytes, %C3%87, and
    // ∀ is three, %E2%88%80. A space becomes +, while & and = inside the value become %26 and %3D
    // so that they do not split the field.
    EXPECT_EQ(body, "Event=SendMessage&title=-&data=AddedAsFriend%E2%88%80%C3%87a%C4%9Fr%C4%B1+1%262%3D3%CE%A3");
    httplib::Params parsed;
    httplib::detail::parse_query_text(body, parsed);
    // Decoding with the server library's own parser must give back the text that was sent.
    EXPECT_EQ(parsed.find("data")->second, "AddedAsFriend∀Çağrı 1&2=3Σ");

    auto get = Complete(WebRequest::Get(srv.Url("/store?id=com.example.game")));
    EXPECT_EQ(get->Text(), "<div itemprop=\"softwareVersion\"> com.example.game </div>");
}

TEST(WebRequest, FailuresAreReportedAsNetworkOrHttpErrors) {
    LocalServer srv;
    srv.S().Post("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("boom", "text/plain");
    });
    // A port that was just free: nothing listens there.
    int closedPort = sdktest::UnusedPort();

    struct Case {
        std::string url;
        bool network, http;
        long code;
    };
    // Only the first row gets an answer, so it alone has a status and counts as an HTTP error. A
    // closed port, an unsupported scheme and text that is no URL end as network errors with code
    // 0. The two flags are never both set.
    for (const Case& c : std::vector<Case>{
             {srv.Url("/fail"), false, true, 500},
             {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", true, false, 0},
             {"ftp://127.0.0.1/x", true, false, 0},
             {"not an address", true, false, 0},
         }) {
        auto r = Complete(WebRequest::Post(c.url, {{"a", "b"}}));
        EXPECT_EQ(r->IsNetworkError(), c.network) << c.url;
        EXPECT_EQ(r->IsHttpError(), c.http) << c.url;
        EXPECT_EQ(r->ResponseCode(), c.code) << c.url;
        EXPECT_FALSE(r->Error().empty()) << c.url;
    }
}

// The services' callbacks go through their poster; a request still running when the client goes ends there too.
TEST(SharedHttp, RequestsStillRunningWhenTheClientGoesAreCancelled) {
    LocalServer srv;
    std::mutex m;
    std::condition_variable cv;
    bool release = false, arrived = false;
    srv.S().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // The handler parks here until the test lets it go; the wait gives up the mutex, so the
        // test thread can lock it meanwhile.
        std::unique_lock lock(m);
        arrived = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        res.set_content("late", "text/plain");
    });
    engine::MainThreadQueue queue;
    sdk::MainThreadPoster poster(queue);
    // Empty means that no callback has run, which is different from a callback that reports a
    // failure.
    std::optional<backend::HttpResponse> answer;
    {
        backend::HttpClient client(queue, 1);
        auto request = backend::MakeGet(srv.Url("/slow"));
        // Far longer than the test takes, so the request ends by cancellation and not by timeout.
        request.timeout = std::chrono::seconds(120);
        client.Send(request, [&](const backend::HttpResponse& r) { answer = r; }, poster.Bound());
        // Waiting for `arrived` makes sure the request is really in flight. The lock is declared
        // after the client, so it is released before the client's destructor runs.
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return arrived; });
    }  // the client goes while the server still holds the request
    EXPECT_FALSE(answer);  // not before the main thread drains its queue
    queue.Drain();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->transportOk);
    EXPECT_EQ(answer->error, "cancelled");
    {
        // Without this the handler would never return, and the server's destructor could not
        // finish its join.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
}

TEST(WebRequest, HttpsVerifiesTheServerCertificate) {
    sdktest::TempDir dir;
    ASSERT_TRUE(sdktest::MakeSelfSignedCert(dir.Path()));
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    // ASSERT leaves the test at once, so it is used only before the thread starts. Later checks
    // are EXPECT, so stop and join are still reached.
    ASSERT_TRUE(server.is_valid());
    server.Get("/page", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret page", "text/plain"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/page";

    // A certificate no trusted authority signed is refused.
    auto untrusted = Complete(WebRequest::Get(url));
    EXPECT_TRUE(untrusted->IsNetworkError());
    EXPECT_EQ(untrusted->Text(), "");

    // The refusal has to be checked before this call, since afterwards the same certificate
    // verifies. Being self-signed, it serves as its own authority.
    backend::SetDefaultCaFile((dir / "cert.pem").string());
    auto trusted = Complete(WebRequest::Get(url));
    EXPECT_FALSE(trusted->IsNetworkError()) << trusted->Error();
    EXPECT_EQ(trusted->Text(), "secret page");

    server.stop();
    t.join();
}

}  // namespace

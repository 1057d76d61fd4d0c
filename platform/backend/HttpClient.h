#pragma once
// Asynchronous HTTP(S) requests: run on worker threads, answered on a main-thread queue.
// Also usable blocking (SendHttp) from any background thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/MainThread.h"

namespace backend {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// Lets another thread interrupt one request, whether it is still to start or already running; a cancelled
// request ends with error "cancelled".
class HttpCancel {
public:
    void Cancel();
    bool Cancelled() const;

private:
    friend struct HttpCancelAccess;
    mutable std::mutex mutex_;
    void* client_ = nullptr;  // the connection of the request running now
    bool cancelled_ = false;
};

// One file of a multipart form.
struct HttpFormFile {
    std::string field;
    std::string fileName;
    std::string contentType;  // empty sends application/octet-stream
    std::string content;
};

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT, DELETE
    std::string url;             // http://host[:port]/path?query or https://...
    HttpFields headers;
    std::string body;
    std::string contentType;     // for a body; empty sends none
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds timeout{30000};  // read and write
    std::string caFile;          // extra CA bundle for https; empty uses the system store
    bool verifyTls = true;
    std::shared_ptr<HttpCancel> cancel;  // optional
};

struct HttpResponse {
    bool transportOk = false;  // an answer arrived (any status)
    std::string error;         // why no answer arrived ("cancelled", "connection refused", ...)
    int status = 0;
    std::string body;
    std::multimap<std::string, std::string> headers;  // names in lower case

    bool Ok() const { return transportOk && status >= 200 && status < 300; }
    std::string Header(std::string_view name) const;  // first value, "" when absent
};

// Percent-encoding of one form value or query component (RFC 3986 unreserved kept).
std::string UrlEncode(std::string_view text);
std::string UrlDecode(std::string_view text);
// "a=1&b=2", fields in order.
std::string FormEncode(const HttpFields& fields);

HttpRequest MakeGet(std::string url, HttpFields headers = {});
HttpRequest MakeFormPost(std::string url, const HttpFields& fields, HttpFields headers = {});
HttpRequest MakeJsonPost(std::string url, std::string json, HttpFields headers = {});
// multipart/form-data: the fields in order, then the file.
HttpRequest MakeMultipartPost(std::string url, const HttpFields& fields, const HttpFormFile& file,
                              HttpFields headers = {});

// An absolute http or https address taken apart; false with a reason for anything else.
struct ParsedUrl {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
    std::string path;  // with the query, at least "/"
};
bool ParseUrl(const std::string& url, ParsedUrl& out, std::string* error = nullptr);
// Whether a password or token may travel to this address: over HTTPS anywhere, over plain HTTP only to this
// machine (localhost, ::1 or an IPv4 address in 127.0.0.0/8).
bool KeepsSecrets(const ParsedUrl& u);
// A base address and a path joined with exactly one '/' between them.
std::string JoinUrl(const std::string& base, const std::string& path);

// CA bundle for https requests that name none (caFile empty); empty again means the system store.
void SetDefaultCaFile(std::string path);

// Runs one request on the calling thread (opens and closes its own connection).
HttpResponse SendHttp(const HttpRequest& request);

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Hands a finished request's callback to the thread that runs it (the client's queue by default).
    using Deliver = std::function<void(std::function<void()>)>;

    // Callbacks are posted to `queue`; `workers` requests run at once (long polls hold one each).
    explicit HttpClient(engine::MainThreadQueue& queue = engine::MainThreadQueue::Default(), int workers = 4);
    // Requests still waiting end with error "cancelled"; running ones are interrupted and end the same way.
    // Their callbacks are still posted to the queue, so each request gets exactly one.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Send(HttpRequest request, Callback done);
    // As Send, with the callback handed to `deliver` in place of the client's queue.
    void Send(HttpRequest request, Callback done, Deliver deliver);
    void Get(std::string url, Callback done, HttpFields headers = {});
    void PostForm(std::string url, const HttpFields& fields, Callback done, HttpFields headers = {});
    void PostJson(std::string url, std::string json, Callback done, HttpFields headers = {});

    // Requests queued or running.
    std::size_t InFlight() const;
    engine::MainThreadQueue& Queue() const { return queue_; }

private:
    struct Job {
        HttpRequest request;
        Callback done;
        Deliver deliver;
    };
    void Finish(Job& job, HttpResponse response);
    struct Worker;
    void Run(Worker& worker);

    engine::MainThreadQueue& queue_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace backend

#pragma once
// HTTP transport of the client services: blocking calls on worker threads, answers on the main thread.
#include <condition_variable>
#include <cstdint>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdk/Common.h"

namespace sdk {

struct HttpFilePart {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::string content;
};

// Lets another thread interrupt a request that is running (for shutdown and long polls).
class HttpCancel {
public:
    void Cancel();
    bool Cancelled() const;

private:
    friend struct HttpCancelAccess;
    mutable std::mutex mutex_;
    void* client_ = nullptr;  // the running request's connection
    bool cancelled_ = false;
};

struct HttpRequestSpec {
    std::string method = "GET";  // GET or POST
    std::string url;             // http://host[:port]/path?query or https://...
    std::vector<std::pair<std::string, std::string>> headers;
    // For POST: either a raw body with its content type, or form fields (URL-encoded, or multipart when a file
    // part is present).
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> formFields;
    std::vector<HttpFilePart> files;
    bool isForm = false;
    int connectTimeoutSeconds = 10;
    int readTimeoutSeconds = 30;
    std::shared_ptr<HttpCancel> cancel;
};

struct HttpResponse {
    bool transportOk = false;  // a response arrived (any status)
    std::string error;         // transport failure text
    int status = 0;
    std::string body;
    std::multimap<std::string, std::string> headers;
    bool Ok() const { return transportOk && status >= 200 && status < 300; }
};

struct ParsedUrl {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
    std::string path;  // with the query, at least "/"
};
// False with a reason for anything but an absolute http or https address.
bool ParseUrl(const std::string& url, ParsedUrl& out, std::string* error = nullptr);

// Runs one request on the calling thread.
HttpResponse HttpSend(const HttpRequestSpec& spec);

// Certificate authorities trusted for HTTPS; defaults to the system bundle.
void SetTrustedCaFile(const std::string& path);

// A small pool of threads running blocking calls.
class HttpWorkers {
public:
    explicit HttpWorkers(int threads = 4);
    ~HttpWorkers();
    HttpWorkers(const HttpWorkers&) = delete;
    HttpWorkers& operator=(const HttpWorkers&) = delete;

    void Run(std::function<void()> job);
    // Runs one request on a worker; `done` is called there with the answer. Requests still running when the
    // pool goes are cancelled, so shutting down never waits for a slow server.
    void Send(HttpRequestSpec spec, std::function<void(HttpResponse)> done);
    static HttpWorkers& Shared();

private:
    void Loop();
    std::vector<std::shared_ptr<HttpCancel>> active_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// Sends on the shared workers and hands the answer to `done` through the poster's queue.
void HttpAsync(const MainThreadPoster& poster, HttpRequestSpec spec, std::function<void(HttpResponse)> done);

// Joins a base address and a path with exactly one '/' between them.
std::string JoinUrl(const std::string& base, const std::string& path);

}  // namespace sdk

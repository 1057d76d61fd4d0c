/*
 * Sends blocking HTTP requests through httplib and runs them on a pool of worker threads.
 * HttpAsync hands a request to HttpWorkers, whose Loop runs it through HttpSend, and the answer
 * goes back through the poster's queue. An HttpCancel links the two sides: while a request runs it
 * points at the live client, so Cancel can stop it from another thread. HttpSend turns a standard
 * exception into the response's error text instead of letting it out.
 */
#include "platform/sdk/Http.h"

#include <httplib.h>

#include <filesystem>

namespace sdk {

namespace {
std::mutex g_caMutex;
std::string g_caFile;

// A path set by SetTrustedCaFile wins, then the first of the two system bundles that exists. An
// empty answer leaves httplib on its own default.
std::string TrustedCaFile() {
    std::lock_guard lock(g_caMutex);
    if (!g_caFile.empty()) return g_caFile;
    for (const char* p : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"})
        if (std::filesystem::exists(p)) return p;
    return {};
}
}  // namespace

struct HttpCancelAccess {
    // Registers the connection; false when the request was cancelled before it started.
    static bool Attach(HttpCancel& c, httplib::Client* client) {
        // Check and registration share one lock, so a Cancel either comes first and is seen here,
        // or comes later and finds the client.
        std::lock_guard lock(c.mutex_);
        if (c.cancelled_) return false;
        c.client_ = client;
        return true;
    }
    static void Detach(HttpCancel& c) {
        std::lock_guard lock(c.mutex_);
        c.client_ = nullptr;
    }
};

void HttpCancel::Cancel() {
    std::lock_guard lock(mutex_);
    // The flag stays set, so a request not yet attached is refused later. stop runs under the
    // lock, which keeps Detach waiting and the client alive meanwhile.
    cancelled_ = true;
    if (client_) static_cast<httplib::Client*>(client_)->stop();
}

bool HttpCancel::Cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void SetTrustedCaFile(const std::string& path) {
    std::lock_guard lock(g_caMutex);
    g_caFile = path;
}

// Splits an address into scheme, host, port and path, with the query staying in the path. `out`
// may be partly filled when this returns false; its host is set last, after every check.
bool ParseUrl(const std::string& url, ParsedUrl& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    auto sep = url.find("://");
    if (sep == std::string::npos) return fail("address without scheme");
    out.scheme = url.substr(0, sep);
    for (auto& c : out.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (out.scheme != "http" && out.scheme != "https") return fail("address scheme is not http or https");
    std::string rest = url.substr(sep + 3);
    auto slash = rest.find_first_of("/?");
    std::string authority = slash == std::string::npos ? rest : rest.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!out.path.empty() && out.path[0] == '?') out.path = "/" + out.path;
    if (authority.empty() || authority.find('@') != std::string::npos) return fail("address without a plain host");
    out.port = out.scheme == "https" ? 443 : 80;
    std::string host = authority;
    // A bracketed IPv6 host has colons of its own, so the port is sought after ']': "[::1]:8080"
    // gives host "::1" and port 8080.
    if (authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return fail("bad address host");
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return fail("bad address port");
            authority = authority.substr(close + 1);
        } else {
            authority.clear();
        }
        if (!authority.empty()) {
            try {
                out.port = std::stoi(authority.substr(1));
            } catch (...) {
                return fail("bad address port");
            }
        }
    } else if (auto colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        std::string port = authority.substr(colon + 1);
        // Five digits at most keep std::stoi from overflowing; 70000 passes here and falls to the
        // range check below.
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
            return fail("bad address port");
        out.port = std::stoi(port);
    }
    if (host.empty() || out.port <= 0 || out.port > 65535) return fail("bad address host or port");
    // The path goes into the request line, where a blank or line break would end it early.
    for (char c : out.path)
        if (static_cast<unsigned char>(c) <= 0x20) return fail("address path holds blanks or control characters");
    out.host = host;
    return true;
}

HttpResponse HttpSend(const HttpRequestSpec& spec) {
    HttpResponse r;
    ParsedUrl u;
    if (!ParseUrl(spec.url, u, &r.error)) return r;
    try {
        std::string origin = u.scheme + "://" + (u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host) +
                             ":" + std::to_string(u.port);
        httplib::Client cli(origin);
        cli.set_connection_timeout(spec.connectTimeoutSeconds, 0);
        cli.set_read_timeout(spec.readTimeoutSeconds, 0);
        cli.set_write_timeout(spec.readTimeoutSeconds, 0);
        if (u.scheme == "https") {
            cli.enable_server_certificate_verification(true);
            std::string ca = TrustedCaFile();
            if (!ca.empty()) cli.set_ca_cert_path(ca);
        }
        httplib::Headers headers;
        for (const auto& [k, v] : spec.headers) headers.emplace(k, v);
        if (spec.cancel && !HttpCancelAccess::Attach(*spec.cancel, &cli)) {
            r.error = "cancelled";
            return r;
        }
        // Declared after `cli`, so it is destroyed first on every path, exceptions included: the
        // HttpCancel lets go of the client before the client is gone.
        struct Detach {
            HttpCancel* c;
            ~Detach() {
                if (c) HttpCancelAccess::Detach(*c);
            }
        } detach{spec.cancel.get()};
        httplib::Result res{nullptr, httplib::Error::Unknown};
        if (spec.method == "GET") {
            res = cli.Get(u.path, headers);
        } else if (spec.method == "POST") {
            if (spec.isForm && !spec.files.empty()) {
                httplib::MultipartFormDataItems items;
                for (const auto& [k, v] : spec.formFields) items.push_back({k, v, "", ""});
                for (const auto& f : spec.files) items.push_back({f.field, f.content, f.fileName, f.contentType});
                res = cli.Post(u.path, headers, items);
            } else if (spec.isForm) {
                res = cli.Post(u.path, headers, FormBody(spec.formFields), "application/x-www-form-urlencoded");
            } else {
                res = cli.Post(u.path, headers, spec.body,
                               spec.contentType.empty() ? "application/octet-stream" : spec.contentType);
            }
        } else {
            r.error = "unsupported method " + spec.method;
            return r;
        }
        // No result means no usable answer arrived. A stopped client also ends here, and the
        // cancel flag tells that from a network error.
        if (!res) {
            r.error = spec.cancel && spec.cancel->Cancelled() ? "cancelled" : httplib::to_string(res.error());
            return r;
        }
        // An answer of whatever status counts as transport success, so a 404 sets no error text.
        r.transportOk = true;
        r.status = res->status;
        r.body = res->body;
        for (const auto& [k, v] : res->headers) r.headers.emplace(k, v);
    } catch (const std::exception& e) {
        r.transportOk = false;
        r.error = e.what();
    }
    return r;
}

HttpWorkers::HttpWorkers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

// Queued jobs are dropped without running, so the `done` of a queued request is not called.
// Running requests are cancelled before the join, which would otherwise wait for them to finish or
// time out.
HttpWorkers::~HttpWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        for (auto& c : active_) c->Cancel();
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
}

void HttpWorkers::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void HttpWorkers::Send(HttpRequestSpec spec, std::function<void(HttpResponse)> done) {
    if (!spec.cancel) spec.cancel = std::make_shared<HttpCancel>();
    Run([this, spec = std::move(spec), done = std::move(done)]() mutable {
        {
            std::lock_guard lock(mutex_);
            // The pool may have begun stopping after Loop took this job but before it was listed
            // in active_, where the destructor would have missed it.
            if (stopping_) spec.cancel->Cancel();
            active_.push_back(spec.cancel);
        }
        HttpResponse r = HttpSend(spec);
        {
            std::lock_guard lock(mutex_);
            active_.erase(std::find(active_.begin(), active_.end(), spec.cancel));
        }
        // Called on the worker thread with the lock released, so it may queue further work.
        done(std::move(r));
    });
}

void HttpWorkers::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping is tested before the queue, so a worker leaves even if jobs are waiting.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

HttpWorkers& HttpWorkers::Shared() {
    // Make sure the default main-thread queue outlives the workers that post to it.
    engine::MainThreadQueue::Default();
    static HttpWorkers workers(4);
    return workers;
}

void HttpAsync(const MainThreadPoster& poster, HttpRequestSpec spec, std::function<void(HttpResponse)> done) {
    // The bound function outlives the poster. If the poster is gone when the answer arrives or
    // when its turn in the queue comes, `done` is not called.
    auto post = poster.Bound();
    HttpWorkers::Shared().Send(std::move(spec), [done = std::move(done), post](HttpResponse r) mutable {
        post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    });
}

// Trailing slashes of the base are cut, and one is put in if the path brings none: "api/" with
// "v1" or "/v1" gives "api/v1".
std::string JoinUrl(const std::string& base, const std::string& path) {
    if (base.empty()) return path;
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    if (path.empty()) return b;
    return path[0] == '/' ? b + path : b + "/" + path;
}

}  // namespace sdk

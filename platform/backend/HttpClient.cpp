/*
 * Sends HTTP requests through cpp-httplib, either on the calling thread with SendHttp or on worker
 * threads with HttpClient. Both ways split the address, obtain a client for its origin and run
 * Perform, which turns the outcome into an HttpResponse. HttpClient queues jobs under mutex_, its
 * workers take them in order and keep their own connections for reuse, and Finish hands the
 * callback to the job's deliver function or to the main-thread queue. An HttpCancel links a
 * running request to whoever may want to stop it. The remaining functions build request bodies and
 * take addresses apart.
 */
#include "platform/backend/HttpClient.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <random>

namespace backend {

// Links an HttpCancel to the client that is running its request. The pointer is borrowed: it may
// be used only between Attach and Detach, while the client is certain to exist.
struct HttpCancelAccess {
    // Registers the running connection; false when the request was cancelled before it started.
    static bool Attach(HttpCancel& c, httplib::Client* client) {
        std::lock_guard lock(c.mutex_);
        // Test and registration share one lock, so a cancel either comes first and is seen here,
        // or comes later and finds the client to stop.
        if (c.cancelled_) return false;
        c.client_ = client;
        return true;
    }
    static void Detach(HttpCancel& c) {
        std::lock_guard lock(c.mutex_);
        c.client_ = nullptr;
    }
};

// The flag is not cleared again, so a cancelled object also refuses later requests. Stopping under
// the lock makes Detach wait, which keeps the client alive until stop has returned.
void HttpCancel::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (client_) static_cast<httplib::Client*>(client_)->stop();
}

bool HttpCancel::Cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

namespace {

std::mutex g_caMutex;
std::string g_defaultCaFile;

// Returns a copy, as SetDefaultCaFile may replace the default from another thread. An empty result
// means that no file was chosen, and NewClient then sets none.
std::string CaFileFor(const HttpRequest& r) {
    if (!r.caFile.empty()) return r.caFile;
    std::lock_guard lock(g_caMutex);
    return g_defaultCaFile;
}

struct Origin {
    std::string schemeHostPort;  // "http://host:port"
    std::string path;            // "/..." with the query
};

bool SplitUrl(const std::string& url, Origin& out, std::string& error) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        error = "not an absolute address";
        return false;
    }
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") {
        error = "unsupported scheme";
        return false;
    }
    auto hostStart = schemeEnd + 3;
    auto pathStart = url.find_first_of("/?", hostStart);
    std::string authority = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    // User information before an '@' is refused instead of being passed on as part of the host.
    if (authority.empty() || authority.find('@') != std::string::npos) {
        error = "bad host";
        return false;
    }
    out.schemeHostPort = scheme + "://" + authority;
    out.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (out.path.empty() || out.path[0] == '?') out.path = "/" + out.path;
    return true;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string ErrorText(httplib::Error e) {
    switch (e) {
        case httplib::Error::Connection: return "connection failed";
        case httplib::Error::Read: return "read failed or timed out";
        case httplib::Error::Write: return "write failed or timed out";
        case httplib::Error::ConnectionTimeout: return "connection timed out";
        case httplib::Error::SSLConnection: return "TLS connection failed";
        case httplib::Error::SSLServerVerification: return "TLS certificate not trusted";
        case httplib::Error::Canceled: return "cancelled";
        default: return "transport error " + std::to_string(static_cast<int>(e));
    }
}

// Splits a duration into the two numbers httplib expects: 1500 ms becomes 1 second and 500000
// microseconds. Negative durations count as zero.
template <class Rep, class Period>
std::pair<time_t, time_t> SecUsec(std::chrono::duration<Rep, Period> d) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    if (us < 0) us = 0;
    return {static_cast<time_t>(us / 1000000), static_cast<time_t>(us % 1000000)};
}

// Applied for each request, since a reused client may still carry the time-outs of the one before.
// The read and write limits apply to individual socket operations, so a slow exchange can last
// longer than r.timeout in total.
void Configure(httplib::Client& cli, const HttpRequest& r) {
    auto [cs, cu] = SecUsec(r.connectTimeout);
    auto [ts, tu] = SecUsec(r.timeout);
    cli.set_connection_timeout(cs, cu);
    cli.set_read_timeout(ts, tu);
    cli.set_write_timeout(ts, tu);
}

// Whatever is set here stays with a cached client, so it may depend only on what CacheKey
// contains; another per-request setting belongs in Configure or must join the key.
std::unique_ptr<httplib::Client> NewClient(const Origin& o, const HttpRequest& r) {
    auto cli = std::make_unique<httplib::Client>(o.schemeHostPort);
    // Addresses arrive already encoded; encoding them once more would turn %20 into %2520.
    cli->set_url_encode(false);
    cli->set_keep_alive(true);
    // Redirects come back to the caller as ordinary 3xx responses.
    cli->set_follow_location(false);
    cli->set_tcp_nodelay(true);
    if (o.schemeHostPort.rfind("https://", 0) == 0) {
        if (auto ca = CaFileFor(r); !ca.empty()) cli->set_ca_cert_path(ca);
        cli->enable_server_certificate_verification(r.verifyTls);
    }
    return cli;
}

// Runs one request on a client that may be new or reused. transportOk says only that a response
// arrived, so a 404 or 500 sets it too, while a failure leaves it unset and fills error.
HttpResponse Perform(httplib::Client& cli, const Origin& o, const HttpRequest& r, HttpCancel* cancel) {
    HttpResponse out;
    Configure(cli, r);
    if (cancel && !HttpCancelAccess::Attach(*cancel, &cli)) {
        out.error = "cancelled";
        return out;
    }
    // Clears the borrowed pointer on every way out, exceptions included. It is declared after
    // Attach has succeeded, so a refused request has nothing to undo.
    struct Detach {
        HttpCancel* c;
        ~Detach() {
            if (c) HttpCancelAccess::Detach(*c);
        }
    } detach{cancel};
    // A cancel that lands before the connection exists finds nothing to stop: a socket opened after it is shut
    // at once, so the connect fails instead of the request running its full course.
    cli.set_socket_options([cancel](socket_t sock) {
        // Uses the cancel object of the current call. Perform installs the callback anew each
        // time, so a reused client does not consult the object of an earlier request.
        if (cancel && cancel->Cancelled()) ::shutdown(sock, SHUT_RDWR);
    });
    httplib::Request req;
    req.method = r.method;
    req.path = o.path;
    for (const auto& [k, v] : r.headers) req.headers.emplace(k, v);
    if (!r.contentType.empty()) req.headers.emplace("Content-Type", r.contentType);
    req.body = r.body;
    auto result = cli.send(req);
    if (!result) {
        // A stopped client reports an ordinary read or connection error; the flag shows that the
        // cancel lay behind it.
        out.error = cancel && cancel->Cancelled() ? "cancelled" : ErrorText(result.error());
        return out;
    }
    out.transportOk = true;
    out.status = result->status;
    out.body = std::move(result->body);
    // Stored in lower case so that HttpResponse::Header finds a name however the server wrote it.
    for (const auto& [k, v] : result->headers) out.headers.emplace(Lower(k), v);
    return out;
}

// Names everything a cached client was built with. Changing the default CA file changes the key,
// so the next request gets a new client instead of one set up with the old file.
std::string CacheKey(const Origin& o, const HttpRequest& r) {
    return o.schemeHostPort + "|" + CaFileFor(r) + "|" + (r.verifyTls ? "1" : "0");
}

}  // namespace

// An absent header and one with an empty value both give an empty string.
std::string HttpResponse::Header(std::string_view name) const {
    auto it = headers.find(Lower(std::string(name)));
    return it == headers.end() ? std::string() : it->second;
}

// Meant for single components, not whole addresses: "a b/c" becomes "a%20b%2Fc".
std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Bytes are taken as unsigned so that the shift gives an index from 0 to 15: 0xE9 yields 'E'
    // and '9'. A signed negative value would index outside the table.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Follows the form rules, so '+' becomes a space and a literal plus must arrive as %2B. Broken
// escapes are kept as they are: "100%" and "%zz" come back unchanged.
std::string UrlDecode(std::string_view text) {
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && val(text[i + 1]) >= 0 &&
                   val(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(val(text[i + 1]) * 16 + val(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string FormEncode(const HttpFields& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        // Testing out is enough to place separators, because even a pair of empty strings has
        // already added its '='.
        if (!out.empty()) out.push_back('&');
        out += UrlEncode(k);
        out.push_back('=');
        out += UrlEncode(v);
    }
    return out;
}

HttpRequest MakeGet(std::string url, HttpFields headers) {
    HttpRequest r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    return r;
}

HttpRequest MakeFormPost(std::string url, const HttpFields& fields, HttpFields headers) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = FormEncode(fields);
    r.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    return r;
}

// The text is sent exactly as given; nothing here checks that it is valid JSON.
HttpRequest MakeJsonPost(std::string url, std::string json, HttpFields headers) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(json);
    r.contentType = "application/json";
    return r;
}

namespace {
// Quotes a name for a Content-Disposition parameter; line breaks and quotes would end the header or the value.
std::string DispositionValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out.push_back(c);
    }
    return out;
}
}  // namespace

// Builds the whole body in memory: one part for each field, then the file part, which is written
// even when the content is empty.
HttpRequest MakeMultipartPost(std::string url, const HttpFields& fields, const HttpFormFile& file, HttpFields headers) {
    // The boundary must not occur inside a value or the file, or the receiver would end that part
    // too early; the loop below draws new random digits until it is unique.
    auto contains = [&](const std::string& b) {
        if (file.content.find(b) != std::string::npos) return true;
        for (const auto& [k, v] : fields)
            if (v.find(b) != std::string::npos) return true;
        return false;
    };
    std::random_device rd;
    std::string boundary;
    do {
        boundary = "----DrovaskFormBoundary";
        static const char* hex = "0123456789abcdef";
        for (int i = 0; i < 24; ++i) boundary.push_back(hex[rd() % 16]);
    } while (contains(boundary));
    std::string body;
    for (const auto& [k, v] : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + DispositionValue(k) + "\"\r\n\r\n";
        body += v + "\r\n";
    }
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + DispositionValue(file.field) +
            "\"; filename=\"" + DispositionValue(file.fileName) + "\"\r\nContent-Type: " +
            (file.contentType.empty() ? std::string("application/octet-stream") : DispositionValue(file.contentType)) +
            "\r\n\r\n";
    // The line break after the content belongs to the delimiter and not to the file, and the two
    // trailing dashes mark the end of the last part.
    body += file.content + "\r\n--" + boundary + "--\r\n";
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(body);
    r.contentType = "multipart/form-data; boundary=" + boundary;
    return r;
}

bool KeepsSecrets(const ParsedUrl& u) {
    if (u.scheme == "https") return true;
    if (u.scheme != "http") return false;
    std::string host = Lower(u.host);
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    // An IPv4 literal whose first byte is 127: four dot-separated numbers of 1 to 3 digits.
    int parts = 0;
    std::size_t at = 0;
    // The comparison includes the end of the string, so a trailing dot or an empty host produces
    // an empty part and is rejected. The length test comes before stoi and keeps its input to
    // three digits.
    while (at <= host.size()) {
        std::size_t dot = std::min(host.find('.', at), host.size());
        std::string_view part(host.data() + at, dot - at);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoi(std::string(part)) > 255)
            return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        at = dot + 1;
    }
    return parts == 4;
}

bool ParseUrl(const std::string& url, ParsedUrl& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    auto sep = url.find("://");
    if (sep == std::string::npos) return fail("address without scheme");
    out.scheme = Lower(url.substr(0, sep));
    if (out.scheme != "http" && out.scheme != "https") return fail("address scheme is not http or https");
    std::string rest = url.substr(sep + 3);
    auto slash = rest.find_first_of("/?");
    std::string authority = slash == std::string::npos ? rest : rest.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!out.path.empty() && out.path[0] == '?') out.path = "/" + out.path;
    if (authority.empty() || authority.find('@') != std::string::npos) return fail("address without a plain host");
    // The scheme's usual port, kept unless the address names one.
    out.port = out.scheme == "https" ? 443 : 80;
    std::string host = authority;
    std::string port;
    bool hasPort = false;
    // An IPv6 host contains colons itself, so the port is looked for only after the closing
    // bracket, and the brackets are dropped from the host.
    if (authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return fail("bad address host");
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return fail("bad address port");
            port = authority.substr(close + 2);
            hasPort = true;
        }
    } else if (auto colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        hasPort = true;
    }
    if (hasPort) {
        // Five digits at most keep stoi from overflowing; a number such as 70000 gets through here
        // and is refused by the range test that follows.
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
            return fail("bad address port");
        out.port = std::stoi(port);
    }
    if (host.empty() || out.port <= 0 || out.port > 65535) return fail("bad address host or port");
    // A blank or line break would cut the request line short or start a new header line.
    for (char c : out.path)
        if (static_cast<unsigned char>(c) <= 0x20) return fail("address path holds blanks or control characters");
    out.host = host;
    return true;
}

std::string JoinUrl(const std::string& base, const std::string& path) {
    if (base.empty()) return path;
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    if (path.empty()) return b;
    return path[0] == '/' ? b + path : b + "/" + path;
}

// Applies to later requests that name no CA file of their own, because the default is looked up
// when a request runs.
void SetDefaultCaFile(std::string path) {
    std::lock_guard lock(g_caMutex);
    g_defaultCaFile = std::move(path);
}

// Blocks the caller until the exchange ends. The client lives for this one request, so keep-alive
// is turned off, and failures are returned in error instead of being thrown as standard
// exceptions.
HttpResponse SendHttp(const HttpRequest& request) {
    Origin o;
    HttpResponse out;
    if (!SplitUrl(request.url, o, out.error)) return out;
    try {
        auto cli = NewClient(o, request);
        cli->set_keep_alive(false);
        return Perform(*cli, o, request, request.cancel.get());
    } catch (const std::exception& e) {
        out.error = e.what();
        return out;
    }
}

struct HttpClient::Worker {
    std::thread thread;
    std::mutex mutex;                      // guards `current` against the destructor
    std::shared_ptr<HttpCancel> current;  // the request running now
    // Connections by CacheKey. Only the worker's own thread touches this map, so it has no lock.
    std::map<std::string, std::unique_ptr<httplib::Client>> clients;
};

HttpClient::HttpClient(engine::MainThreadQueue& queue, int workers) : queue_(queue) {
    if (workers < 1) workers = 1;
    for (int i = 0; i < workers; ++i) {
        // Held by pointer so that the address given to the thread stays valid while the vector
        // grows.
        workers_.push_back(std::make_unique<Worker>());
        Worker* w = workers_.back().get();
        w->thread = std::thread([this, w] { Run(*w); });
    }
}

// Stops in a fixed order: refuse new jobs and take the queued ones, wake idle workers, cancel
// running requests, join, and only then report the queued jobs as cancelled. Finish still uses the
// main-thread queue here, so that queue has to outlive the client.
HttpClient::~HttpClient() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(jobs_);
    }
    wake_.notify_all();
    for (auto& w : workers_) {
        std::lock_guard lock(w->mutex);
        if (w->current) w->current->Cancel();
    }
    for (auto& w : workers_) w->thread.join();
    for (auto& job : left) {
        HttpResponse r;
        r.error = "cancelled";
        Finish(job, std::move(r));
    }
}

// Wraps the callback with its response and passes it on instead of calling it here, so done runs
// wherever deliver or the main-thread queue runs it. An empty callback is tolerated.
void HttpClient::Finish(Job& job, HttpResponse response) {
    auto call = [done = std::move(job.done), response = std::move(response)] {
        if (done) done(response);
    };
    if (job.deliver) job.deliver(std::move(call));
    else queue_.Post(std::move(call));
}

void HttpClient::Send(HttpRequest request, Callback done) { Send(std::move(request), std::move(done), nullptr); }

void HttpClient::Send(HttpRequest request, Callback done, Deliver deliver) {
    Job job{std::move(request), std::move(done), std::move(deliver)};
    {
        std::lock_guard lock(mutex_);
        // The job is moved only in this branch; after a stop it is still whole, and the caller's
        // callback is told of the cancellation in the usual way.
        if (!stopping_) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    HttpResponse r;
    r.error = "cancelled";
    Finish(job, std::move(r));
}

void HttpClient::Get(std::string url, Callback done, HttpFields headers) {
    Send(MakeGet(std::move(url), std::move(headers)), std::move(done));
}

void HttpClient::PostForm(std::string url, const HttpFields& fields, Callback done, HttpFields headers) {
    Send(MakeFormPost(std::move(url), fields, std::move(headers)), std::move(done));
}

void HttpClient::PostJson(std::string url, std::string json, Callback done, HttpFields headers) {
    Send(MakeJsonPost(std::move(url), std::move(json), std::move(headers)), std::move(done));
}

// Counts queued and running jobs. A job leaves the count just before Finish, so its callback may
// still be pending when this returns zero.
std::size_t HttpClient::InFlight() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void HttpClient::Run(Worker& w) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Jobs still queued can be left alone, as the destructor has already taken them and
            // reports them itself.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Raised under the same lock that removes the job, so InFlight does not miss it
            // between queue and worker.
            ++running_;
        }
        HttpResponse response;
        Origin o;
        // A bad address skips the network; the text that SplitUrl left in response.error goes
        // straight to Finish.
        if (SplitUrl(job.request.url, o, response.error)) {
            // A request without its own cancel object gets one, so that the destructor can
            // interrupt it too.
            auto cancel = job.request.cancel ? job.request.cancel : std::make_shared<HttpCancel>();
            {
                std::lock_guard lock(w.mutex);
                w.current = cancel;
            }
            // The destructor sets stopping_ before it looks at `current`: one of the two sees the other.
            {
                std::lock_guard lock(mutex_);
                if (stopping_) cancel->Cancel();
            }
            try {
                auto key = CacheKey(o, job.request);
                auto& slot = w.clients[key];
                // If building the client throws, the slot stays empty and the next request for
                // this key tries again.
                if (!slot) slot = NewClient(o, job.request);
                response = Perform(*slot, o, job.request, cancel.get());
                // The reference slot is dead after this erase and must not be used below it.
                if (!response.transportOk) w.clients.erase(key);  // start clean after a broken connection
            } catch (const std::exception& e) {
                // Drops whatever was filled in before the exception, so the caller sees a plain
                // failure with its text.
                response = HttpResponse{};
                response.error = e.what();
            }
            {
                std::lock_guard lock(w.mutex);
                w.current.reset();
            }
        }
        {
            std::lock_guard lock(mutex_);
            // During a stop any failure is reported as cancelled, whatever the transport said; a
            // response that arrived in full is still delivered.
            if (stopping_ && !response.transportOk) response.error = "cancelled";
            --running_;
        }
        Finish(job, std::move(response));
    }
}

}  // namespace backend

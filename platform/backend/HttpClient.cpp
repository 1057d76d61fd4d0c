#include "platform/backend/HttpClient.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <exception>

namespace backend {

namespace {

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

template <class Rep, class Period>
std::pair<time_t, time_t> SecUsec(std::chrono::duration<Rep, Period> d) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    if (us < 0) us = 0;
    return {static_cast<time_t>(us / 1000000), static_cast<time_t>(us % 1000000)};
}

void Configure(httplib::Client& cli, const HttpRequest& r) {
    auto [cs, cu] = SecUsec(r.connectTimeout);
    auto [ts, tu] = SecUsec(r.timeout);
    cli.set_connection_timeout(cs, cu);
    cli.set_read_timeout(ts, tu);
    cli.set_write_timeout(ts, tu);
}

std::unique_ptr<httplib::Client> NewClient(const Origin& o, const HttpRequest& r) {
    auto cli = std::make_unique<httplib::Client>(o.schemeHostPort);
    cli->set_url_encode(false);
    cli->set_keep_alive(true);
    cli->set_follow_location(false);
    cli->set_tcp_nodelay(true);
    if (o.schemeHostPort.rfind("https://", 0) == 0) {
        if (!r.caFile.empty()) cli->set_ca_cert_path(r.caFile);
        cli->enable_server_certificate_verification(r.verifyTls);
    }
    return cli;
}

HttpResponse Perform(httplib::Client& cli, const Origin& o, const HttpRequest& r) {
    HttpResponse out;
    Configure(cli, r);
    httplib::Request req;
    req.method = r.method;
    req.path = o.path;
    for (const auto& [k, v] : r.headers) req.headers.emplace(k, v);
    if (!r.contentType.empty()) req.headers.emplace("Content-Type", r.contentType);
    req.body = r.body;
    auto result = cli.send(req);
    if (!result) {
        out.error = ErrorText(result.error());
        return out;
    }
    out.transportOk = true;
    out.status = result->status;
    out.body = std::move(result->body);
    for (const auto& [k, v] : result->headers) out.headers.emplace(Lower(k), v);
    return out;
}

std::string CacheKey(const Origin& o, const HttpRequest& r) {
    return o.schemeHostPort + "|" + r.caFile + "|" + (r.verifyTls ? "1" : "0");
}

}  // namespace

std::string HttpResponse::Header(std::string_view name) const {
    auto it = headers.find(Lower(std::string(name)));
    return it == headers.end() ? std::string() : it->second;
}

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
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

HttpRequest MakeJsonPost(std::string url, std::string json, HttpFields headers) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(json);
    r.contentType = "application/json";
    return r;
}

HttpResponse SendHttp(const HttpRequest& request) {
    Origin o;
    HttpResponse out;
    if (!SplitUrl(request.url, o, out.error)) return out;
    try {
        auto cli = NewClient(o, request);
        cli->set_keep_alive(false);
        return Perform(*cli, o, request);
    } catch (const std::exception& e) {
        out.error = e.what();
        return out;
    }
}

struct HttpClient::Worker {
    std::thread thread;
    std::mutex mutex;  // guards `current` against Stop from the destructor
    httplib::Client* current = nullptr;
    std::map<std::string, std::unique_ptr<httplib::Client>> clients;
};

HttpClient::HttpClient(engine::MainThreadQueue& queue, int workers) : queue_(queue) {
    if (workers < 1) workers = 1;
    for (int i = 0; i < workers; ++i) {
        workers_.push_back(std::make_unique<Worker>());
        Worker* w = workers_.back().get();
        w->thread = std::thread([this, w] { Run(*w); });
    }
}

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
        if (w->current) w->current->stop();
    }
    for (auto& w : workers_) w->thread.join();
    for (auto& job : left) {
        HttpResponse r;
        r.error = "cancelled";
        queue_.Post([done = std::move(job.done), r] { if (done) done(r); });
    }
}

void HttpClient::Send(HttpRequest request, Callback done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            jobs_.push_back(Job{std::move(request), std::move(done)});
            wake_.notify_one();
            return;
        }
    }
    HttpResponse r;
    r.error = "cancelled";
    queue_.Post([done = std::move(done), r] { if (done) done(r); });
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
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        HttpResponse response;
        Origin o;
        if (SplitUrl(job.request.url, o, response.error)) {
            try {
                auto key = CacheKey(o, job.request);
                auto& slot = w.clients[key];
                if (!slot) slot = NewClient(o, job.request);
                {
                    std::lock_guard lock(w.mutex);
                    w.current = slot.get();
                }
                bool stopped = false;
                {
                    std::lock_guard lock(mutex_);
                    stopped = stopping_;
                }
                if (stopped) {
                    response.error = "cancelled";
                } else {
                    response = Perform(*slot, o, job.request);
                }
                {
                    std::lock_guard lock(w.mutex);
                    w.current = nullptr;
                }
                if (!response.transportOk) w.clients.erase(key);  // start clean after a broken connection
            } catch (const std::exception& e) {
                response = HttpResponse{};
                response.error = e.what();
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (stopping_ && !response.transportOk) response.error = "cancelled";
            --running_;
        }
        queue_.Post([done = std::move(job.done), response = std::move(response)] {
            if (done) done(response);
        });
    }
}

}  // namespace backend

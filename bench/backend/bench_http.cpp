// bench_http: the bare HTTP/1.1 round trip of server libraries on one core, in one run: the packaged library the
// backend serves with, Boost.Beast on Asio, h2o and libmicrohttpd. Each serves GET /health with a small JSON body
// from a child process pinned to one core; wrk drives it over loopback with keep-alive connections from the other
// cores. Rounds alternate between the libraries; the median of each is printed with the ratio to the first.
//
//   bench_http [--rounds N (3)] [--seconds S (3)] [--connections N (32)]
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>  // before Asio, whose coroutine support uses std::exchange
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <h2o.h>
#include <httplib.h>
#include <microhttpd.h>

namespace {

// An array rather than a pointer, so sizeof gives the length at compile time: 12 with the
// terminating zero, hence the "- 1" where the 11 bytes are sent.
constexpr char kBody[] = "{\"ok\":true}";

// ---- the servers: each runs until killed ----

int g_connections = 32;

void ServeHttplib(int port) {
    // As the backend runs it: a thread for each keep-alive connection (its pool serves one connection a thread),
    // long keep-alive, no Nagle delay.
    httplib::Server s;
    // 36 threads for 32 connections: the load can hold one each and a few remain for the readiness
    // probes. The server takes ownership of the returned pool.
    s.new_task_queue = [] { return new httplib::ThreadPool(static_cast<std::size_t>(g_connections) + 4); };
    // High enough that connections are seldom closed and reopened within a round, which would add
    // connection set-up to the measurement.
    s.set_keep_alive_max_count(10000);
    s.set_tcp_nodelay(true);
    s.Get("/health", [](const httplib::Request&, httplib::Response& r) { r.set_content(kBody, "application/json"); });
    s.listen("127.0.0.1", port);
}

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// One connection, alternating between Read and Answer. Each pending operation holds a shared_ptr
// to the session, so it lives as long as one is under way; when a handler returns without starting
// another, the session is destroyed and its socket closes.
struct BeastSession : std::enable_shared_from_this<BeastSession> {
    explicit BeastSession(tcp::socket s) : stream(std::move(s)) {}
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    beast::http::request<beast::http::string_body> req;
    beast::http::response<beast::http::string_body> res;
    void Read() {
        // The parser needs an empty message to fill. `buffer` is kept, since it may already hold
        // the start of the next request.
        req = {};
        beast::http::async_read(stream, buffer, req, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->Answer();
        });
    }
    void Answer() {
        res = {};
        res.result(req.target() == "/health" ? beast::http::status::ok : beast::http::status::not_found);
        res.version(req.version());
        res.set(beast::http::field::content_type, "application/json");
        res.keep_alive(req.keep_alive());
        res.body() = kBody;
        // Sets Content-Length from the body, so it must follow the body and version assignments;
        // without a length the client could not tell where the answer ends on a kept-alive
        // connection.
        res.prepare_payload();
        // Only a reference to `res` is passed, so the response has to be a member that outlasts
        // the write.
        beast::http::async_write(stream, res, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec || !self->res.keep_alive()) return;
            self->Read();
        });
    }
};

void BeastAccept(tcp::acceptor& a) {
    a.async_accept([&a](beast::error_code ec, tcp::socket s) {
        if (!ec) std::make_shared<BeastSession>(std::move(s))->Read();
        // Accepts again even after an error, so one failed accept does not end the server. The
        // acceptor is held by reference and stays valid because ServeBeast remains in io.run().
        BeastAccept(a);
    });
}

void ServeBeast(int port) {
    asio::io_context io{1};
    tcp::acceptor a{io, {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}};
    // The first accept must be pending before run(), which returns at once when there is no work.
    BeastAccept(a);
    io.run();
}

// Set up by ServeH2o before its loop starts; global so that the H2oAccept callback can reach the
// accept context.
h2o_globalconf_t g_h2oConfig;
h2o_context_t g_h2oContext;
h2o_accept_ctx_t g_h2oAccept;

int H2oHealth(h2o_handler_t*, h2o_req_t* req) {
    req->res.status = 200;
    req->res.reason = "OK";
    h2o_add_header(&req->pool, &req->res.headers, H2O_TOKEN_CONTENT_TYPE, nullptr, H2O_STRLIT("application/json"));
    h2o_send_inline(req, H2O_STRLIT(kBody));
    // Zero tells h2o that this handler has dealt with the request.
    return 0;
}

void H2oAccept(h2o_socket_t* listener, const char* err) {
    if (err) return;
    // Null means that no connection was waiting; the listener stays registered for the next event.
    if (h2o_socket_t* sock = h2o_evloop_socket_accept(listener)) h2o_accept(&g_h2oAccept, sock);
}

// Returns a listening loopback socket, or -1 if the port cannot be bound or listened on. The
// caller owns the descriptor.
int Listen(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 256) != 0) return -1;
    return fd;
}

void ServeH2o(int port) {
    h2o_config_init(&g_h2oConfig);
    h2o_hostconf_t* host = h2o_config_register_host(&g_h2oConfig, h2o_iovec_init(H2O_STRLIT("default")), 65535);
    h2o_pathconf_t* path = h2o_config_register_path(host, "/health", 0);
    h2o_create_handler(path, sizeof(h2o_handler_t))->on_req = H2oHealth;
    // Host, path and handler have to be registered first, because the context sets up its state
    // from the finished configuration.
    h2o_context_init(&g_h2oContext, h2o_evloop_create(), &g_h2oConfig);
    g_h2oAccept.ctx = &g_h2oContext;
    g_h2oAccept.hosts = g_h2oConfig.hosts;
    int fd = Listen(port);
    if (fd < 0) return;
    // The flag stops h2o from reading data from a listening socket; it only reports readiness, and
    // H2oAccept takes the connection.
    h2o_socket_t* sock = h2o_evloop_socket_create(g_h2oContext.loop, fd, H2O_SOCKET_FLAG_DONT_READ);
    h2o_socket_read_start(sock, H2oAccept);
    while (h2o_evloop_run(g_h2oContext.loop, INT32_MAX) == 0) {
    }
}

MHD_Result MhdHealth(void*, MHD_Connection* c, const char* url, const char*, const char*, const char*, size_t*,
                     void**) {
    // libmicrohttpd does no routing of its own, so the path is checked here. Other paths get the
    // same body with a 404.
    bool found = std::strcmp(url, "/health") == 0;
    // PERSISTENT makes the library use the static buffer in place, without copying or freeing it,
    // which is also why the const_cast does no harm.
    MHD_Response* r = MHD_create_response_from_buffer(sizeof kBody - 1, const_cast<char*>(kBody), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(r, "Content-Type", "application/json");
    MHD_Result ok = MHD_queue_response(c, found ? MHD_HTTP_OK : MHD_HTTP_NOT_FOUND, r);
    // Gives up this function's reference; a queued response keeps its own until it has been sent.
    MHD_destroy_response(r);
    return ok;
}

void ServeMhd(int port) {
    // One internal thread polling with epoll: every connection on one thread, as the others.
    MHD_Daemon* d = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, static_cast<std::uint16_t>(port),
                                     nullptr, nullptr, &MhdHealth, nullptr, MHD_OPTION_CONNECTION_LIMIT, 1000u,
                                     MHD_OPTION_END);
    if (!d) return;
    // The daemon answers on its own thread, so this one only has to keep the process alive.
    for (;;) pause();
}

// `serve` is expected to block until the process is killed; if it returns, the server could not
// run and Round ends the child.
struct Library {
    const char* name;
    void (*serve)(int port);
};

// Binding with port 0 lets the kernel choose a free port, which getsockname reads back. The socket
// is closed again so that the child can bind that number.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Waits for a freshly forked server: up to 100 tries with 20 ms between them, about two seconds
// plus the requests. The body is compared too, so something else answering on that port does not
// count.
bool Answers(int port) {
    for (int i = 0; i < 100; ++i) {
        httplib::Client c("127.0.0.1", port);
        if (auto r = c.Get("/health"); r && r->status == 200 && r->body == kBody) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Requests per second of one library in one round; 0 when it failed.
double Round(const Library& lib, double seconds, int connections) {
    int port = FreePort();
    pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        // Pinned before `serve`, so that threads the library starts stay on core 0 as well.
        sched_setaffinity(0, sizeof one, &one);
        lib.serve(port);
        _exit(1);
    }
    // Stays 0 when the server never answers or wrk prints no rate line.
    double rate = 0;
    if (Answers(port)) {
        unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        // Core 0 is left to the server and wrk gets at most four others: "1-1" on two cores, "1-4"
        // on eight.
        std::string cpus = "1-" + std::to_string(std::min(cores - 1, 4u));
        std::string cmd = "taskset -c " + cpus + " wrk -t4 -c" + std::to_string(connections) + " -d" +
                          std::to_string(static_cast<int>(seconds)) + "s http://127.0.0.1:" + std::to_string(port) +
                          "/health 2>&1";
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char line[512];
            // The output is read to its end, and only the number after the 13-character
            // "Requests/sec:" label is used.
            while (std::fgets(line, sizeof line, p))
                if (std::strncmp(line, "Requests/sec:", 13) == 0) rate = std::atof(line + 13);
            pclose(p);
        }
    }
    // Also needed when the server never answered. Waiting for its end frees core 0 before the next
    // library is measured.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3, connections = 32;
    double seconds = 3;
    // Options are read as name and value pairs; unknown names are passed over, and so is a last
    // name without a value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--connections")) connections = std::atoi(argv[i + 1]);
    }
    // Must be set before the first fork, as the httplib child sizes its thread pool from its copy.
    g_connections = connections;
    const std::vector<Library> libs = {
        {"cpp-httplib (packaged)", ServeHttplib}, {"Boost.Beast/Asio", ServeBeast}, {"h2o", ServeH2o},
        {"libmicrohttpd", ServeMhd}};
    std::printf("bare GET /health, server on core 0, wrk -t4 -c%d, %d rounds of %.0f s alternating\n", connections,
                rounds, seconds);
    std::vector<std::vector<double>> rates(libs.size());
    // Going through all libraries in each round spreads slow changes in machine load over them,
    // instead of charging them to one.
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < libs.size(); ++i) rates[i].push_back(Round(libs[i], seconds, connections));
    double first = 0;
    for (std::size_t i = 0; i < libs.size(); ++i) {
        auto v = rates[i];
        std::sort(v.begin(), v.end());
        // The middle of the sorted rates: index 1 of 3 rounds, or the upper of the two middle ones
        // for an even number.
        double median = v[v.size() / 2];
        // The first library is the divisor for all ratios, so it has to stay first in `libs`. If
        // its median is 0, the ratios print as 0.
        if (i == 0) first = median;
        std::printf("  %-24s %8.0f requests/s (median; %.0f-%.0f), %.2fx the packaged library\n", libs[i].name, median,
                    v.front(), v.back(), first > 0 ? median / first : 0);
    }
    return 0;
}

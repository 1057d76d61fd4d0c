// Load driver for the backend: the server runs in a child process (pinned to one core, or on all cores),
// this process drives it over loopback with keep-alive connections.
// Reports requests per second and median latency for user-data read and write and for the relay, on SQLite and
// on PostgreSQL, plus login throughput against the Argon2id hash rate measured in the same run; on PostgreSQL
// also user-data reads on two one-core instances sharing the database against one.
#include <httplib.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sodium.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/HttpClient.h"
#include "platform/backend/Server.h"
#include "platform/engine/Log.h"

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The one-core read and write runs are held against this with a target ratio of 20, so 12,700
// req/s (635 * 20) just meets it.
constexpr double kAnchorFunctionCalls = 635.0;  // published: an established backend, one CPU
// Only the one-core login run is compared with this, with a target of 0, so the ratio is printed
// without a pass mark.
constexpr double kAnchorLogins = 500.0;
// Read once at start-up and inherited by forked children, so hash processes and load threads all
// run for the same length. Fractions work: "0.5" gives half-second measurements.
const double kSeconds = std::getenv("DROVASK_BENCH_SECONDS") ? std::atof(std::getenv("DROVASK_BENCH_SECONDS")) : 3.0;

// hardware_concurrency() may return 0 when the count is unknown. The floor of 1 keeps the modulo
// in PinTo defined and gives the hash runs at least one process.
int Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Pins the calling thread (and what it forks or starts later) to `core`; nothing when it is negative.
void PinTo(int core) {
    if (core < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // The modulo wraps cores the machine does not have: RunScaleOut asks for core 1, which becomes
    // core 0 on a one-core machine.
    CPU_SET(core % Cores(), &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Argon2id hashes per second with the server's default cost, on `threads` threads of this process; `core` >= 0
// pins them to that core.
double HashRate(int threads, int core = -1) {
    std::atomic<long> done{0};
    // The deadline only stops new hashes. One begun before it runs to completion and is counted,
    // which is why the rate divides by the time measured up to the last join and not by kSeconds.
    auto end = Clock::now() + std::chrono::duration<double>(kSeconds);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            PinTo(core);
            char out[crypto_pwhash_STRBYTES];
            while (Clock::now() < end) {
                // Nonzero means the hash could not be made, usually because its memory could not
                // be allocated; such attempts are left out of the count.
                if (crypto_pwhash_str(out, "password", 8, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                      crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
                    ++done;
            }
        });
    auto start = Clock::now();
    for (auto& t : pool) t.join();
    return done / std::chrono::duration<double>(Clock::now() - start).count();
}

// The same in `processes` one-thread processes started together (all pinned to `core` when it is >= 0), as the
// server hashes: each hash maps and unmaps its 64 MiB, and threads of one process contend on its address space.
double ProcessHashRate(int processes, int core = -1) {
    // `go` is the starting gate: every child blocks on it until the parent has forked them all.
    // `done` brings back one count from each child.
    int go[2], done[2];
    if (pipe(go) != 0 || pipe(done) != 0) std::exit(1);
    std::vector<pid_t> pids;
    for (int p = 0; p < processes; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            // A child that kept its copy of this write end would never see end of file on `go`,
            // and would wait forever if the parent exited before the start.
            close(go[1]);
            close(done[0]);
            PinTo(core);
            char b;
            // Each child takes exactly one byte, so one byte lets one child go.
            if (read(go[0], &b, 1) != 1) _exit(1);
            long n = 0;
            char out[crypto_pwhash_STRBYTES];
            auto end = Clock::now() + std::chrono::duration<double>(kSeconds);
            while (Clock::now() < end)
                if (crypto_pwhash_str(out, "password", 8, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                      crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
                    ++n;
            // A write this small to a pipe is atomic, so counts from children finishing together
            // cannot interleave.
            if (write(done[1], &n, sizeof n) != sizeof n) _exit(1);
            // _exit skips the exit handlers and stdio buffers copied from the parent; a plain exit
            // could print the parent's pending output a second time.
            _exit(0);
        }
        pids.push_back(pid);
    }
    close(go[0]);
    // The read loop below ends at end of file, which comes only when every write end is closed,
    // this one included.
    close(done[1]);
    auto start = Clock::now();
    // One byte for each child: four processes get "gggg" in a single write, so they start nearly
    // together.
    std::string start_all(static_cast<std::size_t>(processes), 'g');
    if (write(go[1], start_all.data(), start_all.size()) != static_cast<ssize_t>(start_all.size())) std::exit(1);
    // Collects counts in whatever order the children finish, until the last one has exited. A
    // child that fails adds nothing to the total.
    long total = 0, n = 0;
    while (read(done[0], &n, sizeof n) == sizeof n) total += n;
    // Taken after the last child is done, so hashes that ran past the deadline are matched by the
    // time they took.
    double secs = std::chrono::duration<double>(Clock::now() - start).count();
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    close(go[1]);
    close(done[0]);
    return total / secs;
}

// The disk's flush rate where the stores keep their files: 8 kB appended and flushed with fdatasync, as a commit
// flushes its log, for half a second. Writes are acknowledged only once flushed, so they can go no faster than
// this rate times the commits that share one flush; other work on the same disk slows it down.
double SyncRate(const std::filesystem::path& dir) {
    auto file = dir / "sync-probe";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A rate of 0 stands for a probe file that could not be created; the benchmark carries on and
    // reports it as 0 flushes/s.
    if (fd < 0) return 0;
    char page[8192] = {};
    long n = 0;
    auto start = Clock::now(), end = start + std::chrono::milliseconds(500);
    while (Clock::now() < end) {
        // A failed write or flush ends the probe early, and the rate then comes from the flushes
        // completed so far.
        if (::write(fd, page, sizeof page) != static_cast<ssize_t>(sizeof page) || ::fdatasync(fd) != 0) break;
        ++n;
    }
    // Measured rather than assumed, since the last flush may end after the deadline: 400 flushes
    // in 0.5 s give 800/s.
    double secs = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    std::filesystem::remove(file);
    return n / secs;
}

// Handle to a forked server. A port of 0 or below means that it did not start; the pid may still
// be a live child then, so it must go through StopServer either way.
struct ServerProcess {
    pid_t pid = -1;
    int port = 0;
};

// `core` >= 0 pins the server to that core; -1 leaves it on all cores.
ServerProcess StartServer(backend::ServerConfig cfg, int core) {
    // The child sends the port of its server through this pipe. The parent blocks reading it, so
    // StartServer returns only after Start has succeeded or failed.
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    // Fork while no load threads are running: Drive, HashRate and the set-up pools join theirs
    // before anything here forks again. A child gets only the calling thread, so a lock held by
    // another would stay locked in it.
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Must come before the server is built, because threads take over the affinity of the
        // thread that creates them.
        PinTo(core);
        engine::SetLogToStderr(false);
        backend::Server server(cfg);
        std::string error;
        int port = server.Start(&error) ? server.Port() : -1;
        if (port < 0) std::cerr << "bench: server did not start: " << error << "\n";
        // Sent on failure too, as -1, so that the parent is not left waiting.
        if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
        // Keeps `server` in scope and the process alive; the child ends only when StopServer kills
        // it, also after a failed start.
        for (;;) pause();
    }
    // With the parent's copy closed, a child that dies before writing gives end of file, and the
    // port becomes -1 instead of the read hanging.
    close(fds[1]);
    ServerProcess p;
    p.pid = pid;
    if (read(fds[0], &p.port, sizeof p.port) != sizeof p.port) p.port = -1;
    close(fds[0]);
    return p;
}

void StopServer(ServerProcess& p) {
    // The guard matters: kill with pid -1 would signal every process this user may signal.
    // Resetting pid below makes a second call do nothing.
    if (p.pid > 0) {
        kill(p.pid, SIGKILL);
        // Reaps the child, so the server is gone and its core is free before the next one starts.
        waitpid(p.pid, nullptr, 0);
    }
    p.pid = -1;
}

// Figures of one Drive call. `rps` and `medianMs` cover every completed call, failed ones
// included, so they mean little unless `failures` is low.
struct Result {
    double rps = 0;
    double medianMs = 0;
    long failures = 0;
};

// `workers` threads, each with its own keep-alive connection (worker w to ports[w % ports.size()]), calling
// `one(worker, client)` until time is up.
Result Drive(const std::vector<int>& ports, int workers, const std::function<bool(int, httplib::Client&)>& one) {
    // One list for each worker, so that samples are stored without a lock; they are merged after
    // the join.
    std::vector<std::vector<double>> lat(workers);
    // The hour is a placeholder. Workers read `end` only after they have seen `go` become true,
    // and that atomic store makes the real deadline visible to them.
    Clock::time_point end = Clock::now() + std::chrono::hours(1);  // set before `go`
    std::atomic<long> failures{0};
    std::atomic<bool> go{false};
    std::atomic<int> ready{0};
    std::mutex connectMutex;
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            // With two ports, even workers use the first and odd workers the second, so 32 workers
            // split 16 and 16.
            httplib::Client cli("127.0.0.1", ports[w % ports.size()]);
            cli.set_keep_alive(true);
            cli.set_tcp_nodelay(true);
            cli.set_read_timeout(30, 0);
            {
                // Connect one at a time: the server's accept backlog is short.
                std::lock_guard lock(connectMutex);
                // Opens the connection that the measured calls then reuse, keeping connection
                // set-up out of the latencies. The answer itself is not checked.
                cli.Get("/health");
            }
            // The main thread waits for all workers to get here before it sets the deadline, so
            // slow connecting does not eat into the measured time.
            ++ready;
            while (!go) std::this_thread::yield();
            while (Clock::now() < end) {
                auto t0 = Clock::now();
                bool ok = one(w, cli);
                // Covers all of `one`, including building the request body and checking the
                // answer, and is recorded for failed calls as well.
                lat[w].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (!ok) ++failures;
            }
        });
    while (ready < workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto start = Clock::now();
    end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSeconds));
    go = true;
    for (auto& t : pool) t.join();
    // Calls under way at the deadline are finished and counted, so the divisor runs until the last
    // worker is done.
    double secs = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
    Result r;
    r.failures = failures;
    // No samples: return zeros with the failure count, as there is no middle element to index.
    if (all.empty()) return r;
    // A full sort is not needed for the median. With an even count this takes the upper of the two
    // middle values: index 2 of 4 samples.
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    r.medianMs = all[all.size() / 2];
    r.rps = all.size() / secs;
    return r;
}

Result Drive(int port, int workers, const std::function<bool(int, httplib::Client&)>& one) {
    return Drive(std::vector<int>{port}, workers, one);
}

// Posts JSON and returns true only for status 200. `out` receives the body of any response, error
// answers too, and is left untouched when no response came.
bool PostJson(httplib::Client& cli, const std::string& path, const std::string& body, const httplib::Headers& h,
              std::string* out = nullptr) {
    auto r = cli.Post(path.c_str(), h, body, "application/json");
    if (r && out) *out = r->body;
    // Shared by all threads for the whole run. The && below advances it only on failures, so at
    // most three messages are printed however many calls fail.
    static std::atomic<int> shown{0};
    if ((!r || r->status != 200) && shown++ < 3)
        std::fprintf(stderr, "bench: %s failed: %s\n", path.c_str(),
                     r ? (std::to_string(r->status) + " " + r->body.substr(0, 200)).c_str() : httplib::to_string(r.error()).c_str());
    return r && r->status == 200;
}

// One player for each load worker, filled in by the registration thread of the same index and only
// read after that. The token stays empty if registration failed.
struct Player {
    std::string name, token, playerId;
};

void Report(const char* store, const char* mode, const char* what, const Result& r, const std::string& ratio) {
    std::printf("%-10s %-9s %-18s %10.0f req/s  median %7.2f ms  failures %ld  %s\n", store, mode, what, r.rps,
                r.medianMs, r.failures, ratio.c_str());
}

std::string Ratio(const char* label, double value, double baseline, double target) {
    char buf[160];
    // A target of 0 means "for information only". Otherwise the verdict is added: 13,000 against
    // 635 with target 20 prints 20.47 and passes, while 10,000 prints 15.75 and ", MISSED".
    if (target <= 0)
        std::snprintf(buf, sizeof buf, "%s %.2f", label, value / baseline);
    else
        std::snprintf(buf, sizeof buf, "%s %.2f (target >= %.1f%s)", label, value / baseline, target,
                      value / baseline >= target ? "" : ", MISSED");
    return buf;
}

void RunStore(const char* store, backend::ServerConfig base, const std::filesystem::path& dir, double hash1,
              double hashN, double hashThreads) {
    // Filled by the one-core pass and used as baselines by the all-cores pass, so the loop must
    // run one-core first. They stay 0 if that server did not start.
    double oneCoreRead = 0, oneCoreWrite = 0, oneCoreRelay = 0;
    for (bool oneCore : {true, false}) {
        const char* mode = oneCore ? "one-core" : "all-cores";
        int cores = oneCore ? 1 : Cores();
        backend::ServerConfig cfg = base;
        // Three times the 32 connections that drive the server.
        cfg.threads = 96;
        cfg.storageConnections = 32;
        // Limits set out of reach for the run (1 << 30 is over a billion), because all the load
        // comes from a single loopback address.
        cfg.relayPerMinute = 1 << 30;
        cfg.addressSlowAfter = cfg.addressLockAfter = 1 << 30;
        // Each mode gets its own schema or database file, such as "bench.db.one" and
        // "bench.db.all", so that both can register the same player names from scratch.
        if (!cfg.storageSchema.empty()) cfg.storageSchema += oneCore ? "_one" : "_all";
        else cfg.storageUrl += oneCore ? ".one" : ".all";
        auto server = StartServer(cfg, oneCore ? 0 : -1);
        if (server.port <= 0) {
            std::printf("%-10s %-9s server did not start\n", store, mode);
            StopServer(server);
            continue;
        }
        const int workers = 32;
        // Sized before the threads start: each writes only its own element, and the vector never
        // reallocates under them.
        std::vector<Player> players(workers);
        {
            // Players with full profiles and push devices (registration costs one Argon2id hash each).
            std::mutex connectMutex;
            std::vector<std::thread> pool;
            for (int w = 0; w < workers; ++w)
                pool.emplace_back([&, w] {
                    httplib::Client cli("127.0.0.1", server.port);
                    // Generous, since 32 registrations at once each need a password hash and may
                    // all queue for one core.
                    cli.set_read_timeout(120, 0);
                    {
                        std::lock_guard lock(connectMutex);
                        cli.Get("/health");
                    }
                    Player& p = players[w];
                    p.name = "bench" + std::to_string(w);
                    std::string out;
                    PostJson(cli, "/account/register", json{{"username", p.name}, {"password", "bench-password"}}.dump(), {}, &out);
                    // Parsing without exceptions yields a discarded value for bad or empty text;
                    // it is not an object, so the thread gives up on this player instead of
                    // throwing.
                    auto d = json::parse(out, nullptr, false);
                    if (!d.is_object() || !d.contains("data")) return;
                    p.token = d["data"]["entityToken"];
                    p.playerId = d["data"]["playerId"];
                    httplib::Headers h{{"X-Entity-Token", p.token}};
                    // Four pages of 10 keys and one of 8 make key0 to key47, exactly the 48 keys
                    // that the read run asks for.
                    for (int page = 0; page < 5; ++page) {
                        json data;
                        for (int k = 0; k < (page < 4 ? 10 : 8); ++k)
                            data["key" + std::to_string(page * 10 + k)] = "[\n  {\n    \"Key\": 0,\n    \"Value\": 1\n  }\n]";
                        PostJson(cli, "/data/update", json{{"data", data}}.dump(), h);
                    }
                    // The relay run below addresses players by these device names.
                    PostJson(cli, "/push/register", json{{"deviceToken", "bench-device-" + std::to_string(w)}}.dump(), h);
                });
            for (auto& t : pool) t.join();
        }
        // The body is built once and shared by all calls, so serialising it does not count towards
        // the read latency.
        json keys = json::array();
        for (int k = 0; k < 48; ++k) keys.push_back("key" + std::to_string(k));
        std::string readBody = json{{"keys", keys}}.dump();
        auto auth = [&](int w) { return httplib::Headers{{"X-Entity-Token", players[w].token}}; };

        // A request without token or body. Dividing the other rates by this one shows what they
        // cost beyond the plain HTTP round trip.
        Result health = Drive(server.port, workers, [&](int, httplib::Client& cli) {
            auto r = cli.Get("/health");
            return r && r->status == 200;
        });
        Report(store, mode, "health (baseline)", health, "");
        Result read = Drive(server.port, workers, [&](int w, httplib::Client& cli) {
            return PostJson(cli, "/data/get", readBody, auth(w));
        });
        // The anchor is a one-CPU figure: the one-core run is held against it, the all-cores run against one core.
        auto versus = [&](double rps, double& oneCoreRps) {
            if (oneCore) {
                // Kept through the reference for the all-cores pass, which divides by it.
                oneCoreRps = rps;
                return Ratio("vs anchor", rps, kAnchorFunctionCalls, 20);
            }
            // Without a one-core figure there is nothing to divide by, so the comparison is left
            // blank.
            return oneCoreRps > 0 ? Ratio("vs one core", rps, oneCoreRps, 0) : std::string();
        };
        Report(store, mode, "user-data read", read,
               versus(read.rps, oneCoreRead) + "; " + Ratio("vs health", read.rps, health.rps, 0.0));
        // Gives every update a number not used before in this run, so each call writes new values
        // and does not repeat stored ones.
        std::atomic<long> seq{0};
        double syncBefore = SyncRate(dir);
        Result write = Drive(server.port, workers, [&](int w, httplib::Client& cli) {
            json data;
            long n = seq++;
            // Every call rewrites key0 to key9 of the worker's own player, so workers do not write
            // to each other's data.
            for (int k = 0; k < 10; ++k) data["key" + std::to_string(k)] = std::to_string(n);
            return PostJson(cli, "/data/update", json{{"data", data}}.dump(), auth(w));
        });
        // Probed on both sides of the write run: two rates far apart show that the disk's speed
        // changed meanwhile, and that the write figure is less dependable.
        double syncAfter = SyncRate(dir);
        char disk[96];
        std::snprintf(disk, sizeof disk, "; disk %.0f/%.0f flushes/s before/after", syncBefore, syncAfter);
        Report(store, mode, "user-data write", write,
               versus(write.rps, oneCoreWrite) + "; " + Ratio("vs health", write.rps, health.rps, 0.0) + disk);
        // Each worker sends to the next one's device, and worker 31 wraps round to device 0 ((31 +
        // 1) % 32), so every device receives and none is its own sender.
        Result relay = Drive(server.port, workers, [&](int w, httplib::Client& cli) {
            backend::HttpFields form = {{"Event", "SendMessage"}, {"title", "-"}, {"body", "-"},
                                        {"clientID", "bench-device-" + std::to_string((w + 1) % workers)},
                                        {"isOnlyInAppMessaging", "1"},
                                        {"data", "AddedAsFriend\xE2\x88\x80" + players[w].name + "\xCE\xA3"}};
            auto r = cli.Post("/sendFirebaseMessage.php", auth(w), backend::FormEncode(form),
                              "application/x-www-form-urlencoded");
            // Success is judged by the body text; the status is not looked at.
            return r && r->body == "([SUCCESSFUL])";
        });
        Report(store, mode, "relay", relay,
               (oneCore ? std::string() : versus(relay.rps, oneCoreRelay) + "; ") + Ratio("vs health", relay.rps, health.rps, 0.0));
        // The relay has no anchor, so `versus` is skipped in the one-core pass and its side effect
        // of keeping the baseline has to be done here.
        if (oneCore) oneCoreRelay = relay.rps;
        // Logins: enough connections to keep every core hashing. The machine's load changes within a run, so
        // the hash rate is measured right before and right after them, on the cores the server runs on, in one
        // one-thread process per core, and the logins are held against the mean of the two.
        double before = ProcessHashRate(cores, oneCore ? 0 : -1);
        // Two connections for each core, at most 32: 2 on one core, 8 on four, and 32 from sixteen
        // cores up.
        Result login = Drive(server.port, std::min(workers, cores * 2), [&](int w, httplib::Client& cli) {
            return PostJson(cli, "/account/login",
                            json{{"username", players[w].name}, {"password", "bench-password"}}.dump(), {});
        });
        double after = ProcessHashRate(cores, oneCore ? 0 : -1);
        // A rate of 9/s before and 11/s after gives 10/s, and the 0.8 target then asks for 8
        // logins/s.
        double hash = (before + after) / 2;
        std::printf("%-10s %-9s Argon2id hash rate %.1f/s before, %.1f/s after (%.1f/s at the start; %.1f/s in "
                    "threads of one process)\n",
                    store, mode, before, after, oneCore ? hash1 : hashN, oneCore ? hash1 : hashThreads);
        Report(store, mode, "login", login,
               Ratio("vs Argon2id hash rate", login.rps, hash, 0.8) +
                   (oneCore ? "; " + Ratio("vs anchor", login.rps, kAnchorLogins, 0.0) : std::string()));
        StopServer(server);
    }
}

// Two instances of one core each on one PostgreSQL database against one instance of one core, in the same run:
// user-data reads by the same 32 players, spread evenly over the instances.
void RunScaleOut(backend::ServerConfig cfg) {
    cfg.threads = 96;
    cfg.storageConnections = 32;
    cfg.addressSlowAfter = cfg.addressLockAfter = 1 << 30;
    // A schema of its own, apart from those of RunStore. Both instances get this same
    // configuration, so they share the data.
    cfg.storageSchema += "_scale";
    auto first = StartServer(cfg, 0);
    if (first.port <= 0) {
        std::printf("%-10s %-9s server did not start\n", "postgres", "2x1-core");
        StopServer(first);
        return;
    }
    const int workers = 32;
    // The tokens are issued by the first instance and later sent to both, so the second one
    // answers for players it did not register.
    std::vector<std::string> tokens(workers);
    {
        std::vector<std::thread> pool;
        std::mutex connectMutex;
        for (int w = 0; w < workers; ++w)
            pool.emplace_back([&, w] {
                httplib::Client cli("127.0.0.1", first.port);
                cli.set_read_timeout(120, 0);
                {
                    std::lock_guard lock(connectMutex);
                    cli.Get("/health");
                }
                std::string out;
                PostJson(cli, "/account/register",
                         json{{"username", "scale" + std::to_string(w)}, {"password", "bench-password"}}.dump(), {}, &out);
                auto d = json::parse(out, nullptr, false);
                if (!d.is_object() || !d.contains("data")) return;
                tokens[w] = d["data"]["entityToken"];
                httplib::Headers h{{"X-Entity-Token", tokens[w]}};
                // The same 48 keys for each player as in RunStore, so that the reads are of the
                // same size.
                for (int page = 0; page < 5; ++page) {
                    json data;
                    for (int k = 0; k < (page < 4 ? 10 : 8); ++k)
                        data["key" + std::to_string(page * 10 + k)] = "[\n  {\n    \"Key\": 0,\n    \"Value\": 1\n  }\n]";
                    PostJson(cli, "/data/update", json{{"data", data}}.dump(), h);
                }
            });
        for (auto& t : pool) t.join();
    }
    json keys = json::array();
    for (int k = 0; k < 48; ++k) keys.push_back("key" + std::to_string(k));
    std::string readBody = json{{"keys", keys}}.dump();
    auto read = [&](int w, httplib::Client& cli) {
        return PostJson(cli, "/data/get", readBody, {{"X-Entity-Token", tokens[w]}});
    };
    // The baseline is taken before the second instance starts, so nothing of it runs alongside.
    Result one = Drive(first.port, workers, read);
    Report("postgres", "1x1-core", "user-data read", one, "(baseline)");
    // Pinned to core 1, so that the two instances do not compete for a core where the machine has
    // at least two.
    auto second = StartServer(cfg, 1);
    if (second.port <= 0) {
        std::printf("%-10s %-9s second server did not start\n", "postgres", "2x1-core");
    } else {
        // The total load stays at 32 connections, now 16 for each instance, so a gain comes from
        // the added instance and not from more clients.
        Result two = Drive({first.port, second.port}, workers, read);
        // With 12,000 req/s on one instance, two need 20,400 together to reach the 1.7 target.
        Report("postgres", "2x1-core", "user-data read", two, Ratio("vs one instance", two.rps, one.rps, 1.7));
    }
    StopServer(second);
    StopServer(first);
}

}  // namespace

int main() {
    // Must run before any hashing. It returns 1 when already initialised, so only a negative value
    // is a failure.
    if (sodium_init() < 0) return 1;
    engine::SetLogToStderr(false);
    namespace fs = std::filesystem;
    // The process id in the name keeps the files of runs going on at the same time apart.
    fs::path dir = fs::temp_directory_path() / ("drovask-bench-backend-" + std::to_string(getpid()));
    fs::create_directories(dir);

    std::printf("cores: %d, %.1f s per measurement, 32 connections\n", Cores(), kSeconds);
    double hash1 = ProcessHashRate(1, 0);
    double hashN = ProcessHashRate(Cores());
    double hashThreads = HashRate(Cores());
    std::printf("Argon2id (64 MiB, 2 passes) hash rate: %.1f/s on one core, %.1f/s on all cores (one process per core; "
                "%.1f/s in threads of one process)\n",
                hash1, hashN, hashThreads);

    backend::ServerConfig base;
    base.logLevel = backend::LogLevel::Error;
    base.storageUrl = (dir / "bench.db").string();
    RunStore("sqlite", base, dir, hash1, hashN, hashThreads);

    // PostgreSQL: $DROVASK_BENCH_PG, or a throw-away cluster of scripts/pg-cluster.
    // "skip" leaves PostgreSQL out.
    std::string pg = std::getenv("DROVASK_BENCH_PG") ? std::getenv("DROVASK_BENCH_PG") : "";
    std::string script = std::string(DROVASK_SOURCE_DIR) + "/scripts/pg-cluster";
    fs::path pgDir = dir / "pg";
    bool ownCluster = false;
    // The cluster is started only when the variable is unset or empty; a connection string or
    // "skip" bypasses it.
    if (pg.empty() && fs::exists(script)) {
        fs::create_directories(pgDir);
        // Sets mode 0755 explicitly, so the result does not depend on the umask.
        fs::permissions(pgDir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        std::string cmd = script + " start " + pgDir.string() + " 2>/dev/null";
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char line[1024] = {};
            // The first line the script prints is used as the storage URL, once the line end is
            // stripped below.
            if (fgets(line, sizeof line, f)) pg = line;
            // pclose gives the script's exit status. Only a successful start makes this run
            // responsible for stopping the cluster at the end.
            ownCluster = pclose(f) == 0;
            while (!pg.empty() && (pg.back() == '\n' || pg.back() == '\r')) pg.pop_back();
        }
    }
    if (pg == "skip") {
        std::printf("postgres: skipped (DROVASK_BENCH_PG=skip)\n");
    } else if (!pg.empty()) {
        backend::ServerConfig pgc = base;
        pgc.storageUrl = pg;
        // Named after the process id, so that runs sharing one database do not share tables.
        pgc.storageSchema = "bench_" + std::to_string(getpid());
        RunStore("postgres", pgc, dir, hash1, hashN, hashThreads);
        RunScaleOut(pgc);
    } else {
        std::printf("postgres: skipped (no DROVASK_BENCH_PG and no cluster could be started)\n");
    }
    // Stop the cluster before the directory is removed, as its files lie inside `dir`.
    if (ownCluster) {
        std::string cmd = script + " stop " + pgDir.string() + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench: could not stop the PostgreSQL cluster\n");
    }
    // With an error code the clean-up does not throw, so leftover files do not turn a finished run
    // into a failure.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

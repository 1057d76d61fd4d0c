// bench_rooms: 16-player rooms streaming the seven-field avatar state at 20 Hz with remote calls,
// driven by a load process over loopback. Reports the room server's CPU per room-second and bytes per
// player-second against a raw ENet relay of the same traffic measured in the same run, and how many
// such rooms one core holds.
//
//   bench_rooms [--rooms N (100)] [--seconds S (5)] [--capacity-rooms N (250): the most rooms tried; 0 skips]
//   bench_rooms --load <relay|rooms> --port P --rooms N --seconds S   (the load process)
#include <enet/enet.h>
#include <spawn.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/realtime/RoomServer.h"
#include "platform/realtime/Wire.h"

// POSIX asks the program to declare environ itself; posix_spawn below hands it on so the load
// processes run with the parent's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Sets both the load and the arithmetic: a stream from one player is expected to reach the 15
// others, and per-player figures divide by rooms times 16.
constexpr int kPlayersPerRoom = 16;
constexpr int kStreamHz = 20;

// User plus system time of this whole process, so the threads of a server running here count, and
// so does the kernel's share of the socket work. RUSAGE_SELF leaves child processes out, which is
// why the load runs in separate processes. Two readings are subtracted to get the cost of a span.
double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// ---- the raw relay: forwards every packet of a peer to the other peers of its room ----

struct RawRelay {
    // Belongs to the loop thread from the moment Start launches it until Stop has joined it; the
    // measuring thread reads the counters and the port, not the host.
    ENetHost* host = nullptr;
    std::thread thread;
    std::atomic<bool> run{true};
    // Payload bytes without ENet's own headers. The outgoing count grows once per receiver: a
    // 100-byte packet in a full room adds 100 in and 1500 out. They are atomic because the
    // measuring thread reads them while the loop adds to them.
    std::atomic<std::uint64_t> bytesIn{0}, bytesOut{0};
    std::uint16_t port = 0;

    // Binds a free loopback port, reads the number back from the socket because port 0 was asked
    // for, and starts the thread last so that host and port are set before it runs. False means
    // the host could not be created and no thread exists.
    bool Start() {
        enet_initialize();
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = 0;
        // 4000 peers is exactly 250 rooms of 16, the default top of the capacity search.
        host = enet_host_create(&a, 4000, rt::wire::kChannelCount, 0, 0);
        if (!host) return false;
        // Asks for 8 MiB so that a burst from many players can wait in the kernel between two
        // service calls; the system may grant less.
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
        ENetAddress b{};
        enet_socket_get_address(host->socket, &b);
        port = b.port;
        thread = std::thread([this] { loop(); });
        return true;
    }
    // The order matters: the flag ends the loop, the join waits for its last pass, and after that
    // nothing else uses the host that is being destroyed.
    void Stop() {
        run = false;
        thread.join();
        enet_host_destroy(host);
    }
    // Dispatches what has arrived, queues the copies and flushes once at the end of the pass, so
    // ENet can pack several forwards to one peer into fewer datagrams. The 2 ms wait also bounds
    // how long an idle relay takes to notice that run was cleared.
    void loop() {
        std::vector<std::vector<ENetPeer*>> rooms(4096);  // sized once: peers point into it
        ENetEvent ev;
        while (run) {
            int r = enet_host_service(host, &ev, 2);
            while (r > 0) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    bytesIn += ev.packet->dataLength;
                    // The peer's data pointer doubles as its state: null until the room number
                    // arrives, then the member list of its room. ENet zeroes peers when it creates
                    // the host, so a new peer starts unassigned.
                    if (ev.peer->data == nullptr) {
                        // First packet: the room number as text.
                        int room = std::atoi(std::string(reinterpret_cast<char*>(ev.packet->data), ev.packet->dataLength).c_str());
                        // A number outside the table falls back to room 0 instead of indexing past
                        // the end.
                        if (room < 0 || room >= static_cast<int>(rooms.size())) room = 0;
                        rooms[room].push_back(ev.peer);
                        ev.peer->data = &rooms[room];
                        enet_packet_destroy(ev.packet);
                    } else {
                        auto* members = static_cast<std::vector<ENetPeer*>*>(ev.peer->data);
                        // One packet is shared by all receivers through ENet's reference count, so
                        // the payload is copied once and not 15 times. Only the reliable flag is
                        // carried over, which keeps streams unreliable and calls reliable.
                        ENetPacket* p = enet_packet_create(ev.packet->data, ev.packet->dataLength, ev.packet->flags & ENET_PACKET_FLAG_RELIABLE);
                        for (ENetPeer* m : *members)
                            if (m != ev.peer && enet_peer_send(m, ev.channelID, p) == 0) bytesOut += p->dataLength;
                        // Each successful send takes a reference and ENet frees the packet after
                        // the last one. With no taker, such as a sender alone in its room, the
                        // count is still 0 and the packet has to be freed here.
                        if (p->referenceCount == 0) enet_packet_destroy(p);
                        enet_packet_destroy(ev.packet);
                    }
                }
                r = enet_host_check_events(host, &ev);
            }
            enet_host_flush(host);
        }
    }
};

// ---- the load process ----

int runLoad(bool rooms, std::uint16_t port, int firstRoom, int roomCount, double seconds) {
    enet_initialize();
    int n = roomCount * kPlayersPerRoom;
    ENetHost* host = enet_host_create(nullptr, n, rt::wire::kChannelCount, 0, 0);
    if (!host) return 1;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    struct Player {
        ENetPeer* peer;
        int room, index, actor = 0;
        bool joined = false;
    };
    std::vector<Player> players;
    for (int i = 0; i < n; ++i) players.push_back({enet_host_connect(host, &a, rt::wire::kChannelCount, 0), firstRoom + i / kPlayersPerRoom, i % kPlayersPerRoom});
    // A separate pass, because push_back may move the players while the vector grows; the pointers
    // hold once it is full. No service call happens before this, so no event meets a peer without
    // its player.
    for (auto& p : players) p.peer->data = &p;
    auto send = [&](Player& p, const std::string& bytes, bool reliable) {
        ENetPacket* pk = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet owns the packet after a successful send; on failure it stays with the caller.
        // Reliable messages use channel 0 and streams channel 1, so a resent call does not hold up
        // the streams.
        if (enet_peer_send(p.peer, reliable ? 0 : 1, pk) != 0) enet_packet_destroy(pk);
    };
    std::uint64_t received = 0, receivedBytes = 0, sentStreams = 0;
    int joined = 0;
    // Waits up to ms for a first event, then drains the ones already queued without waiting again.
    // It handles join replies as well as streams, so the same lambda serves the join phase, the
    // pauses and the measured window.
    auto service = [&](int ms) {
        ENetEvent ev;
        int r = enet_host_service(host, &ev, ms);
        while (r > 0) {
            auto* p = static_cast<Player*>(ev.peer->data);
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                std::fprintf(stderr, "load: player %d of room %d disconnected (%u)\n", p->index, p->room, ev.data);
            } else if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                if (rooms) {
                    rt::wire::Hello h;
                    h.appVersion = "1.45";
                    h.region = "eu";
                    h.nickName = "p" + std::to_string(p->room) + "_" + std::to_string(p->index);
                    send(*p, rt::wire::Encode(h, false), true);
                    rt::RoomOptions o;
                    o.maxPlayers = kPlayersPerRoom;
                    send(*p, rt::wire::Encode(rt::wire::JoinOrCreateRoom{"bench-" + std::to_string(p->room), o, {}}, false), true);
                } else {
                    send(*p, std::to_string(p->room), true);
                    // The relay sends no join reply, so a player counts as joined once its room
                    // number is queued. Actors run from 1 to 16 here, while the room server
                    // assigns its own in the Joined reply.
                    p->joined = true, p->actor = p->index + 1, ++joined;
                }
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // Streams only: [op, fields] with the op in the second byte. The relay passes each player's
                // stream on as it came; the room server sends each player one batch of the others' a tick.
                std::uint8_t op = ev.packet->dataLength > 1 ? ev.packet->data[1] : 0;
                // Both forms count single streams, so the totals compare: a relayed packet is one
                // stream, while a batch adds the number of entries in its groups. A batch with 15
                // entries counts as 15.
                if (op == static_cast<std::uint8_t>(rt::wire::Op::Stream)) received++;
                if (op == static_cast<std::uint8_t>(rt::wire::Op::StreamEvent)) {
                    auto d = rt::wire::Decode(std::string_view(reinterpret_cast<char*>(ev.packet->data), ev.packet->dataLength));
                    if (d && d->op == rt::wire::Op::StreamEvent)
                        for (const auto& g : std::get<rt::wire::StreamBatch>(d->message).groups) received += g.entries.size();
                }
                receivedBytes += ev.packet->dataLength;
                // Replies are decoded only until the player has joined, which spares the driver a
                // second decode of the later traffic.
                if (rooms && !p->joined) {
                    auto d = rt::wire::Decode(std::string_view(reinterpret_cast<char*>(ev.packet->data), ev.packet->dataLength));
                    if (d && d->op == rt::wire::Op::OpFailed)
                        std::fprintf(stderr, "load: join failed: %s\n", std::get<rt::wire::OpFailed>(d->message).message.c_str());
                    if (d && d->op == rt::wire::Op::Joined) {
                        p->joined = true;
                        p->actor = std::get<rt::wire::Joined>(d->message).actor;
                        ++joined;
                    }
                }
                enet_packet_destroy(ev.packet);
            }
            r = enet_host_check_events(host, &ev);
        }
    };
    // Joining has 30 seconds in total; a shortfall ends the process with 1, and the parent then
    // reads end of file in place of "ready".
    auto until = Clock::now() + std::chrono::seconds(30);
    while (joined < n && Clock::now() < until) service(5);
    if (joined < n) {
        std::fprintf(stderr, "load: only %d of %d players joined\n", joined, n);
        return 1;
    }
    // Let the joins settle, then tell the parent the measured window starts.
    for (int i = 0; i < 50; ++i) service(10);
    std::printf("ready\n");
    std::fflush(stdout);
    // Wait for the parent's go (every load process has joined by then), servicing meanwhile.
    for (;;) {
        // A zero timeout makes this a peek at stdin, so the connections go on being serviced while
        // the other load processes are still joining.
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, 0) > 0) {
            char go[16];
            if (read(0, go, sizeof go) <= 0) return 1;
            break;
        }
        service(5);
    }
    // Traffic from the joining phase must not count, or the delivered share would be too high.
    received = receivedBytes = 0;

    rt::wire::StreamPacker packer;
    std::mt19937 rng(7);
    // The fixed seed gives both servers the same sequence of rolls, so the mix of calls does not
    // differ by chance between the two runs.
    std::uniform_int_distribution<int> percent(0, 99);
    auto start = Clock::now();
    auto next = start;
    int tick = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        double t = std::chrono::duration<double>(Clock::now() - start).count();
        for (auto& p : players) {
            // Actors differ within a room, so the multiplication gives each player a view id of
            // its own there.
            int view = p.actor * rt::kMaxViewIds + 1;
            float x = static_cast<float>(t) + p.index;
            // Position and aim move with time while most other fields stay constant, and the
            // fourth is true on one tick in seven. An encoder that leaves out unchanged fields can
            // therefore save bytes here, as it could with a real avatar.
            std::vector<rt::Value> values = {rt::Value(rt::Vector3{x, 0, 1}), rt::Value(rt::Vector3{x, 1.6f, 100}), rt::Value(3),
                                             rt::Value(tick % 7 == 0), rt::Value(1), rt::Value(1000), rt::Value(50)};
            if (rooms) {
                send(p, rt::wire::Encode(rt::wire::Stream{2.0 + t, {packer.Pack(view, values)}, 0}, false), false);
            } else {
                // The plain form: [op, [sendTime, [[viewId, values]], sender]] in MessagePack.
                std::string b = "\x92\x0e\x93\xcb";
                std::uint64_t u = std::bit_cast<std::uint64_t>(2.0 + t);
                // MessagePack stores numbers with the highest byte first: the shift runs 56, 48,
                // down to 0.
                for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>(u >> (56 - 8 * i)));
                b += "\x91\x92";
                rt::wire::AppendValue(b, rt::Value(view));
                // A MessagePack array of up to 15 elements has its length in the low four bits of
                // one byte; the seven values give 0x97. A list of 16 or more would need another
                // header.
                b.push_back(static_cast<char>(0x90 | values.size()));
                for (const auto& v : values) rt::wire::AppendValue(b, v);
                b.push_back(0);
                send(p, b, false);
            }
            sentStreams++;
            // About 2.5 calls a second per player: shots to the others, now and then a hit for everyone.
            int roll = percent(rng);
            if (roll < 10) send(p, rt::wire::Encode(rt::wire::Rpc{view, "FireRemoteRPC", rt::RpcTarget::Others, 0, {}, 0, 0}, false), true);
            else if (roll < 12)
                send(p,
                     rt::wire::Encode(rt::wire::Rpc{view, "DamageRemote", rt::RpcTarget::All, 0,
                                                    {rt::Value(std::vector<std::int32_t>{120, 1, 2, 1}), rt::Value(p.actor),
                                                     rt::Value(rt::Vector3{1, 2, 3})},
                                                    0, 0},
                                      false),
                     true);
        }
        ++tick;
        // The next tick is set from the previous due time, not from now, so the 50 ms steps do not
        // drift; a late tick is followed at once by the next until the schedule is caught up.
        next += std::chrono::milliseconds(1000 / kStreamHz);
        while (Clock::now() < next) service(1);
    }
    // Gives the last streams up to about 0.3 s to arrive before the totals are printed, otherwise
    // they would look lost.
    for (int i = 0; i < 30; ++i) service(10);
    double expected = static_cast<double>(sentStreams) * (kPlayersPerRoom - 1);
    // The parent reads this line with a matching sscanf format, so both must change together. The
    // flush is needed because stdout is a pipe here and would otherwise hold the line back.
    std::printf("done sent_streams=%llu received=%llu received_bytes=%llu expected_streams=%.0f\n",
                static_cast<unsigned long long>(sentStreams), static_cast<unsigned long long>(received),
                static_cast<unsigned long long>(receivedBytes), expected);
    std::fflush(stdout);
    for (auto& p : players) enet_peer_disconnect_now(p.peer, 0);
    enet_host_flush(host);
    enet_host_destroy(host);
    return 0;
}

// ---- the parent: server, load process, measurement ----

struct Result {
    // cpu and bytes both refer to the span in seconds; delivered is a share from 0 to 1. ok stays
    // false unless all load processes reported ready and done and exited with 0.
    double cpu = 0, seconds = 0, bytes = 0, delivered = 0;
    bool ok = false;
};

// One run against either server: starts it in this process, spawns the load processes, waits for
// all "ready" lines, releases them together and samples the cost when the first one reports
// "done". Afterwards it collects the totals, reaps the children and stops the server.
Result measure(const char* self, bool rooms, int roomCount, double seconds) {
    Result res;
    rt::ServerConfig cfg;
    cfg.logLevel = rt::LogLevel::Warning;
    cfg.maxClients = 4000;
    cfg.maxRooms = 4000;
    // Every load process connects from loopback: one address stands for thousands of players.
    cfg.maxConnectionsPerAddress = cfg.maxPendingConnections = cfg.maxPendingPerAddress = 4000;
    rt::RoomServer server(cfg);
    RawRelay relay;
    std::uint16_t port;
    if (rooms) {
        std::string error;
        if (!server.Start(&error)) return std::fprintf(stderr, "%s\n", error.c_str()), res;
        port = server.Port();
    } else {
        if (!relay.Start()) return res;
        port = relay.port;
    }
    // One load process per kRoomsPerLoad rooms, so the driver is never the bottleneck.
    constexpr int kRoomsPerLoad = 10;
    struct Child {
        pid_t pid = 0;
        FILE* out = nullptr;
        int in = -1;
    };
    std::vector<Child> children;
    for (int first = 0; first < roomCount; first += kRoomsPerLoad) {
        // The last process takes the remainder: 125 rooms make 12 processes of 10 rooms and one of
        // 5.
        int count = std::min(kRoomsPerLoad, roomCount - first);
        int pipefd[2], gofd[2];
        if (pipe(pipefd) != 0 || pipe(gofd) != 0) return res;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child prints into one pipe and reads its go from the other; the ends that the parent
        // uses are closed in the child.
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&fa, pipefd[0]);
        posix_spawn_file_actions_adddup2(&fa, gofd[0], 0);
        posix_spawn_file_actions_addclose(&fa, gofd[1]);
        std::string portS = std::to_string(port), firstS = std::to_string(first), roomsS = std::to_string(count),
                    secS = std::to_string(seconds);
        // posix_spawn wants mutable pointers ending in a null. The strings above must stay alive
        // until the call returns, since argv only points into them.
        std::vector<char*> argv = {const_cast<char*>(self), const_cast<char*>("--load"),
                                   const_cast<char*>(rooms ? "rooms" : "relay"), const_cast<char*>("--port"), portS.data(),
                                   const_cast<char*>("--first-room"), firstS.data(), const_cast<char*>("--rooms"),
                                   roomsS.data(), const_cast<char*>("--seconds"), secS.data(), nullptr};
        Child c;
        if (posix_spawn(&c.pid, self, &fa, nullptr, argv.data(), environ) != 0) return res;
        posix_spawn_file_actions_destroy(&fa);
        // The parent has to drop its copy of the write end, or reading the child's output would
        // not reach end of file when the child exits.
        close(pipefd[1]);
        close(gofd[0]);
        c.in = gofd[1];
        c.out = fdopen(pipefd[0], "r");
        children.push_back(c);
    }
    char line[512];
    auto bytesNow = [&]() -> std::uint64_t {
        if (!rooms) return relay.bytesIn + relay.bytesOut;
        auto m = server.Metrics();
        return m.bytesIn + m.bytesOut;
    };
    bool allReady = true;
    // Reading a line from all children before the first go is written is what holds the load back
    // until all rooms are full. A failed child is noted but the others still get their go, so they
    // can finish and exit.
    for (auto& c : children)
        if (!std::fgets(line, sizeof line, c.out) || std::strncmp(line, "ready", 5) != 0) allReady = false;
    for (auto& c : children) {
        if (write(c.in, "go\n", 3) != 3) allReady = false;
        close(c.in);
    }
    // Taken after the go, so connecting and joining stay out of the cost.
    double cpu0 = cpuSeconds();
    Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // metrics publish once a second
    // The byte count starts about 1.1 s after the CPU count, so it has a start time of its own.
    std::uint64_t bytes0 = bytesNow();
    Clock::time_point tb0 = Clock::now();
    double expected = 0, received = 0;
    bool allDone = allReady;
    for (auto& c : children) {
        bool done = false;
        // Reads on to end of file, passing over lines that are not a result.
        while (std::fgets(line, sizeof line, c.out)) {
            if (std::strncmp(line, "done", 4) != 0) continue;
            // Sampled at the first child's result, since the children started together; the loop
            // reaches the others later, and waiting for them would add idle time to the span.
            if (!done && &c == &children.front()) {
                res.cpu = cpuSeconds() - cpu0;
                res.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
                // Scales the byte rate from its shorter window to the CPU span: bytes counted over
                // 4.4 s of a 5.5 s span are multiplied by 1.25.
                res.bytes = static_cast<double>(bytesNow() - bytes0) /
                            std::chrono::duration<double>(Clock::now() - tb0).count() * res.seconds;
            }
            done = true;
            unsigned long long sent = 0, recv = 0, rb = 0;  // rb: bytes the players received
            double exp = 0;
            std::sscanf(line, "done sent_streams=%llu received=%llu received_bytes=%llu expected_streams=%lf", &sent, &recv,
                        &rb, &exp);
            expected += exp;
            received += static_cast<double>(recv);
        }
        allDone &= done;
        fclose(c.out);
    }
    // Zero when no child gave a result, which avoids dividing by zero.
    res.delivered = expected > 0 ? received / expected : 0;
    res.ok = allDone;
    for (auto& c : children) {
        int status = 0;
        waitpid(c.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) res.ok = false;
    }
    if (rooms) server.Stop();
    else relay.Stop();
    return res;
}

}  // namespace

// With --load the process becomes a load driver and returns its result. Otherwise it measures the
// relay, then the room server, prints both with their ratios, and raises the room count until the
// server no longer holds.
int main(int argc, char** argv) {
    std::string load;
    int port = 0, rooms = 100, capacityRooms = 250, firstRoom = 0;
    double seconds = 5;
    // Options come in pairs; unknown names are skipped with their value, and a last name without a
    // value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--load") load = argv[i + 1];
        else if (k == "--port") port = std::atoi(argv[i + 1]);
        else if (k == "--rooms") rooms = std::atoi(argv[i + 1]);
        else if (k == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (k == "--capacity-rooms") capacityRooms = std::atoi(argv[i + 1]);
        else if (k == "--first-room") firstRoom = std::atoi(argv[i + 1]);
    }
    if (!load.empty()) return runLoad(load == "rooms", static_cast<std::uint16_t>(port), firstRoom, rooms, seconds);
    engine::SetLogToStderr(false);

    const char* self = "/proc/self/exe";
    char path[4096];
    // readlink does not end the string, hence the spare byte and the explicit zero. If it fails,
    // the link itself is used for spawning.
    ssize_t len = readlink(self, path, sizeof path - 1);
    if (len > 0) path[len] = 0, self = path;

    std::printf("bench_rooms: %d rooms of %d players, %d Hz streams, %.0f s per run\n", rooms, kPlayersPerRoom, kStreamHz, seconds);
    Result relay = measure(self, false, rooms, seconds);
    Result server = measure(self, true, rooms, seconds);
    if (!relay.ok || !server.ok) {
        std::fprintf(stderr, "bench_rooms: a run failed\n");
        return 1;
    }
    // CPU seconds per room and second: 0.55 s over a 5.5 s span with 100 rooms gives 0.001,
    // printed as 1.000 ms, and its inverse is 1000 rooms per core.
    auto perRoom = [&](const Result& r) { return r.cpu / (r.seconds * rooms); };
    auto perPlayer = [&](const Result& r) { return r.bytes / (r.seconds * rooms * kPlayersPerRoom); };
    std::printf("  raw relay:   cpu %.3f ms per room-second, %.0f bytes per player-second, %.1f%% of streams delivered\n",
                perRoom(relay) * 1e3, perPlayer(relay), relay.delivered * 100);
    std::printf("  room server: cpu %.3f ms per room-second, %.0f bytes per player-second, %.1f%% of streams delivered\n",
                perRoom(server) * 1e3, perPlayer(server), server.delivered * 100);
    double ratio = perRoom(server) / perRoom(relay);
    std::printf("  cpu ratio server/relay: %.2f (target <= 1.05)\n", ratio);
    std::printf("  bytes ratio server/relay: %.2f (target <= 0.60)\n", perPlayer(server) / perPlayer(relay));
    std::printf("  rooms per core at 20 Hz, from cpu per room-second: %.0f (the relay's: %.0f)\n", 1.0 / perRoom(server),
                1.0 / perRoom(relay));

    // Capacity: more rooms until one core no longer keeps up (or streams get lost).
    int held = 0;
    // Steps of 25 rooms from the size already measured, whose result is reused: with the defaults
    // 100, 125 and so on up to 250. The first size that fails ends the search.
    for (int r = rooms; capacityRooms > 0 && r <= capacityRooms; r += 25) {
        Result big = r == rooms ? server : measure(self, true, r, seconds);
        // CPU seconds per elapsed second, so 1.0 is one full core; a process with several busy
        // threads can exceed it. A room count is held below that and with more than 95% of the
        // streams delivered.
        double load = big.ok ? big.cpu / big.seconds : 0;
        bool ok = big.ok && load < 1.0 && big.delivered > 0.95;
        std::printf("  %d rooms (%d players): server at %.0f%% of one core, %.1f%% of streams delivered -> %s\n", r,
                    r * kPlayersPerRoom, load * 100, big.delivered * 100, ok ? "held" : "not held");
        if (!ok) break;
        held = r;
    }
    if (capacityRooms > 0)
        std::printf("  largest room count held on one core at 20 Hz: %d rooms, %d players (target >= what the "
                    "relay's cpu per room-second allows: %.0f)\n",
                    held, held * kPlayersPerRoom, 1.0 / perRoom(relay));
    return 0;
}

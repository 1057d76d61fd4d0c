/*
 * Runs a realtime multiplayer client over ENet, with a background thread for the socket and the
 * main thread for session state and callbacks. Requests are encoded into an outbox that the thread
 * drains; what it receives goes into an inbox, and a dispatch posted to the main-thread queue
 * applies it to the room state and then tells the callbacks. Client is a thin public layer over
 * Core, which holds the state and both halves of the traffic. Room requests need a finished
 * connect or offline mode, which plays a one-player room locally. Update has to be called
 * regularly, since it is what sends the object streams.
 */
#include "platform/realtime/Client.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/realtime/Wire.h"

namespace rt {

// Used for log messages. A value outside the enumerators falls through to "?".
const char* ClientStateName(ClientState s) {
    switch (s) {
    case ClientState::Initialising: return "Initialising";
    case ClientState::Connecting: return "Connecting";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoinedLobby: return "JoinedLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
    case ClientState::Disconnected: return "Disconnected";
    }
    return "?";
}

namespace {

using Clock = std::chrono::steady_clock;
using namespace wire;

void initEnet() {
    // ENet is initialised per process, so the once_flag covers several clients, and connects made
    // from different threads.
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

void warn(const std::string& msg) { engine::LogWarning("[realtime] " + msg); }

// What the network thread hands to the main thread.
struct Inbound {
    // Says which other field counts: decoded for Message, cause for Disconnected. The Hello in
    // decoded is a filler for the other two kinds, and handle returns before reading it.
    enum Kind { Message, Connected, Disconnected } kind = Message;
    // Number of the connection attempt that produced the item; dispatch drops items whose number
    // is no longer current.
    std::uint64_t generation = 0;
    Decoded decoded{Op::Hello, Hello{}};
    DisconnectCause cause = DisconnectCause::None;
};

// A message already encoded by the caller, so the network thread needs no access to main-thread
// state to send it.
struct Outgoing {
    std::string bytes;
    bool reliable = true;
};

}  // namespace

// Owned through a shared_ptr so that posted dispatches and ticket answers can hold a weak_ptr and
// do nothing once the client is gone. The fields fall into three groups: main-thread state used
// without a lock, the queues guarded by mutex with atomics for single flags, and the clock
// estimate guarded by timeMutex.
struct Client::Core : std::enable_shared_from_this<Core> {
    ClientSettings settings;
    engine::MainThreadQueue& queue;
    const Clock::time_point epoch = Clock::now();
    // Read by local() on both threads, so open replaces it only after the network thread has been
    // joined.
    std::shared_ptr<engine::Clock> clock;  // null: steady time since `epoch`

    // ---- main thread ----
    std::vector<ClientCallbacks*> targets;
    ObjectListener* listener = nullptr;
    ClientState state = ClientState::Disconnected;
    // State to go back to when the server turns a join or create request down.
    ClientState stateBeforeJoin = ClientState::ConnectedToMaster;
    bool offline = false;
    double offlineStart = 0;
    // Set by the server's Welcome. It decides whether a lost connection is reported as a failed
    // connect or as a failure of a working connection.
    bool welcomed = false;
    bool nickFromTicket = false;  // the server took the nick from the ticket
    bool inLobby = false;
    bool disconnectRequested = false;
    // Kept from a Refused message until the disconnect that follows, where it takes precedence
    // over the cause the socket reported.
    DisconnectCause refusedCause = DisconnectCause::None;
    DisconnectCause lastCause = DisconnectCause::None;
    std::string region, connectedRegion, nickName, authUserId, authTicket, userId;
    std::optional<Room> room;
    std::uint64_t playersRevision = 0;  // bumped whenever the room or a player record in it changes
    Client::TicketSource ticketSource;
    std::uint64_t ticketRequest = 0;  // the connect waiting for its ticket (0: none)
    int localActor = 0;
    int propertiesWriter = 0;  // during property-change callbacks
    Properties localProps;  // the local player's properties outside a room
    // Storage behind the pointer that LocalPlayer returns while there is no room.
    PlayerInfo outsidePlayer;
    std::vector<RoomInfo> roomList;
    std::vector<FriendInfo> friends;
    // What is known about one view id. For a room-owned view the owner is whoever is master at the
    // time of asking, and creator is not consulted.
    struct ViewRec {
        int creator = 0;
        bool roomOwned = false;
        // First view id of the object this view belongs to. Views created together share it, so
        // destroying by one id finds the others.
        int firstView = 0;
    };
    std::map<int, ViewRec> views;
    std::map<int, std::function<bool(std::vector<Value>&)>> writers;
    wire::StreamPacker packer;      // our views' key frames
    wire::StreamUnpacker unpacker;  // the others' key frames
    // Scratch buffer shared by outgoing and incoming streams, to reuse its memory. Its content is
    // valid until the next stream entry is handled.
    std::vector<Value> streamValues;
    double nextStreamAt = 0;
    // Checked before each message, so a callback that stops the queue also holds back the messages
    // behind it.
    bool queueRunning = true;

    // ---- shared with the network thread ----
    std::mutex mutex;
    std::deque<Inbound> inbox;
    // True while a dispatch is waiting in the main-thread queue. Many arrivals then share one
    // dispatch instead of posting one each.
    bool dispatchPosted = false;
    std::deque<Outgoing> outbox;
    std::thread net;
    std::atomic<bool> netStop{false};        // leave at once
    std::atomic<bool> netDisconnect{false};  // say goodbye, then leave
    // Raised for each connection attempt and on going offline, which makes leftovers from an
    // earlier network thread recognisable.
    std::atomic<std::uint64_t> generation{0};
    std::atomic<bool> paused{false};
    std::atomic<double> pausedAt{0};
    std::atomic<double> keepAlive{45};
    // While the main thread holds the incoming queue (a scene load) the network thread tells the server that
    // this client is still there, so a master keeps its role through a slow load.
    std::atomic<bool> queueHeld{false};
    std::atomic<double> queueHeldAt{0};
    static constexpr double kHeldHeartbeatSeconds = 0.5;  // how often
    static constexpr double kHeldHeartbeatLimit = 30;     // for at most this long

    // network clock estimate
    mutable std::mutex timeMutex;
    bool haveOffset = false;
    double offset = 0;
    std::deque<std::pair<double, double>> samples;  // (round trip, offset)
    int pingMs = 0;
    mutable double lastTime = 0;
    double clockSince = -1;  // local time of the last change of clock (room entered or left)

    // keepAlive is a copy for the network thread. A later change has to go through
    // SetKeepAliveInBackground, because writing the settings field alone does not reach the
    // thread.
    Core(ClientSettings s, engine::MainThreadQueue& q) : settings(std::move(s)), queue(q) {
        clock = settings.clock;
        region = settings.preferredRegion;
        keepAlive = settings.keepAliveInBackgroundSeconds;
    }
    // Destroying a std::thread that is still joinable would terminate the program.
    ~Core() { stopNet(); }

    // Local time in seconds, called from both threads. Its zero point is arbitrary, so values are
    // compared with each other or shifted by offset.
    double local() const {
        if (clock) return clock->Now();
        return std::chrono::duration<double>(Clock::now() - epoch).count();
    }

    template <class F>
    void each(F&& f) {
        // Callbacks may add or remove targets, which would invalidate iterators of the live list.
        // The copy is walked instead, and the lookup skips a target that an earlier callback in
        // the same round removed. A target added during the round is first called in the next one.
        auto copy = targets;
        for (auto* t : copy)
            if (std::find(targets.begin(), targets.end(), t) != targets.end()) f(*t);
    }

    // ---- network thread ----

    void stopNet() {
        // The loop tests this flag at the start of a pass, so the join normally waits for little
        // more than one short service call. Both flags are lowered after the join, or the next
        // thread would quit at once. Without a running thread this just resets them.
        netStop = true;
        if (net.joinable()) net.join();
        netStop = false;
        netDisconnect = false;
    }

    void push(Inbound in) {
        bool post = false;
        {
            std::lock_guard lock(mutex);
            inbox.push_back(std::move(in));
            // Test and set happen under the same lock as the insertion, so a message is either
            // seen by the pending dispatch or causes a new one.
            if (!dispatchPosted) dispatchPosted = post = true;
        }
        if (post) postDispatch();
    }
    // Hands over several messages at once, so one dispatch sees them all.
    void pushAll(std::vector<Inbound>& batch) {
        // An empty batch posts nothing. A filled one goes in under a single lock, so dispatch
        // cannot observe half of it.
        bool post = false;
        {
            std::lock_guard lock(mutex);
            for (auto& in : batch) inbox.push_back(std::move(in));
            if (!batch.empty() && !dispatchPosted) dispatchPosted = post = true;
        }
        batch.clear();
        if (post) postDispatch();
    }
    void postDispatch() {
        // The task may run after the client is gone, hence the weak pointer. While dispatch runs,
        // c keeps Core alive even if a callback destroys the Client.
        queue.Post([w = weak_from_this()] {
            if (auto c = w.lock()) c->dispatch();
        });
    }

    // Estimates the server clock from one ping and its answer, assuming both directions took
    // equally long. A ping sent at 10.0 and answered at 10.2 with server time 50.0 has a round
    // trip of 0.2 and gives an offset of 50.0 + 0.1 - 10.2 = 39.9.
    void onPong(const Pong& p) {
        double now = local();
        double rtt = std::max(0.0, now - p.clientTime);
        std::lock_guard lock(timeMutex);
        if (p.clientTime <= clockSince) return;  // answered on the clock before the room was entered or left
        samples.emplace_back(rtt, p.serverTime + rtt / 2 - now);
        if (samples.size() > 8) samples.pop_front();
        // The shortest round trip among the last eight leaves the least room for uneven delays, so
        // its offset is used. The limit of eight lets old samples age out as the clocks drift.
        auto best = std::min_element(samples.begin(), samples.end());
        offset = best->second;
        haveOffset = true;
        // The shown ping is the latest round trip, not the best one. Adding 0.5 rounds to the
        // nearest millisecond.
        pingMs = static_cast<int>(rtt * 1000 + 0.5);
    }

    // Body of the network thread, which owns the ENet host and peer from creation to destruction.
    // A pass checks for stop, timeout and goodbye, sends what is queued, then services the socket.
    // Its exits push a final Disconnected item, apart from the netStop exit, where the main thread
    // is waiting in join and does its own reporting.
    void netLoop(ENetAddress address, std::string hello, std::uint64_t gen, double timeout) {
        ENetHost* host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        if (!host) {
            // Without a host the attempt is reported like a failed connect, so callers get an
            // answer through the usual callback.
            push({Inbound::Disconnected, gen, {Op::Hello, Hello{}}, DisconnectCause::ExceptionOnConnect});
            return;
        }
        ENetPeer* peer = enet_host_connect(host, &address, kChannelCount, 0);
        bool connected = false, goodbyeSent = false;
        // Zero start times make the first ping, and the first heartbeat if one is due, go out as
        // soon as the connection stands.
        double started = local(), nextPing = 0, nextHeartbeat = 0, goodbyeAt = 0;
        DisconnectCause cause = DisconnectCause::None;
        bool done = false;
        // From Joined to ReplayDone the messages are held and then handed over together, so the
        // room's objects and buffered calls are delivered in the same dispatch as the join.
        std::vector<Inbound> replay;
        bool replaying = false;
        auto sendRaw = [&](const std::string& bytes, bool reliable) {
            ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            // A successful enet_peer_send hands the packet to ENet. On failure it still belongs to
            // us and would leak without the destroy.
            if (enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, p) != 0) enet_packet_destroy(p);
        };
        while (!done) {
            if (netStop) {
                // Torn down from the main thread, which reports what it needs itself; the server still
                // hears that this client is gone.
                if (peer) enet_peer_disconnect_now(peer, static_cast<enet_uint32>(DisconnectCause::DisconnectByClient));
                enet_host_destroy(host);
                return;
            }
            double now = local();
            // The timeout covers just the transport handshake; once connected, a silent server is
            // noticed by ENet itself.
            if (!connected && now - started > timeout) {
                cause = DisconnectCause::ExceptionOnConnect;
                break;
            }
            if (connected && !goodbyeSent) {
                bool byeNow = netDisconnect.load();
                DisconnectCause byeCause = DisconnectCause::DisconnectByClient;
                // A client in the background for longer than keepAlive leaves by itself. Paused at
                // 100 with a limit of 45, it says goodbye once the clock passes 145. This
                // overrides the cause of a disconnect requested in the same pass.
                if (paused && now - pausedAt.load() > keepAlive.load()) {
                    byeNow = true;
                    byeCause = DisconnectCause::ClientTimeout;
                }
                if (byeNow) {
                    std::deque<Outgoing> out;
                    {
                        std::lock_guard lock(mutex);
                        out.swap(outbox);
                    }
                    for (auto& o : out) sendRaw(o.bytes, o.reliable);
                    enet_peer_disconnect(peer, static_cast<enet_uint32>(byeCause));
                    goodbyeSent = true;
                    goodbyeAt = now;
                    // Remembered now, because the disconnect event that answers the goodbye must
                    // not replace it.
                    cause = byeCause;
                }
            }
            // A disconnect requested before the handshake finished ends the attempt without
            // waiting for an answer.
            if (!connected && netDisconnect) {
                cause = DisconnectCause::DisconnectByClient;
                break;
            }
            if (goodbyeSent && now - goodbyeAt > 1.0) break;  // no answer to the goodbye: give up on it
            if (connected && !goodbyeSent) {
                std::deque<Outgoing> out;
                {
                    std::lock_guard lock(mutex);
                    // Swapping keeps the lock short: the main thread can queue more while these
                    // are being sent.
                    out.swap(outbox);
                }
                for (auto& o : out) sendRaw(o.bytes, o.reliable);
                if (now >= nextPing) {
                    nextPing = now + 1.0;
                    // Pings are made here and not through the outbox, so main-thread stalls do not
                    // delay them. They are unreliable because a resent ping would measure the
                    // resend delay instead of the round trip.
                    sendRaw(Encode(Ping{now}, false), false);
                }
                // Counted from queueHeldAt, so a queue held for a 10 second load sends about 20
                // heartbeats, and one held beyond the limit falls silent.
                if (queueHeld && now - queueHeldAt.load() < kHeldHeartbeatLimit && now >= nextHeartbeat) {
                    nextHeartbeat = now + kHeldHeartbeatSeconds;
                    sendRaw(Encode(Heartbeat{}, false), true);
                }
            }
            ENetEvent ev;
            // Waits up to 2 ms for traffic. This paces the loop and bounds how long a queued
            // message or a stop request sits when the socket is idle.
            int r = enet_host_service(host, &ev, 2);
            while (r > 0) {
                switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    connected = true;
                    push({Inbound::Connected, gen, {Op::Hello, Hello{}}, DisconnectCause::None});
                    // Sent directly and in the same pass as the connect event. The outbox is
                    // drained in a later pass, so the Hello is the first message the server
                    // receives on the reliable channel.
                    sendRaw(hello, true);
                    break;
                case ENET_EVENT_TYPE_RECEIVE: {
                    std::string error;
                    auto d = Decode(std::string_view(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength),
                                    &error);
                    // Decode reads straight from the packet's memory, so the packet has to live
                    // until it has returned.
                    enet_packet_destroy(ev.packet);
                    if (!d) {
                        warn("malformed message from the server dropped: " + error);
                    } else if (d->op == Op::Pong) {
                        // Handled on this thread, so that waiting for the main thread's next frame
                        // does not count as network delay.
                        onPong(std::get<Pong>(d->message));
                    } else if (d->op == Op::ReplayDone) {
                        replaying = false;
                        // The marker itself is not passed on; it just releases the held batch.
                        pushAll(replay);
                    } else {
                        Inbound in;
                        in.kind = Inbound::Message;
                        in.generation = gen;
                        // The Joined message is part of the batch as well. Later messages queue
                        // behind it until the marker arrives, which preserves their order.
                        replaying = replaying || d->op == Op::Joined;
                        in.decoded = std::move(*d);
                        if (replaying) replay.push_back(std::move(in));
                        else push(std::move(in));
                    }
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT:
                    // ENet has already reset the peer when it reports this event. Clearing the
                    // pointer keeps the code after the loop from touching it again.
                    peer = nullptr;
                    done = true;
                    if (!goodbyeSent) {
                        // Before the handshake a disconnect means the server was not reached.
                        // Afterwards nonzero data is the cause the server sent along, and zero is
                        // what ENet reports for a lost connection.
                        cause = !connected          ? DisconnectCause::ExceptionOnConnect
                                : ev.data != 0      ? static_cast<DisconnectCause>(ev.data)
                                                    : DisconnectCause::ServerTimeout;
                    }
                    break;
                default: break;
                }
                if (done) break;
                // Fetches events already queued without waiting again, so a burst of packets is
                // handled in one pass.
                r = enet_host_check_events(host, &ev);
            }
        }
        // A peer still set here means the loop ended without a disconnect event, for instance on a
        // timeout. The reset drops it without further exchange.
        if (peer) enet_peer_reset(peer);
        enet_host_destroy(host);
        // Has to be the thread's last action: on receiving it the main thread joins this thread.
        push({Inbound::Disconnected, gen, {Op::Hello, Hello{}}, cause});
    }

    void send(const Message& m, bool reliable = true) {
        // Offline there is no one to send to. Callers rely on this and apply their local effects
        // the same way in both modes.
        if (offline) return;
        std::lock_guard lock(mutex);
        outbox.push_back({Encode(m, false), reliable});
    }

    // ---- connection (main thread) ----

    bool connect(const std::string& regionCode) {
        // Going online from offline mode is silent: no callbacks report the offline room as left.
        if (offline) leaveOffline(false);
        if (state != ClientState::Disconnected) {
            warn(std::string("connect ignored: client is ") + ClientStateName(state));
            return false;
        }
        auto it = settings.regions.find(regionCode);
        // The lookups and checks down to the port come before the state changes, so a bad region
        // or address leaves the client ready for another attempt.
        if (it == settings.regions.end()) {
            warn("no server address for region \"" + regionCode + "\"");
            return false;
        }
        std::string hostPart = it->second;
        std::uint16_t port = 0;
        // Splits at the last colon, so "host:5055" gives "host" and port 5055.
        auto colon = hostPart.rfind(':');
        if (colon == std::string::npos) {
            warn("server address \"" + hostPart + "\" has no port");
            return false;
        }
        try {
            int p = std::stoi(hostPart.substr(colon + 1));
            // Thrown into the same catch that handles text std::stoi cannot read or numbers too
            // large for an int.
            if (p <= 0 || p > 65535) throw std::out_of_range("port");
            port = static_cast<std::uint16_t>(p);
        } catch (const std::exception&) {
            warn("server address \"" + hostPart + "\" has a bad port");
            return false;
        }
        hostPart.resize(colon);
        if (ticketSource) {
            // Resolve the address only once the ticket is here: the connect starts from its answer.
            std::uint64_t request = ++ticketRequest;
            // State and request number are set before calling the source, because a source that
            // answers at once runs open from inside this call.
            state = ClientState::Initialising;
            // The answer changes main-thread state, so it has to be delivered on the main thread.
            // It is ignored if the client is gone, has left Initialising or went offline. A true
            // result from connect means just that the request is under way.
            ticketSource(regionCode, [w = weak_from_this(), request, regionCode, hostPart, port](const std::string& ticket) {
                auto c = w.lock();
                if (!c || c->ticketRequest != request || c->state != ClientState::Initialising || c->offline) return;
                c->ticketRequest = 0;
                c->authTicket = ticket;
                c->open(regionCode, hostPart, port);
            });
            return true;
        }
        return open(regionCode, hostPart, port);
    }

    // Starts a connection attempt. Resolving the host is the one failure reported directly from
    // here; later ones arrive as a Disconnected item from the thread.
    bool open(const std::string& regionCode, const std::string& hostPart, std::uint16_t port) {
        state = ClientState::Initialising;
        initEnet();
        ENetAddress addr{};
        // The name lookup runs on the calling thread and can block it while it lasts.
        if (enet_address_set_host(&addr, hostPart.c_str()) != 0) {
            state = ClientState::Disconnected;
            lastCause = DisconnectCause::ExceptionOnConnect;
            warn("cannot resolve server host \"" + hostPart + "\"");
            each([&](ClientCallbacks& t) { t.OnFailedToConnect(DisconnectCause::ExceptionOnConnect); });
            return false;
        }
        addr.port = port;
        // The old thread must be joined before net is assigned below, since assigning over a
        // joinable std::thread terminates the program. It also resets a netDisconnect left over
        // from the last session.
        stopNet();
        clock = settings.clock;
        {
            std::lock_guard lock(mutex);
            // Requests left from the previous connection would otherwise reach the new one right
            // after its Hello.
            outbox.clear();
        }
        welcomed = false;
        disconnectRequested = false;
        refusedCause = DisconnectCause::None;
        region = regionCode;
        {
            std::lock_guard lock(timeMutex);
            // Offsets measured against another server do not apply here; Welcome or the first pong
            // supplies a new one.
            haveOffset = false;
            samples.clear();
        }
        Hello h;
        h.appVersion = settings.appVersion;
        h.region = regionCode;
        h.nickName = nickName;
        h.userId = authUserId;
        h.ticket = authTicket;
        // Raised before the thread starts, so that its items carry the current number and older
        // ones are dropped.
        std::uint64_t gen = ++generation;
        state = ClientState::Connecting;
        // The values are captured by copy, so the thread reads no settings while the main thread
        // may change them. The bare this is valid because stopNet joins the thread before Core is
        // destroyed.
        net = std::thread([this, addr, hello = Encode(h, false), gen, t = settings.connectTimeoutSeconds] {
            netLoop(addr, hello, gen, t);
        });
        return true;
    }

    // Ends whatever is under way. Offline mode and a pending ticket finish inside the call, with
    // their callbacks. A real connection just moves to Disconnecting, and OnDisconnected follows
    // when the network thread has finished.
    void disconnect() {
        if (offline) {
            leaveOffline(true);
            return;
        }
        if (ticketRequest != 0) {  // still waiting for a ticket: nothing to close
            ticketRequest = 0;
            state = ClientState::Disconnected;
            lastCause = DisconnectCause::DisconnectByClient;
            each([](ClientCallbacks& t) { t.OnDisconnected(); });
            return;
        }
        if (state == ClientState::Disconnected || state == ClientState::Disconnecting) return;
        disconnectRequested = true;
        state = ClientState::Disconnecting;
        netDisconnect = true;
    }

    // Drops what belonged to one connection. Nick name, login data and local player properties
    // stay, so a reconnect can use them again.
    void clearSession() {
        room.reset();
        ++playersRevision;
        localActor = 0;
        views.clear();
        inLobby = false;
        roomList.clear();
        welcomed = false;
        connectedRegion.clear();
    }

    // ---- offline ----

    void enterOffline() {
        if (offline) return;
        if (state != ClientState::Disconnected) {
            // Finish whatever connection or disconnect is under way at once.
            bool wasInRoom = room.has_value();
            ticketRequest = 0;
            // The thread is stopped through netStop, which reports nothing, so the callbacks below
            // stand in for its report. What it had already queued is cleared after the join, when
            // it can add no more.
            ++generation;
            stopNet();
            {
                std::lock_guard lock(mutex);
                inbox.clear();
                outbox.clear();
            }
            clearSession();
            state = ClientState::Disconnected;
            lastCause = DisconnectCause::DisconnectByClient;
            // Called after the state is reset, so targets that query the client here find it
            // disconnected and outside a room.
            if (wasInRoom) each([](ClientCallbacks& t) { t.OnLeftRoom(); });
            each([](ClientCallbacks& t) { t.OnDisconnected(); });
        }
        offline = true;
        offlineStart = local();
        state = ClientState::ConnectedToMaster;
        connectedRegion.clear();
        // Without a user id the nick name serves as one.
        userId = authUserId.empty() ? nickName : authUserId;
        each([](ClientCallbacks& t) { t.OnConnectedToMaster(); });
    }
    void leaveOffline(bool report) {
        if (!offline) return;
        // Read before clearSession, which removes the room.
        bool wasInRoom = room.has_value();
        offline = false;
        clearSession();
        state = ClientState::Disconnected;
        if (report) {
            lastCause = DisconnectCause::DisconnectByClient;
            if (wasInRoom) each([](ClientCallbacks& t) { t.OnLeftRoom(); });
            each([](ClientCallbacks& t) { t.OnDisconnected(); });
        }
    }
    // Builds a room with the local player as actor 1 and master. The callbacks run inside the
    // call, created before joined, in the order the online path uses.
    void offlineJoin(const std::string& name, const RoomOptions& options) {
        Room r;
        r.name = name.empty() ? "offline room" : name;
        r.options = options;
        // Properties with a null value are left out of the new room. erase returns the next
        // element, which keeps the walk valid.
        for (auto it = r.options.customRoomProperties.begin(); it != r.options.customRoomProperties.end();)
            it = it->second.IsNull() ? r.options.customRoomProperties.erase(it) : std::next(it);
        PlayerInfo me;
        me.actorNumber = 1;
        me.nickName = nickName;
        me.userId = userId;
        // Properties set before joining move into the player record, as online joins do by sending
        // them with the request.
        me.customProperties = localProps;
        r.players[1] = me;
        r.masterClient = 1;
        room = std::move(r);
        ++playersRevision;
        localActor = 1;
        state = ClientState::Joined;
        each([](ClientCallbacks& t) { t.OnCreatedRoom(); });
        each([](ClientCallbacks& t) { t.OnJoinedRoom(); });
    }

    // ---- dispatch of what arrived (main thread) ----

    void dispatch() {
        {
            std::lock_guard lock(mutex);
            // Lowered before draining, so a message that arrives during the loop posts another
            // dispatch. At worst that one finds an empty inbox; no message is left waiting
            // unnoticed.
            dispatchPosted = false;
        }
        while (queueRunning) {
            Inbound in;
            {
                // Held just to take one item. handle runs unlocked because callbacks often call
                // send, which locks the same non-recursive mutex.
                std::lock_guard lock(mutex);
                if (inbox.empty()) return;
                in = std::move(inbox.front());
                inbox.pop_front();
            }
            if (in.generation != generation.load()) continue;
            handle(in);
        }
    }

    // Returns a copy, so the record outlives its removal from the room. An unknown actor yields a
    // record with nothing but its number, which still lets callbacks say who was meant.
    PlayerInfo playerOrEmpty(int actor) const {
        if (room) {
            auto it = room->players.find(actor);
            if (it != room->players.end()) return it->second;
        }
        PlayerInfo p;
        p.actorNumber = actor;
        return p;
    }

    // Each room has its own clock: entering one takes its time, leaving it waits for the next ping's answer.
    void changeClock(std::optional<double> roomTime) {
        std::lock_guard lock(timeMutex);
        samples.clear();
        // The new clock may be behind the old one. Without this reset the guard against running
        // backwards in time() would freeze it at the old value.
        lastTime = 0;
        // Pings sent up to this moment were answered on the previous clock; onPong compares
        // against this and drops them.
        clockSince = local();
        haveOffset = roomTime.has_value();
        // Entering at room time 500 with local time 20 gives an offset of 480. The message's
        // travel time is not included until the first pong refines it. Without a room time, time()
        // returns 0 until that pong.
        if (roomTime) offset = *roomTime - clockSince;
    }

    void afterRoomGone() {
        // Tested before the room is reset, so calling this without a room leaves the clock alone.
        // Unlike clearSession it keeps the connection state.
        if (room) changeClock(std::nullopt);
        room.reset();
        ++playersRevision;
        localActor = 0;
        views.clear();
    }

    // Applies one item to the session. State is updated before the callbacks run, so they see the
    // result and may issue requests of their own; code after a callback therefore tests the state
    // again where it matters.
    void handle(Inbound& in) {
        // Just the transport is up at this point. The state stays at Connecting until the Welcome
        // arrives.
        if (in.kind == Inbound::Connected) {
            each([](ClientCallbacks& t) { t.OnConnected(); });
            return;
        }
        if (in.kind == Inbound::Disconnected) {
            // Both are cleared by clearSession but still needed to choose the callbacks.
            bool wasInRoom = room.has_value(), wasWelcomed = welcomed;
            DisconnectCause cause = refusedCause != DisconnectCause::None ? refusedCause : in.cause;
            clearSession();
            state = ClientState::Disconnected;
            lastCause = cause;
            if (net.joinable()) net.join();  // the thread has finished: it sent this last
            if (wasInRoom) each([](ClientCallbacks& t) { t.OnLeftRoom(); });
            // Three outcomes: a disconnect we asked for, an attempt that was not welcomed, and the
            // loss of a working connection. A requested disconnect that ended for another reason,
            // such as a refusal, is reported as one of the failures.
            if (disconnectRequested && cause == DisconnectCause::DisconnectByClient) {
                each([](ClientCallbacks& t) { t.OnDisconnected(); });
            } else if (!wasWelcomed) {
                if (cause == DisconnectCause::MaxCcuReached) each([](ClientCallbacks& t) { t.OnMaxCcuReached(); });
                each([&](ClientCallbacks& t) { t.OnFailedToConnect(cause); });
            } else {
                each([&](ClientCallbacks& t) { t.OnConnectionFail(cause); });
            }
            disconnectRequested = false;
            return;
        }
        Decoded& d = in.decoded;
        switch (d.op) {
        case Op::Welcome: {
            auto& m = std::get<Welcome>(d.message);
            welcomed = true;
            userId = m.userId;
            // The server's word: with tickets the nick is the account's display name.
            nickFromTicket = m.authenticated && m.nickName != nickName;
            nickName = m.nickName;
            connectedRegion = m.region;
            {
                std::lock_guard lock(timeMutex);
                // A first rough estimate that ignores travel time. A pong may already have been
                // handled on the network thread, and its better value is kept.
                if (!haveOffset) offset = m.serverTime - local(), haveOffset = true;
            }
            // If Disconnect was called in the meantime, the state stays at Disconnecting.
            if (state == ClientState::Connecting) state = ClientState::ConnectedToMaster;
            if (m.authenticated) {
                Properties data{{"UserId", Value(m.userId)}, {"NickName", Value(m.nickName)}};
                each([&](ClientCallbacks& t) { t.OnCustomAuthenticationResponse(data); });
            }
            each([](ClientCallbacks& t) { t.OnConnectedToMaster(); });
            // A callback may have started a join just now; the state test keeps the lobby request
            // from interfering with it.
            if (settings.autoJoinLobby && state == ClientState::ConnectedToMaster) send(wire::JoinLobby{});
            break;
        }
        case Op::Refused: {
            auto& m = std::get<Refused>(d.message);
            // The state is left alone here. The disconnect that follows reports the failure using
            // this cause.
            refusedCause = m.cause;
            warn(std::string("server refused: ") + DisconnectCauseName(m.cause) + " " + m.message);
            if (m.cause == DisconnectCause::InvalidAuthentication || m.cause == DisconnectCause::AuthenticationTicketExpired)
                each([&](ClientCallbacks& t) { t.OnCustomAuthenticationFailed(m.message); });
            break;
        }
        case Op::LobbyJoined:
            inLobby = true;
            // A join requested after the lobby request has moved the state on to Joining, and that
            // must stay.
            if (state == ClientState::ConnectedToMaster) state = ClientState::JoinedLobby;
            each([](ClientCallbacks& t) { t.OnJoinedLobby(); });
            break;
        case Op::LobbyLeft:
            inLobby = false;
            roomList.clear();
            if (state == ClientState::JoinedLobby) state = ClientState::ConnectedToMaster;
            each([](ClientCallbacks& t) { t.OnLeftLobby(); });
            break;
        case Op::RoomList: {
            auto& m = std::get<RoomList>(d.message);
            // A full list replaces ours, others are changes to it. With A and B known, a change
            // that removes B and adds C leaves A and C. The callback gets the message's own
            // entries, including the removed ones, while GetRoomList returns the merged list.
            if (m.full) roomList.clear();
            for (const auto& r : m.rooms) {
                auto it = std::find_if(roomList.begin(), roomList.end(), [&](const RoomInfo& x) { return x.name == r.name; });
                if (r.removedFromList) {
                    if (it != roomList.end()) roomList.erase(it);
                } else if (it != roomList.end()) {
                    *it = r;
                } else {
                    roomList.push_back(r);
                }
            }
            each([&](ClientCallbacks& t) { t.OnRoomListUpdate(m.rooms); });
            break;
        }
        case Op::OpFailed: {
            auto& m = std::get<OpFailed>(d.message);
            auto code = static_cast<std::int16_t>(m.code);
            bool join = m.op == Op::CreateRoom || m.op == Op::JoinRoom || m.op == Op::JoinOrCreateRoom ||
                        m.op == Op::JoinRandomRoom;
            // Returns to the lobby or master state held before the request, so another one is
            // possible. This precedes the callbacks, which may retry at once.
            if (join && state == ClientState::Joining) state = stateBeforeJoin;
            // A failed join-or-create is reported as a failed join. Operations without a callback
            // of their own are just logged.
            if (m.op == Op::CreateRoom) each([&](ClientCallbacks& t) { t.OnCreateRoomFailed(code, m.message); });
            else if (m.op == Op::JoinRoom || m.op == Op::JoinOrCreateRoom)
                each([&](ClientCallbacks& t) { t.OnJoinRoomFailed(code, m.message); });
            else if (m.op == Op::JoinRandomRoom) each([&](ClientCallbacks& t) { t.OnJoinRandomFailed(code, m.message); });
            else warn(std::string(OpName(m.op)) + " failed: " + ErrorCodeName(m.code) + " " + m.message);
            break;
        }
        case Op::Joined: {
            auto& m = std::get<Joined>(d.message);
            Room r;
            r.name = m.roomName;
            r.options = m.options;
            for (auto& p : m.players) r.players[p.actorNumber] = p;
            r.masterClient = m.master;
            room = std::move(r);
            ++playersRevision;
            localActor = m.actor;
            // View ids are handed out anew in each room, so records and key frames kept from the
            // last one could be matched to unrelated objects.
            views.clear();
            packer.Clear();
            unpacker.Clear();
            changeClock(m.serverTime);
            inLobby = false;
            roomList.clear();
            state = ClientState::Joined;
            if (m.created) each([](ClientCallbacks& t) { t.OnCreatedRoom(); });
            each([](ClientCallbacks& t) { t.OnJoinedRoom(); });
            break;
        }
        case Op::LeftRoom:
            afterRoomGone();
            state = ClientState::ConnectedToMaster;
            each([](ClientCallbacks& t) { t.OnLeftRoom(); });
            each([](ClientCallbacks& t) { t.OnConnectedToMaster(); });
            // Tested after the callbacks, since one of them may already have requested the next
            // room.
            if (settings.autoJoinLobby && state == ClientState::ConnectedToMaster) send(wire::JoinLobby{});
            break;
        case Op::PlayerJoined: {
            // Room events are ignored without a room to apply them to; the cases below do the
            // same.
            if (!room) break;
            auto& p = std::get<PlayerJoined>(d.message).player;
            room->players[p.actorNumber] = p;
            ++playersRevision;
            each([&](ClientCallbacks& t) { t.OnPlayerEnteredRoom(p); });
            break;
        }
        case Op::PlayerLeft: {
            if (!room) break;
            int actor = std::get<PlayerLeft>(d.message).actor;
            // Copied before the erase, so the callbacks still get the name and properties of the
            // player who left.
            PlayerInfo p = playerOrEmpty(actor);
            room->players.erase(actor);
            ++playersRevision;
            each([&](ClientCallbacks& t) { t.OnPlayerLeftRoom(p); });
            break;
        }
        case Op::MasterChanged: {
            if (!room) break;
            room->masterClient = std::get<MasterChanged>(d.message).actor;
            // The new master may be missing from the player list; the callbacks then get a record
            // with just the number.
            PlayerInfo p = playerOrEmpty(room->masterClient);
            each([&](ClientCallbacks& t) { t.OnMasterClientSwitched(p); });
            break;
        }
        case Op::PropertiesChanged: {
            if (!room) break;
            auto& m = std::get<SetProperties>(d.message);
            // Actor 0 stands for the room itself, other numbers for a player.
            if (m.actor == 0) {
                MergeProperties(room->options.customRoomProperties, m.properties);
                // Lets callbacks ask through PropertiesWriter who made the change. It is valid
                // during the callbacks and goes back to 0 after them.
                propertiesWriter = m.sender;
                each([&](ClientCallbacks& t) { t.OnRoomPropertiesUpdate(m.properties); });
            } else {
                auto it = room->players.find(m.actor);
                if (it == room->players.end()) break;
                MergeProperties(it->second.customProperties, m.properties);
                ++playersRevision;
                // A copy, because a callback may change the room while the others are still being
                // told.
                PlayerInfo p = it->second;
                propertiesWriter = m.sender;
                each([&](ClientCallbacks& t) { t.OnPlayerPropertiesUpdate(p, m.properties); });
            }
            propertiesWriter = 0;
            break;
        }
        case Op::RoomFlagsChanged: {
            if (!room) break;
            auto& m = std::get<SetRoomFlags>(d.message);
            // Unset fields mean no change, so a message can carry a single flag.
            if (m.isOpen) room->options.isOpen = *m.isOpen;
            if (m.isVisible) room->options.isVisible = *m.isVisible;
            if (m.maxPlayers) room->options.maxPlayers = *m.maxPlayers;
            break;
        }
        case Op::RpcEvent: {
            if (!room) break;
            auto& m = std::get<wire::Rpc>(d.message);
            if (listener) listener->OnRpc(RpcCall{m.viewId, m.method, std::move(m.args), {m.sender, m.serverTime}});
            break;
        }
        case Op::InstantiateEvent: {
            if (!room) break;
            auto& m = std::get<wire::Instantiate>(d.message);
            // Recorded before the listener runs, so OwnerOf and IsMine already answer for the new
            // views while the object is being built.
            for (int v : m.viewIds) views[v] = ViewRec{m.owner, m.roomOwned, m.viewIds.front()};
            Instantiation inst{m.templateName, m.viewIds, m.position, m.rotation, std::move(m.data),
                               m.roomOwned,    m.owner,   {m.owner, m.serverTime}};
            if (listener) listener->OnInstantiate(inst);
            break;
        }
        case Op::DestroyEvent: {
            if (!room) break;
            int first = std::get<wire::Destroy>(d.message).viewId;
            forgetObject(first);
            if (listener) listener->OnDestroy(first);
            break;
        }
        case Op::StreamEvent: {
            // Entries are unpacked one at a time into the shared buffer and passed on at once. An
            // entry the unpacker rejects is skipped without a warning.
            if (!room || !listener) break;
            for (auto& g : std::get<wire::StreamBatch>(d.message).groups)
                for (auto& e : g.entries)
                    if (unpacker.Apply(e, streamValues)) listener->OnStream(e.viewId, streamValues, {g.sender, g.sendTime});
            break;
        }
        case Op::FriendList:
            friends = std::get<wire::FriendList>(d.message).friends;
            each([&](ClientCallbacks& t) { t.OnFriendListUpdate(friends); });
            break;
        case Op::LobbyStats: {
            const auto& lobbies = std::get<wire::LobbyStats>(d.message).lobbies;
            each([&](ClientCallbacks& t) { t.OnLobbyStatisticsUpdate(lobbies); });
            break;
        }
        default: warn(std::string("unexpected message ") + OpName(d.op)); break;
        }
    }

    // Removes the views that share firstView, then the writers left without a view. Writers with
    // ids below kMaxViewIds stay even without a record, because ownerOf can answer for those ids
    // without one.
    void forgetObject(int firstView) {
        for (auto it = views.begin(); it != views.end();)
            it = it->second.firstView == firstView ? views.erase(it) : std::next(it);
        for (auto it = writers.begin(); it != writers.end();)
            it = views.count(it->first) || it->first < kMaxViewIds ? std::next(it) : writers.erase(it);
    }

    // ---- room helpers ----

    bool isMaster() const { return room && room->masterClient == localActor; }
    // Room-owned views follow the master, so ownership moves with a master change without touching
    // the records. An unknown id is worked out from its number: 3 * kMaxViewIds + 7 divides to
    // actor 3, and ids below kMaxViewIds count as the master's. 0 means no owner.
    int ownerOf(int viewId) const {
        auto it = views.find(viewId);
        if (it != views.end()) return it->second.roomOwned ? (room ? room->masterClient : 0) : it->second.creator;
        if (viewId >= kMaxViewIds) return viewId / kMaxViewIds;
        return room ? room->masterClient : 0;
    }
    bool readyForRoomRequest(const char* what) {
        // Offline mode passes whatever the state is, since its requests complete within the call.
        if (!offline && state != ClientState::ConnectedToMaster && state != ClientState::JoinedLobby) {
            warn(std::string(what) + " ignored: client is " + ClientStateName(state));
            return false;
        }
        return true;
    }
    void beginJoin() {
        // Saved first, as the next line overwrites it.
        stateBeforeJoin = state;
        state = ClientState::Joining;
    }

    // Writes take effect locally first, then go to the server, then reach the callbacks, without
    // waiting for an answer. Actor 0 means the room, which just the master may write; a player's
    // properties may be written by that player or the master.
    bool setProperties(int actor, const Properties& props) {
        if (!room) {
            if (actor == 0) return false;
            // Outside a room these are just stored; join and create requests carry them along.
            MergeProperties(localProps, props);
            return true;
        }
        if (actor == 0 && !isMaster()) {
            warn("room properties are written by the master client only");
            return false;
        }
        if (actor != 0 && actor != localActor && !isMaster()) {
            warn("player " + std::to_string(actor) + "'s properties are written by that player or the master client");
            return false;
        }
        if (actor == 0) {
            MergeProperties(room->options.customRoomProperties, props);
        } else {
            auto it = room->players.find(actor);
            if (it == room->players.end()) return false;
            MergeProperties(it->second.customProperties, props);
            ++playersRevision;
            // Mirrored so that the local player's properties survive leaving the room and are
            // there for the next join.
            if (actor == localActor) MergeProperties(localProps, props);
        }
        send(SetProperties{actor, props, 0});
        // Saved and restored around the callbacks, so that after a nested write the outer callback
        // still sees its own writer.
        int outer = propertiesWriter;  // a write made from inside another change's callback
        propertiesWriter = localActor;
        if (actor == 0) {
            each([&](ClientCallbacks& t) { t.OnRoomPropertiesUpdate(props); });
        } else {
            PlayerInfo p = room->players.at(actor);
            each([&](ClientCallbacks& t) { t.OnPlayerPropertiesUpdate(p, props); });
        }
        propertiesWriter = outer;
        return true;
    }

    // Finds the lowest free id in the caller's range, or 0 if there is none. Actor 2 searches from
    // 2 * kMaxViewIds + 1 up to 3 * kMaxViewIds - 1; separate ranges let clients pick ids without
    // asking the server. The id is not reserved here, so the caller has to record it in views.
    int allocate(bool roomOwned) const {
        if (!room) return 0;
        int lo = roomOwned ? kFirstRoomObjectViewId : localActor * kMaxViewIds + 1;
        int hi = roomOwned ? kMaxViewIds : localActor * kMaxViewIds + kMaxViewIds;
        for (int v = lo; v < hi; ++v)
            if (!views.count(v)) return v;
        return 0;
    }

    // Creates an object with count views, tells the server and builds it locally at once. An empty
    // result means that nothing was created or sent.
    std::vector<int> instantiate(const std::string& name, Vector3 pos, Quaternion rot, std::vector<Value> data,
                                 int count, bool roomOwned) {
        if (!room) return warn("instantiate outside a room ignored"), std::vector<int>{};
        if (roomOwned && !isMaster()) return warn("room objects are created by the master client only"), std::vector<int>{};
        if (name.empty() || count < 1 || count > 16) return warn("bad instantiation request"), std::vector<int>{};
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            int v = allocate(roomOwned);
            if (v == 0) {
                // Gives back the ids taken so far, so a request that fails halfway reserves
                // nothing.
                for (int x : ids) views.erase(x);
                warn("no free view ids");
                return {};
            }
            // Recorded right away, or the next allocate call would return the same id.
            views[v] = ViewRec{localActor, roomOwned, 0};
            ids.push_back(v);
        }
        // Filled in afterwards in one pass, which gives the views of this object the same first
        // id.
        for (int v : ids) views[v].firstView = ids.front();
        wire::Instantiate m;
        m.templateName = name;
        m.viewIds = ids;
        m.position = pos;
        m.rotation = rot;
        m.data = data;
        m.roomOwned = roomOwned;
        send(m);
        if (listener)
            listener->OnInstantiate(
                Instantiation{name, ids, pos, rot, std::move(data), roomOwned, localActor, {localActor, time()}});
        return ids;
    }

    bool rpc(int viewId, const std::string& method, RpcTarget target, int targetActor, std::vector<Value> args) {
        if (!room) {
            warn("remote call " + method + " outside a room ignored");
            return false;
        }
        // Calls to everyone run here directly, without a round trip. A call to the master or a
        // player runs here when that is us, and is then not sent. Other targets are just sent.
        bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                       (target == RpcTarget::MasterClient && isMaster()) ||
                       (target == RpcTarget::Player && targetActor == localActor);
        bool sendIt = !(target == RpcTarget::MasterClient && isMaster()) &&
                      !(target == RpcTarget::Player && targetActor == localActor);
        if (target == RpcTarget::Player && !room->players.count(targetActor)) {
            warn("remote call " + method + " to a player who is not in the room");
            return false;
        }
        // The arguments are copied if the local call still needs them and moved otherwise.
        if (sendIt) send(wire::Rpc{viewId, method, target, targetActor, runHere ? args : std::move(args), 0, 0});
        if (runHere && listener) listener->OnRpc(RpcCall{viewId, method, std::move(args), {localActor, time()}});
        return true;
    }

    bool destroy(int viewId) {
        if (!room) return false;
        auto it = views.find(viewId);
        if (it == views.end()) return warn("destroy of an unknown view " + std::to_string(viewId)), false;
        // Owners may destroy their own objects, the master those of others too.
        if (ownerOf(viewId) != localActor && !isMaster())
            return warn("destroy of another player's object ignored"), false;
        // Any view id of the object is accepted, but the message and the listener use the first
        // one. It is read before forgetObject, which erases the record that it points to.
        int first = it->second.firstView;
        forgetObject(first);
        send(wire::Destroy{first, 0});
        if (listener) listener->OnDestroy(first);
        return true;
    }

    // Collects the streams of the views we own into one message, at most sendRate times a second.
    // It can be called every frame; early calls return at once.
    void update() {
        if (!room || state != ClientState::Joined || writers.empty()) return;
        double now = local();
        if (now < nextStreamAt) return;
        // Settings are open to direct writes, so a rate below 1 is raised here to avoid dividing
        // by zero.
        double period = 1.0 / std::max(1, settings.sendRate);
        // Keeps a steady beat without bursts after a stall. With a period of 0.1 and 5.0 due, a
        // call at 5.03 schedules 5.1, while one at 5.4 has missed that beat and schedules 5.5.
        nextStreamAt = nextStreamAt + period < now ? now + period : nextStreamAt + period;
        Stream s;
        s.sendTime = time();
        // Writers may add or clear writers; offline they still run, and nothing is sent.
        std::vector<int> due;
        for (auto& [view, writer] : writers)
            if (ownerOf(view) == localActor) due.push_back(view);
        for (int view : due) {
            // Looked up again, because a writer that ran earlier in this loop may have cleared
            // this one.
            auto it = writers.find(view);
            if (it == writers.end()) continue;
            // Calls a copy, so a writer that clears or replaces itself does not destroy the
            // function being run.
            auto writer = it->second;
            streamValues.clear();
            // A writer returns false when it has nothing to send this time.
            if (!writer(streamValues)) continue;
            if (streamValues.size() > wire::kMaxStreamFields) {
                warn("stream of view " + std::to_string(view) + " has too many fields; not sent");
                continue;
            }
            s.entries.push_back(packer.Pack(view, streamValues));
        }
        // Sent unreliably: by the time a lost update could be resent, a newer one is due.
        if (!s.entries.empty()) send(s, false);
    }

    double time() const {
        // Starts at 2.0 on entering offline mode, so it differs from the 0 that stands for no
        // estimate.
        if (offline) return 2.0 + local() - offlineStart;
        std::lock_guard lock(timeMutex);
        if (!haveOffset) return 0;
        double t = local() + offset;
        // A new sample can lower the offset. If it drops by 0.1, time stands still for up to 0.1
        // seconds until the estimate catches up.
        if (t < lastTime) t = lastTime;  // never backwards
        lastTime = t;
        return t;
    }
};

Client::Client(ClientSettings settings, engine::MainThreadQueue& queue)
    : core_(std::make_shared<Core>(std::move(settings), queue)) {}
Client::~Client() {
    // Stops the thread here and does not leave it to Core's destructor, since a running dispatch
    // can keep Core alive a little longer.
    core_->stopNet();
}

ClientSettings& Client::Settings() { return core_->settings; }
void Client::AddCallbackTarget(ClientCallbacks* t) {
    // A target added twice is still called once. Targets are not owned and have to be removed
    // before they are destroyed.
    if (std::find(core_->targets.begin(), core_->targets.end(), t) == core_->targets.end()) core_->targets.push_back(t);
}
void Client::RemoveCallbackTarget(ClientCallbacks* t) { std::erase(core_->targets, t); }
void Client::SetObjectListener(ObjectListener* l) { core_->listener = l; }
ObjectListener* Client::GetObjectListener() const { return core_->listener; }

bool Client::ConnectUsingSettings() { return core_->connect(core_->settings.preferredRegion); }
bool Client::ConnectUsingSettings(const std::string& appVersion) {
    core_->settings.appVersion = appVersion;
    return core_->connect(core_->settings.preferredRegion);
}
// The result just says whether an attempt was started. Success or failure arrives through the
// callbacks.
bool Client::ConnectToRegion(const std::string& region) { return core_->connect(region); }
void Client::Disconnect() { core_->disconnect(); }
ClientState Client::State() const { return core_->state; }
// Includes Joining and Leaving, where the connection stands but a request is still open.
// IsConnectedAndReady leaves those two out.
bool Client::IsConnected() const {
    auto s = core_->state;
    return core_->offline || s == ClientState::ConnectedToMaster || s == ClientState::JoinedLobby ||
           s == ClientState::Joining || s == ClientState::Joined || s == ClientState::Leaving;
}
bool Client::IsConnectedAndReady() const {
    auto s = core_->state;
    return core_->offline || s == ClientState::ConnectedToMaster || s == ClientState::JoinedLobby ||
           s == ClientState::Joined;
}
bool Client::InLobby() const { return core_->state == ClientState::JoinedLobby; }
// Turns false as soon as LeaveRoom is called, although CurrentRoom stays readable until the server
// confirms.
bool Client::InRoom() const { return core_->room.has_value() && core_->state == ClientState::Joined; }
std::string Client::CloudRegion() const { return core_->connectedRegion; }
DisconnectCause Client::LastDisconnectCause() const { return core_->lastCause; }
void Client::SetNickName(const std::string& name) {
    if (name == core_->nickName) return;
    if (core_->welcomed && core_->nickFromTicket) return;  // the ticket names the player
    core_->nickName = name;
    // A name set before connecting travels in the Hello. Inside a room the new name is stored but
    // not sent.
    if (!core_->room && core_->welcomed) core_->send(wire::SetNickName{name});
}
const std::string& Client::NickName() const { return core_->nickName; }
// Takes effect with the next connection attempt, like the ticket below.
void Client::SetAuthUserId(const std::string& id) { core_->authUserId = id; }
void Client::SetAuthTicket(const std::string& t) { core_->authTicket = t; }
// While a source is set, a connect asks it for a ticket and overwrites the one given to
// SetAuthTicket.
void Client::SetTicketSource(TicketSource source) { core_->ticketSource = std::move(source); }
const std::string& Client::UserId() const { return core_->userId; }

bool Client::JoinLobby() {
    if (core_->offline || core_->state != ClientState::ConnectedToMaster) return false;
    // The state changes when the server confirms, not here.
    core_->send(wire::JoinLobby{});
    return true;
}
bool Client::LeaveLobby() {
    if (core_->offline || core_->state != ClientState::JoinedLobby) return false;
    core_->send(wire::LeaveLobby{});
    return true;
}
std::vector<RoomInfo> Client::GetRoomList() const { return core_->roomList; }

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!core_->readyForRoomRequest("create room")) return false;
    // Offline the room exists, and its callbacks have run, by the time this returns. Online, true
    // means the request was queued.
    if (core_->offline) return core_->offlineJoin(name, options), true;
    core_->beginJoin();
    core_->send(wire::CreateRoom{name, options, core_->localProps});
    return true;
}
bool Client::JoinRoom(const std::string& name) {
    if (!core_->readyForRoomRequest("join room")) return false;
    if (core_->offline) return core_->offlineJoin(name, {}), true;
    core_->beginJoin();
    core_->send(wire::JoinRoom{name, core_->localProps});
    return true;
}
bool Client::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    if (!core_->readyForRoomRequest("join or create room")) return false;
    if (core_->offline) return core_->offlineJoin(name, options), true;
    core_->beginJoin();
    core_->send(wire::JoinOrCreateRoom{name, options, core_->localProps});
    return true;
}
bool Client::JoinRandomRoom(const Properties& expected, int maxPlayers) {
    if (!core_->readyForRoomRequest("join random room")) return false;
    // There is nothing to search offline, so the filters are ignored and a room with the default
    // name is entered.
    if (core_->offline) return core_->offlineJoin("", {}), true;
    core_->beginJoin();
    core_->send(wire::JoinRandomRoom{expected, maxPlayers, core_->localProps});
    return true;
}
bool Client::LeaveRoom(bool becomeInactive) {
    if (!InRoom()) return false;
    if (core_->offline) {
        // Makes the same state changes and callbacks as the server's confirmation would, but
        // within the call.
        core_->afterRoomGone();
        core_->state = ClientState::ConnectedToMaster;
        core_->each([](ClientCallbacks& t) { t.OnLeftRoom(); });
        core_->each([](ClientCallbacks& t) { t.OnConnectedToMaster(); });
        return true;
    }
    core_->state = ClientState::Leaving;
    core_->send(wire::LeaveRoom{becomeInactive});
    return true;
}
// Points into the client's own state. It becomes stale once the room is left or replaced, so it
// should not be kept across dispatches.
const Room* Client::CurrentRoom() const { return core_->room ? &*core_->room : nullptr; }
const PlayerInfo* Client::LocalPlayer() const {
    if (core_->room) return GetPlayer(core_->localActor);
    // Refilled on each call, so an earlier result from outside a room changes along with it.
    auto& p = core_->outsidePlayer;
    p.actorNumber = 0;
    p.nickName = core_->nickName;
    p.userId = core_->userId;
    p.customProperties = core_->localProps;
    return &p;
}
std::uint64_t Client::PlayersRevision() const { return core_->playersRevision; }
const PlayerInfo* Client::GetPlayer(int actor) const {
    if (!core_->room) return nullptr;
    auto it = core_->room->players.find(actor);
    return it == core_->room->players.end() ? nullptr : &it->second;
}
std::vector<PlayerInfo> Client::PlayerList() const {
    std::vector<PlayerInfo> out;
    if (core_->room)
        for (auto& [n, p] : core_->room->players) out.push_back(p);
    return out;
}
std::vector<PlayerInfo> Client::PlayerListOthers() const {
    std::vector<PlayerInfo> out;
    if (core_->room)
        for (auto& [n, p] : core_->room->players)
            if (n != core_->localActor) out.push_back(p);
    return out;
}
int Client::LocalActorNumber() const { return core_->localActor; }
bool Client::IsMasterClient() const { return core_->isMaster(); }
int Client::MasterClientActor() const { return core_->room ? core_->room->masterClient : 0; }
int Client::NextPlayerAfter(int actor) const {
    if (!core_->room || core_->room->players.empty()) return 0;
    auto& ps = core_->room->players;
    // The next higher actor number, wrapping round to the lowest. With players 1, 3 and 4, the one
    // after 3 is 4 and the one after 4 is 1. A player alone in the room gets 0.
    auto it = ps.upper_bound(actor);
    if (it == ps.end()) it = ps.begin();
    return it->first == actor ? 0 : it->first;
}
bool Client::SetMasterClient(int actor) {
    if (!InRoom() || !core_->room->players.count(actor)) return false;
    // Offline the local player is already master, so asking for that succeeds without doing
    // anything.
    if (core_->offline) return actor == core_->localActor;
    core_->send(wire::SetMaster{actor});
    return true;
}
bool Client::SetRoomProperties(const Properties& p) { return core_->setProperties(0, p); }
bool Client::SetPlayerProperties(int actor, const Properties& p) {
    // Actor 0 would address the room's properties in setProperties.
    if (actor == 0) return false;
    return core_->setProperties(actor, p);
}
bool Client::SetLocalPlayerProperties(const Properties& p) {
    if (!core_->room) return MergeProperties(core_->localProps, p), true;
    return core_->setProperties(core_->localActor, p);
}
// Applies the given flags locally, then sends them; unset ones stay unchanged. Limited to the
// master.
static bool setFlags(Client::Core& c, wire::SetRoomFlags f) {
    if (!c.room || !c.isMaster()) return false;
    if (f.isOpen) c.room->options.isOpen = *f.isOpen;
    if (f.isVisible) c.room->options.isVisible = *f.isVisible;
    if (f.maxPlayers) c.room->options.maxPlayers = *f.maxPlayers;
    c.send(f);
    return true;
}
int Client::PropertiesWriter() const { return core_->propertiesWriter; }
bool Client::SetRoomOpen(bool open) { return setFlags(*core_, {open, std::nullopt, std::nullopt}); }
bool Client::SetRoomVisible(bool visible) { return setFlags(*core_, {std::nullopt, visible, std::nullopt}); }
bool Client::SetRoomMaxPlayers(int maxPlayers) {
    if (maxPlayers < 0 || maxPlayers > 255) return false;
    return setFlags(*core_, {std::nullopt, std::nullopt, maxPlayers});
}

int Client::AllocateViewId(bool roomOwned) {
    if (roomOwned && !core_->isMaster()) return 0;
    int v = core_->allocate(roomOwned);
    // The id becomes its own first view, a separate object for destroy. The server is not told
    // about it here.
    if (v) core_->views[v] = Core::ViewRec{core_->localActor, roomOwned, v};
    return v;
}
bool Client::Rpc(int viewId, const std::string& method, RpcTarget target, std::vector<Value> args) {
    // This overload has no actor to address; RpcToPlayer handles that target.
    if (target == RpcTarget::Player) return false;
    return core_->rpc(viewId, method, target, 0, std::move(args));
}
bool Client::RpcToPlayer(int viewId, const std::string& method, int actor, std::vector<Value> args) {
    return core_->rpc(viewId, method, RpcTarget::Player, actor, std::move(args));
}
std::vector<int> Client::Instantiate(const std::string& name, Vector3 pos, Quaternion rot, std::vector<Value> data,
                                     int count) {
    return core_->instantiate(name, pos, rot, std::move(data), count, false);
}
std::vector<int> Client::InstantiateRoomObject(const std::string& name, Vector3 pos, Quaternion rot,
                                               std::vector<Value> data, int count) {
    return core_->instantiate(name, pos, rot, std::move(data), count, true);
}
bool Client::Destroy(int viewId) { return core_->destroy(viewId); }
int Client::OwnerOf(int viewId) const { return core_->ownerOf(viewId); }
// The room test matters: outside a room both ownerOf and localActor can be 0 and would match.
bool Client::IsMine(int viewId) const { return core_->room && core_->ownerOf(viewId) == core_->localActor; }
void Client::SetStreamWriter(int viewId, std::function<bool(std::vector<Value>&)> w) {
    // Replaces an earlier writer. update calls it while the view is ours, so it may be registered
    // before ownership arrives.
    core_->writers[viewId] = std::move(w);
}
void Client::ClearStreamWriter(int viewId) {
    core_->writers.erase(viewId);
    core_->packer.Forget(viewId);
}
void Client::SetSendRate(int perSecond) { core_->settings.sendRate = std::clamp(perSecond, 1, 100); }
void Client::Update() { core_->update(); }

double Client::Time() const { return core_->time(); }
int Client::GetPing() const {
    std::lock_guard lock(core_->timeMutex);
    return core_->pingMs;
}

bool Client::FindFriends(const std::vector<std::string>& ids) {
    // Available just between rooms, after the server's Welcome.
    if (core_->offline || core_->room || !core_->welcomed ||
        (core_->state != ClientState::ConnectedToMaster && core_->state != ClientState::JoinedLobby))
        return false;
    core_->send(wire::FindFriends{ids});
    return true;
}
std::vector<FriendInfo> Client::FriendList() const { return core_->friends; }

void Client::SetMessageQueueRunning(bool running) {
    if (core_->queueRunning == running) return;
    core_->queueRunning = running;
    // Written before queueHeld, so the network thread does not measure a new hold against the time
    // of an old one.
    core_->queueHeldAt = core_->local();
    core_->queueHeld = !running;
    if (running) {
        std::lock_guard lock(core_->mutex);
        // Messages that arrived during the hold may have had their dispatch already, which stopped
        // at once. Without a new one they would wait for the next arrival.
        if (!core_->inbox.empty() && !core_->dispatchPosted) {
            core_->dispatchPosted = true;
            core_->postDispatch();
        }
    }
}
bool Client::IsMessageQueueRunning() const { return core_->queueRunning; }

void Client::SetOfflineMode(bool on) {
    if (on) core_->enterOffline();
    else core_->leaveOffline(true);
}
bool Client::OfflineMode() const { return core_->offline; }
void Client::SetKeepAliveInBackground(double seconds) {
    core_->settings.keepAliveInBackgroundSeconds = seconds;
    // The network thread reads this atomic copy, so the new limit applies to a running connection
    // too.
    core_->keepAlive = seconds;
}
void Client::OnApplicationPause(bool paused) {
    // Set before the flag, so the network thread does not judge a new pause by the start of an old
    // one.
    if (paused) core_->pausedAt = core_->local();
    core_->paused = paused;
}

}  // namespace rt

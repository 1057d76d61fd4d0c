/*
 * Speaks the wire format straight over ENet with no thread of its own: Send encodes and flushes a
 * message, and replies are read only while Pump runs, which turns them into flags and ids. Connect
 * comes first, then JoinRoom or CreateRoom; each sends its request and pumps until a flag shows
 * the outcome. The connection flags are never cleared, so one object stands for one connection.
 */
#include "apps/drovask-play-match/ForgedClient.h"

#include <chrono>
#include <thread>

namespace playmatch {

using namespace rt::wire;

ForgedClient::ForgedClient() {
    // A static local runs enet_initialize once per process, however many clients are made.
    static const bool ready = enet_initialize() == 0;
    (void)ready;
    // No address makes this a client host; it has room for one peer and no bandwidth limits.
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
}

ForgedClient::~ForgedClient() {
    if (peer_) {
        enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(host_);
    }
    if (host_) enet_host_destroy(host_);
}

// Waiting events are drained before done is asked, so received may hold more than the message
// waited for. At least one pass is made, even with 0 seconds. A lost connection does not end the
// wait by itself, so callers put disconnected_ into done.
bool ForgedClient::Pump(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        ENetEvent ev;
        while (host_ && enet_host_service(host_, &ev, 1) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            // Clearing the peer makes Send do nothing from now on and keeps the destructor from
            // disconnecting it again.
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected_ = true, peer_ = nullptr;
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            auto d = Decode(std::string_view(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength));
            // ENet leaves a received packet to the caller, so it is freed before undecodable ones
            // are skipped.
            enet_packet_destroy(ev.packet);
            if (!d) continue;
            if (auto* w = std::get_if<Welcome>(&d->message); w && d->op == Op::Welcome) welcomed_ = true;
            if (auto* r = std::get_if<Refused>(&d->message)) refused_ = true, refusal_ = r->message;
            if (auto* j = std::get_if<Joined>(&d->message)) {
                // actor_ is needed first, as the loop finds the client's own nick by it.
                actor_ = j->actor, master_ = j->master;
                for (const auto& p : j->players)
                    if (p.actorNumber == actor_) nick_ = p.nickName;
            }
            if (auto* m = std::get_if<MasterChanged>(&d->message)) master_ = m->actor;
            // Other failed operations are only kept in received, so they do not end a wait for a
            // room.
            if (auto* f = std::get_if<OpFailed>(&d->message); f && (f->op == Op::JoinRoom || f->op == Op::CreateRoom)) joinFailed_ = true;
            // Comes last because the pointers above look into the message moved away here.
            received.push_back(std::move(*d));
        }
        if (done()) return true;
    } while (std::chrono::steady_clock::now() < until);
    return done();
}

bool ForgedClient::Connect(const std::string& host, int port, const std::string& appVersion,
                           const std::string& region, const std::string& ticket, std::string& error, double seconds,
                           const std::string& nick) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, host.c_str());
    a.port = static_cast<enet_uint16>(port);
    peer_ = enet_host_connect(host_, &a, kChannelCount, 0);
    // Pump also succeeds on a disconnect, hence the final test. The hello below gets its own full
    // wait, so 10 seconds allows up to about 20 in all.
    if (!peer_ || !Pump([&] { return connected_ || disconnected_; }, seconds) || !connected_) {
        error = "no connection to " + host + ":" + std::to_string(port);
        return false;
    }
    Hello h;
    h.appVersion = appVersion;
    h.region = region;
    h.ticket = ticket;
    h.nickName = nick;
    Send(h);
    if (!Pump([&] { return welcomed_ || refused_ || disconnected_; }, seconds) || !welcomed_) {
        error = refused_ ? "refused: " + refusal_ : "no welcome";
        return false;
    }
    return true;
}

bool ForgedClient::JoinRoom(const std::string& name, std::string& error, double seconds) {
    // A refusal left from an earlier try would end the new wait at once.
    joinFailed_ = false;
    Send(rt::wire::JoinRoom{name, {}});
    if (!Pump([&] { return actor_ != 0 || joinFailed_ || disconnected_; }, seconds) || actor_ == 0) {
        error = "could not join " + name;
        return false;
    }
    return true;
}

bool ForgedClient::CreateRoom(const std::string& name, const rt::RoomOptions& options, std::string& error,
                              double seconds) {
    joinFailed_ = false;
    Send(rt::wire::CreateRoom{name, options, {}});
    if (!Pump([&] { return actor_ != 0 || joinFailed_ || disconnected_; }, seconds) || actor_ == 0) {
        error = "could not create " + name;
        return false;
    }
    return true;
}

void ForgedClient::Send(const Message& m, bool reliable) {
    if (!peer_) return;
    std::string b = Encode(m, false);
    // ENet copies the bytes, so b may go out of scope. The flush sends them without waiting for
    // the next Pump.
    ENetPacket* p = enet_packet_create(b.data(), b.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel, p);
    enet_host_flush(host_);
}

void ForgedClient::Rpc(int viewId, const std::string& method, std::vector<rt::Value> args, rt::RpcTarget target) {
    rt::wire::Rpc r;
    r.viewId = viewId;
    r.method = method;
    r.target = target;
    r.args = std::move(args);
    Send(r);
}

void ForgedClient::SetProperties(int actor, rt::Properties properties) {
    Send(rt::wire::SetProperties{actor, std::move(properties), 0});
}

void ForgedClient::Stream(std::vector<StreamEntry> entries) {
    rt::wire::Stream s;
    s.sendTime = 3;
    s.entries = std::move(entries);
    Send(s, false);
}

void ForgedClient::SetMaster(int actor) {
    Send(rt::wire::SetMaster{actor});
}

void ForgedClient::Instantiate(const std::string& templateName, int n, bool roomOwned) {
    rt::wire::Instantiate m;
    m.templateName = templateName;
    // The player's block starts at actor_ times kMaxViewIds, so this needs a joined room: with
    // actor_ still 0, n = 2 would give plain id 2.
    m.viewIds = {roomOwned ? rt::kFirstRoomObjectViewId + n : actor_ * rt::kMaxViewIds + n};
    m.roomOwned = roomOwned;
    Send(m);
}

}  // namespace playmatch

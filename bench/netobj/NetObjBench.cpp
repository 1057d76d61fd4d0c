// Client-side cost of remote calls and state streams on 16 views: the same messages handed to the
// networked-object layer (lookup by view id, call by name, typed conversion, stream observers) and to a bare
// message listener that does the same work by hand, measured in the same run. Target <= 1.5x.
//
//   bench_netobj [--rounds N] [--ticks N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/RoomServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kViews = 16;

// What both sides do with a call and a state: the same arithmetic on the same fields. The game code that
// sees the sender's record is out of line, so neither side can drop the record it hands over.
struct Body {
    int hits = 0;
    float damage = 0;
    engine::Vector3 at;
    engine::Vector3 position;
    engine::Quaternion rotation;
    float speed = 0;
    int lastSender = -1;
    __attribute__((noinline)) void Hit(int amount, float scale, engine::Vector3 from, const rt::PlayerInfo& sender) {
        hits += amount;
        damage += scale;
        at = from;
        lastSender = sender.actorNumber;
    }
    __attribute__((noinline)) void Seen(const rt::PlayerInfo& sender) { lastSender = sender.actorNumber; }
};

class Avatar : public rt::NetBehaviour, public rt::StreamObserver {
public:
    Body body;
    void Hit(int amount, float scale, engine::Vector3 from, const rt::NetInfo& info) {
        body.Hit(amount, scale, from, info.senderPlayer);
    }
    void OnSerializeView(rt::NetStream& s, const rt::NetInfo& info) override {
        body.Seen(info.senderPlayer);
        s.Serialize(body.position);
        s.Serialize(body.rotation);
        s.Serialize(body.speed);
    }
    static void Describe(engine::TypeBuilder& t) { rt::Remote(t, "Hit", &Avatar::Hit); }
};

// The baseline: a listener that finds the record by view id, converts by hand and hands over the same
// sender information (its player record and time) that the layer gives game code. The client calls its
// listener through a pointer from another file, so neither side's handlers are inlined into the loop.
struct Bare : rt::ObjectListener {
    rt::Client* client = nullptr;
    std::unordered_map<int, Body*> bodies;
    rt::PlayerInfo Sender(int actor) const {
        const rt::PlayerInfo* p = client->GetPlayer(actor);
        return p ? *p : rt::PlayerInfo{};
    }
    __attribute__((noinline)) void OnRpc(const rt::RpcCall& c) override {
        auto it = bodies.find(c.viewId);
        if (it == bodies.end() || c.method != "Hit" || c.args.size() != 3 || !c.args[0].IsInt() ||
            !c.args[1].IsFloat() || c.args[2].type() != rt::Value::Type::Vector3)
            return;
        auto v = c.args[2].AsVector3();
        if (!std::isfinite(c.args[1].AsFloat()) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return;
        it->second->Hit(static_cast<int>(c.args[0].AsInt()), c.args[1].AsFloat(), {v.x, v.y, v.z},
                        Sender(c.info.sender));
    }
    __attribute__((noinline)) void OnStream(int viewId, const std::vector<rt::Value>& values,
                                            const rt::MessageInfo& info) override {
        auto it = bodies.find(viewId);
        if (it == bodies.end() || values.size() != 3 || client->IsMine(viewId)) return;  // the owner writes
        Body& b = *it->second;
        b.Seen(Sender(info.sender));
        // Each field is taken only when it has its type and is finite, as the layer does.
        if (values[0].type() == rt::Value::Type::Vector3) {
            auto p = values[0].AsVector3();
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) b.position = {p.x, p.y, p.z};
        }
        if (values[1].type() == rt::Value::Type::Quaternion) {
            auto q = values[1].AsQuaternion();
            if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
                b.rotation.x = q.x, b.rotation.y = q.y, b.rotation.z = q.z, b.rotation.w = q.w;
        }
        if (values[2].IsFloat() && std::isfinite(values[2].AsFloat())) b.speed = values[2].AsFloat();
    }
};

struct Traffic {
    std::vector<rt::RpcCall> calls;
    std::vector<std::pair<int, std::vector<rt::Value>>> states;
};

// One tick: a call and a state for each view, from actor 2.
Traffic MakeTraffic() {
    Traffic t;
    for (int i = 0; i < kViews; ++i) {
        int view = 2001 + i;
        t.calls.push_back({view, "Hit", {rt::Value(i), rt::Value(0.5f), rt::Value(rt::Vector3{1, 2, 3})}, {2, 10.0}});
        t.states.push_back({view,
                            {rt::Value(rt::Vector3{float(i), 0, 1}), rt::Value(rt::Quaternion{0, 0, 0, 1}),
                             rt::Value(3.5f)}});
    }
    return t;
}

enum Part { kCalls = 1, kStreams = 2, kBoth = 3 };

__attribute__((noinline)) double Run(rt::ObjectListener& l, const Traffic& t, int ticks, int part) {
    auto start = Clock::now();
    rt::MessageInfo info{2, 10.0};
    for (int k = 0; k < ticks; ++k) {
        if (part & kCalls)
            for (const auto& c : t.calls) l.OnRpc(c);
        if (part & kStreams)
            for (const auto& [view, values] : t.states) l.OnStream(view, values, info);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

ENGINE_COMPONENT(Avatar)

int main(int argc, char** argv) {
    int rounds = 9, ticks = 20000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--ticks")) ticks = std::atoi(argv[i + 1]);
    }
    engine::SetLogToStderr(false);
    engine::RuntimeOptions options;
    options.memoryPrefs = true;
    engine::Runtime runtime(options);
    // A real room on loopback, so the sender of the traffic (actor 2) is a player of the room.
    rt::RoomServer server({});
    std::string error;
    if (!server.Start(&error)) {
        std::printf("the room server did not start: %s\n", error.c_str());
        return 1;
    }
    engine::MainThreadQueue queue;
    rt::ClientSettings settings;
    settings.regions["eu"] = "127.0.0.1:" + std::to_string(server.Port());
    rt::Client client(settings, queue), other(settings, queue);
    client.SetNickName("reader");
    other.SetNickName("writer");
    auto pump = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    client.ConnectUsingSettings();
    other.ConnectUsingSettings();
    if (!pump([&] { return client.InLobby() && other.InLobby(); }) || !client.CreateRoom("bench") ||
        !pump([&] { return client.InRoom(); }) || !other.JoinRoom("bench") ||
        !pump([&] { return other.InRoom() && client.GetPlayer(2); })) {
        std::printf("could not set up the room\n");
        return 1;
    }
    rt::NetObjects::Install(runtime, client);

    // 16 views of another player, each with an observed avatar; the bare side gets its own records.
    Bare bare;
    bare.client = &client;
    std::vector<Body> bareBodies(kViews);
    for (int i = 0; i < kViews; ++i) {
        engine::GameObject* go = engine::GameObject::Create("avatar");
        auto* view = go->AddComponent<rt::NetworkView>();
        auto* avatar = go->AddComponent<Avatar>();
        view->observed.push_back(avatar);
        view->SetViewID(2001 + i);
        bare.bodies[2001 + i] = &bareBodies[i];
    }
    rt::ObjectListener& layer = *client.GetObjectListener();
    Traffic traffic = MakeTraffic();

    std::printf("%d views, %d ticks of one call and one state per view, best of %d rounds\n", kViews, ticks, rounds);
    struct Case {
        const char* what;
        int part;
        int perTick;
        bool target;
    };
    for (const Case& c : {Case{"calls by name", kCalls, kViews, false}, Case{"streams", kStreams, kViews, false},
                          Case{"calls and streams", kBoth, 2 * kViews, true}}) {
        double bestLayer = 1e9, bestBare = 1e9;
        for (int r = 0; r < rounds; ++r) {
            bestLayer = std::min(bestLayer, Run(layer, traffic, ticks, c.part));
            bestBare = std::min(bestBare, Run(bare, traffic, ticks, c.part));
        }
        double per = 1e9 / (double(ticks) * c.perTick);
        std::printf("  %-20s layer %6.1f ns/message, bare listener %6.1f ns/message, ratio %.2fx%s\n", c.what,
                    bestLayer * per, bestBare * per, bestLayer / bestBare, c.target ? " (target <= 1.5x)" : "");
    }
    auto* check = rt::NetworkView::Find(2001)->GetComponent<Avatar>();
    bool agree = check->body.hits == bareBodies[0].hits && check->body.speed == bareBodies[0].speed;
    if (!agree) std::printf("the two sides disagree: %d hits against %d\n", check->body.hits, bareBodies[0].hits);
    rt::NetObjects::Uninstall();  // before the client goes
    other.Disconnect();
    client.Disconnect();
    pump([&] { return !client.IsConnected() && !other.IsConnected(); });
    server.Stop();
    return agree ? 0 : 1;
}

#include "platform/netobj/NetObjects.h"

// Sections: declarations; the view registry; the service (message listener, engine hooks);
// views; streams; NetObjects.
#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace rt {

namespace {

// Lines carry names from the network: escaped, one line each.
void warn(const std::string& msg) { engine::LogWarning("[netobj] " + engine::LogSafe(msg, 1000)); }

// ---- declarations ----

struct Declaration {
    std::type_index type;
    bool (*isInstance)(const engine::Component*);
    detail::RemoteInvoker invoke;
};

struct Method {
    std::deque<Declaration> declarations;  // in registration order (bases before derived types); never move
    // The declaration that serves a dynamic component type (null: none), found once per type.
    std::vector<std::pair<const engine::TypeInfo*, const Declaration*>> byType;  // few types per name
};

std::unordered_map<std::string, Method>& Methods() {
    static std::unordered_map<std::string, Method> methods;
    return methods;
}

const Declaration* Resolve(Method& m, const engine::Component& c) {
    for (auto& [type, d] : m.byType)
        if (type == &c.Type()) return d;
    std::type_index dyn(typeid(c));
    // The most derived declaring type wins: an exact match, else the last matching registration.
    const Declaration* found = nullptr;
    for (auto& d : m.declarations) {
        if (!d.isInstance(&c)) continue;
        found = &d;
        if (d.type == dyn) break;
    }
    m.byType.emplace_back(&c.Type(), found);
    return found;
}

// ---- the view registry ----

// Views by id: ids of the first actors' blocks index straight into per-block tables, the rest go to a map.
// A view leaves the registry when it is destroyed (and at the latest when its memory goes), so entries never
// dangle; a destroyed view still in memory reads as not alive.
class Registry {
public:
    NetworkView* Get(int id) const {
        if (id > 0 && id / kMaxViewIds < static_cast<int>(blocks_.size())) {
            const auto& b = blocks_[id / kMaxViewIds];
            return b ? (*b)[id % kMaxViewIds] : nullptr;
        }
        auto it = far_.find(id);
        return it == far_.end() ? nullptr : it->second;
    }
    void Set(int id, NetworkView* v) {
        if (id > 0 && id / kMaxViewIds < kBlocks) {
            std::size_t b = static_cast<std::size_t>(id / kMaxViewIds);
            if (b >= blocks_.size()) {
                if (!v) return;
                blocks_.resize(b + 1);
            }
            if (!blocks_[b]) {
                if (!v) return;
                blocks_[b] = std::make_unique<std::array<NetworkView*, kMaxViewIds>>();
                blocks_[b]->fill(nullptr);
            }
            (*blocks_[b])[id % kMaxViewIds] = v;
            return;
        }
        if (v) far_[id] = v;
        else far_.erase(id);
    }
    std::vector<std::pair<int, NetworkView*>> All() const {
        std::vector<std::pair<int, NetworkView*>> out;
        for (std::size_t b = 0; b < blocks_.size(); ++b)
            if (blocks_[b])
                for (int i = 0; i < kMaxViewIds; ++i)
                    if (NetworkView* v = (*blocks_[b])[i]) out.emplace_back(static_cast<int>(b) * kMaxViewIds + i, v);
        for (auto& [id, v] : far_) out.emplace_back(id, v);
        return out;
    }

private:
    static constexpr int kBlocks = 4096;  // actors 0..4095
    std::vector<std::unique_ptr<std::array<NetworkView*, kMaxViewIds>>> blocks_;
    std::unordered_map<int, NetworkView*> far_;
};

Registry& Views() {
    static Registry* views = new Registry();  // never destroyed: views may outlive static destruction
    return *views;
}

struct Service;
Service* g_service = nullptr;

// The instantiation whose object is being created (its views take their ids in creation order).
struct Pending {
    const Instantiation* inst = nullptr;
    std::size_t next = 0;
};
Pending g_pending;

engine::Vector3 ToEngine(rt::Vector3 v) { return {v.x, v.y, v.z}; }
engine::Quaternion ToEngine(rt::Quaternion q) {
    engine::Quaternion r;
    r.x = q.x, r.y = q.y, r.z = q.z, r.w = q.w;
    return r;
}

}  // namespace

struct NetObjectsAccess {
    static NetworkView::CallCache& Receivers(NetworkView& v) { return v.calls_; }
    // The declarations of `name`, remembered per view for its last name (entries of Methods() never move).
    static Method* CachedMethod(NetworkView& v, const std::string& name) {
        // Names are short: a plain loop beats a call to memcmp.
        if (v.lastMethod_ && v.lastMethodName_.size() == name.size() &&
            std::equal(name.begin(), name.end(), v.lastMethodName_.begin()))
            return static_cast<Method*>(const_cast<void*>(v.lastMethod_));
        auto it = Methods().find(name);
        if (it == Methods().end()) return nullptr;
        v.lastMethodName_ = name;
        v.lastMethod_ = &it->second;
        return &it->second;
    }
    static void Register(NetworkView& v);
    static void Unregister(NetworkView& v);
    static void Release(NetworkView& v) {
        Unregister(v);
        v.viewID = 0;
    }
    static void Adopt(NetworkView& v, const Instantiation& in, std::size_t index) {
        v.instantiated_ = true;
        v.roomObject_ = in.roomOwned;
        v.creator_ = in.creator;
        v.data_ = in.data;
        if (index < in.viewIds.size()) v.SetViewID(in.viewIds[index]);
    }
    static bool Instantiated(const NetworkView& v) { return v.instantiated_; }
    static bool Mine(const NetworkView& v, const Client& c) {
        if (v.instantiated_) return v.roomObject_ ? c.IsMasterClient() : v.creator_ == c.LocalActorNumber();
        return c.IsMine(v.viewID);
    }
    static int Owner(const NetworkView& v, const Client& c) {
        if (v.instantiated_) return v.roomObject_ ? c.MasterClientActor() : v.creator_;
        return c.OwnerOf(v.viewID);
    }
    static bool WriteState(NetworkView& v, std::vector<Value>& out);
    static void ReadState(NetworkView& v, const std::vector<Value>& values, const NetInfo& info);
};

namespace {

// ---- the service ----

struct Service : ObjectListener, ClientCallbacks, engine::EngineSystem {
    engine::Runtime* runtime = nullptr;
    Client* client = nullptr;
    std::map<int, engine::Ref<engine::GameObject>> objects;  // first view id -> the instantiated root
    struct Made {
        int creator = 0;
        std::string templateName;
    };
    std::map<int, Made> made;  // first view id -> who made it from what
    // Drops are logged once per kind and name; names come from the network, so both the memory of what was
    // logged and the lines are bounded.
    static constexpr std::size_t kMaxRemembered = 256;
    static constexpr std::size_t kKeyNameBytes = 64;
    std::set<std::string> logged;
    engine::LogLimiter lines{5, 20};
    std::string why;  // why a call did not convert (reused)

    void dropOnce(const std::string& kind, const std::string& name, const std::string& message) {
        std::string key = kind + ":" + name.substr(0, kKeyNameBytes);
        if (logged.count(key)) return;
        if (logged.size() < kMaxRemembered) logged.insert(key);
        lines.Warn("[netobj] " + engine::LogSafe(message, 1000));
    }

    double joinedAt = 0;  // network time of this client's join: the replay's objects were made before it

    // Why the template rules refuse this instantiation; empty when they allow it.
    // `first`: the object's first view id (0 before it has one); `madeAt`: its creation's network time. Room
    // objects pass the server's check that only the master makes them, and so do the master's objects made
    // before this client joined (their creator may have handed the role on since).
    std::string Refusal(const std::string& name, int creator, bool roomOwned, int first, double madeAt,
                        engine::GameObject& tpl) const {
        if (client->OfflineMode()) return {};  // nothing comes from outside: the game makes what it likes
        NetworkView* root = tpl.GetComponent<NetworkView>();
        auto rule = root ? InstantiationRuleFromName(root->instantiation) : std::nullopt;
        if (!rule) return "the template is not instantiable over the network";
        if (*rule == InstantiationRule::Master) {
            if (!roomOwned && creator != client->MasterClientActor() && !(madeAt > 0 && madeAt < joinedAt))
                return "only the master may instantiate it";
            return {};
        }
        if (roomOwned) return "it is a player's template, not a room object";
        for (const auto& [id, m] : made)
            if (m.creator == creator && m.templateName == name && id != first)
                if (auto o = objects.find(id); o != objects.end() && o->second) return "its creator already has one";
        return {};
    }

    NetInfo Info(int sender, double timestamp, NetworkView* view) const {
        const PlayerInfo* p = client ? client->GetPlayer(sender) : nullptr;
        return p ? NetInfo{sender, *p, timestamp, view} : NetInfo{sender, PlayerInfo{}, timestamp, view};
    }

    // Senders' records as handed to game code, copied from the client's only when its players changed:
    // most messages come from players whose record is what it was for their last one. A message handled
    // while another is (a call passed on to a local view) takes a copy of its own, so that a record in use
    // never changes under its reader.
    std::vector<NetInfo> records;  // players of the room only, so bounded by its size
    std::uint64_t recordsRevision = 0;
    bool recordsValid = false;
    int recordsInUse = 0;

    class SenderInfo {
      public:
        SenderInfo(Service& s, int sender, double timestamp, NetworkView* view) : s_(s) {
            if (s.recordsInUse == 0 && s.client) {
                std::uint64_t revision = s.client->PlayersRevision();
                if (!s.recordsValid || s.recordsRevision != revision) {
                    s.records.clear();
                    s.recordsRevision = revision;
                    s.recordsValid = true;
                }
                NetInfo* r = nullptr;
                for (NetInfo& x : s.records)
                    if (x.sender == sender) {
                        r = &x;
                        break;
                    }
                if (!r)
                    if (const PlayerInfo* p = s.client->GetPlayer(sender))
                        r = &s.records.emplace_back(NetInfo{sender, *p, 0, nullptr});
                if (r) {
                    r->timestamp = timestamp;
                    r->view = view;
                    ++s.recordsInUse;
                    info_ = r;
                    return;
                }
            }
            own_.emplace(s.Info(sender, timestamp, view));
            info_ = &*own_;
        }
        ~SenderInfo() {
            if (!own_) --s_.recordsInUse;
        }
        SenderInfo(const SenderInfo&) = delete;
        SenderInfo& operator=(const SenderInfo&) = delete;
        const NetInfo& operator*() const { return *info_; }

      private:
        Service& s_;
        std::optional<NetInfo> own_;
        const NetInfo* info_ = nullptr;
    };

    // ---- delivery of calls ----

    void Deliver(NetworkView& view, const std::string& method, const std::vector<Value>& args, const NetInfo& info) {
        Method* m = NetObjectsAccess::CachedMethod(view, method);
        if (!m) {
            dropOnce("undeclared", method, "remote call \"" + method + "\" dropped: no component declares it");
            return;
        }
        // The receivers, remembered per view for the last name while the object's components stay the same.
        // Components stay in memory until the end of the frame even when a call destroys them, so plain
        // pointers checked for life before each call are safe here.
        auto& cache = NetObjectsAccess::Receivers(view);
        std::uint64_t signature = 0;
        for (auto& c : view.GetGameObject()->Components())
            signature = signature * 1000003u + c->InstanceId() * 2u + (c->IsAlive() ? 1u : 0u);
        using Receivers = std::vector<std::pair<engine::Component*, const void*>>;
        auto collect = [&](Receivers& out) {
            out.clear();
            for (auto& c : view.GetGameObject()->Components())
                if (c->IsAlive())
                    if (const Declaration* d = Resolve(*m, *c)) out.emplace_back(c.get(), d);
        };
        // A call may send another call to this view while the cache is being walked: that one works on its
        // own list and leaves the cache alone.
        Receivers local;
        const Receivers* receivers = &cache.receivers;
        if (cache.depth > 0) {
            collect(local);
            receivers = &local;
        } else if (cache.method != m || cache.signature != signature) {
            cache.method = m;
            cache.signature = signature;
            collect(cache.receivers);
        }
        if (receivers->empty()) {
            dropOnce("noreceiver", method, "remote call \"" + method + "\" dropped: nothing on view " +
                                                 std::to_string(view.ViewID()) + " declares it");
            return;
        }
        struct Depth {
            int& d;
            explicit Depth(int& x) : d(x) { ++d; }
            ~Depth() { --d; }
        } depth(cache.depth);
        for (auto [c, d] : *receivers) {
            if (!c->IsAlive()) continue;
            why.clear();
            if (!static_cast<const Declaration*>(d)->invoke(*c, args, info, why))
                dropOnce("mismatch", method, "remote call \"" + method + "\" dropped: " + why);
        }
    }

    static NetworkView* Live(int viewId) {
        NetworkView* v = Views().Get(viewId);
        return v && v->IsAlive() ? v : nullptr;
    }

    void OnRpc(const RpcCall& call) override {
        NetworkView* view = Live(call.viewId);
        if (!view) {
            dropOnce("noview", call.method, "remote call \"" + call.method + "\" dropped: no view " +
                                                  std::to_string(call.viewId));
            return;
        }
        SenderInfo info(*this, call.info.sender, call.info.timestamp, view);
        Deliver(*view, call.method, call.args, *info);
    }

    // ---- instantiation ----

    void OnInstantiate(const Instantiation& in) override {
        if (in.viewIds.empty()) return;
        int first = in.viewIds.front();
        if (auto it = objects.find(first); it != objects.end() && it->second) return;  // already here
        engine::GameObject* tpl =
            engine::Assets::TemplateExists(in.templateName) ? engine::Assets::LoadTemplate(in.templateName) : nullptr;
        if (!tpl) {
            dropOnce("template", in.templateName,
                     "instantiation of \"" + in.templateName + "\" dropped: no such template");
            return;
        }
        if (std::string no = Refusal(in.templateName, in.creator, in.roomOwned, first, in.info.timestamp, *tpl);
            !no.empty()) {
            dropOnce("refused", in.templateName + "/" + std::to_string(in.creator),
                     "instantiation of \"" + in.templateName + "\" by actor " + std::to_string(in.creator) +
                         " refused: " + no);
            return;
        }
        Pending saved = g_pending;
        g_pending = {&in, 0};
        engine::GameObject* go = engine::Instantiate(tpl, ToEngine(in.position), ToEngine(in.rotation));
        g_pending = saved;
        if (!go) return;
        objects[first] = go;
        made[first] = {in.creator, in.templateName};
        auto views = go->GetComponentsInChildren<NetworkView>(true);
        if (views.size() != in.viewIds.size())
            warn("\"" + in.templateName + "\" has " + std::to_string(views.size()) + " views for " +
                 std::to_string(in.viewIds.size()) + " view ids");
        // Views took ids in the order their creation steps ran, which skips inactive objects: give every view
        // its id by hierarchy order, freeing the misplaced ones first.
        for (std::size_t i = 0; i < views.size(); ++i)
            if (i >= in.viewIds.size() || views[i]->ViewID() != in.viewIds[i]) NetObjectsAccess::Release(*views[i]);
        for (std::size_t i = 0; i < views.size(); ++i) NetObjectsAccess::Adopt(*views[i], in, i);
        engine::Ref<engine::GameObject> keep(go);
        std::vector<engine::Ref<engine::Component>> hooks;
        for (auto* c : go->GetComponentsInChildren<engine::Component>(true))
            if (dynamic_cast<InstantiateHandler*>(c)) hooks.emplace_back(c);
        for (auto& h : hooks) {
            engine::Component* c = h.get();
            if (!c) continue;
            NetworkView* v = NetworkView::Of(*c->GetGameObject());
            dynamic_cast<InstantiateHandler*>(c)->OnNetworkInstantiate(Info(in.creator, in.info.timestamp, v));
        }
    }

    void OnDestroy(int firstViewId) override {
        auto it = objects.find(firstViewId);
        if (it == objects.end()) return;
        engine::GameObject* go = it->second.get();
        objects.erase(it);
        made.erase(firstViewId);
        if (go) engine::DestroyImmediate(go);
    }

    // ---- streams ----

    void OnStream(int viewId, const std::vector<Value>& values, const MessageInfo& mi) override {
        NetworkView* view = Live(viewId);
        if (!view || NetObjectsAccess::Mine(*view, *client)) return;  // the owner writes
        SenderInfo info(*this, mi.sender, mi.timestamp, view);
        NetObjectsAccess::ReadState(*view, values, *info);
    }

    // ---- the room ----

    void OnJoinedRoom() override { joinedAt = client->Time(); }

    void OnLeftRoom() override {
        // The room's objects exist only in the room.
        auto gone = std::move(objects);
        objects.clear();
        made.clear();
        for (auto& [id, ref] : gone)
            if (engine::GameObject* go = ref.get()) engine::DestroyImmediate(go);
    }

    void OnShutdown(engine::Runtime&) override { NetObjects::Uninstall(); }

    void SetWriter(NetworkView& v) {
        if (!client) return;
        client->SetStreamWriter(v.ViewID(), [ref = engine::Ref<NetworkView>(&v)](std::vector<Value>& out) {
            NetworkView* view = ref.get();
            return view && NetObjectsAccess::WriteState(*view, out);
        });
    }
};

}  // namespace

// ---- views ----

void NetObjectsAccess::Register(NetworkView& v) {
    if (v.viewID == 0) return;
    NetworkView* holder = Views().Get(v.viewID);
    if (holder && holder != &v && holder->IsAlive()) {
        warn("view id " + std::to_string(v.viewID) + " is already in use by \"" + holder->Name() + "\"; \"" +
             v.Name() + "\" is not registered");
        return;
    }
    if (holder && holder != &v) holder->registeredId_ = 0;  // destroyed, still in memory: its slot is free
    Views().Set(v.viewID, &v);
    v.registeredId_ = v.viewID;
    if (g_service) g_service->SetWriter(v);
}

void NetObjectsAccess::Unregister(NetworkView& v) {
    if (v.registeredId_ == 0) return;
    if (Views().Get(v.registeredId_) == &v) {
        Views().Set(v.registeredId_, nullptr);
        if (g_service && g_service->client) g_service->client->ClearStreamWriter(v.registeredId_);
    }
    v.registeredId_ = 0;
}

int NetworkView::ViewID() const { return viewID; }

void NetworkView::SetViewID(int id) {
    if (id == viewID && registeredId_ == id) return;
    NetObjectsAccess::Unregister(*this);
    viewID = id;
    NetObjectsAccess::Register(*this);
}

void NetworkView::Awake() {
    if (g_pending.inst && viewID == 0) {
        const Instantiation& in = *g_pending.inst;
        NetObjectsAccess::Adopt(*this, in, g_pending.next++);
        return;
    }
    NetObjectsAccess::Register(*this);
}

void NetworkView::OnDestroy() { NetObjectsAccess::Unregister(*this); }

int NetworkView::OwnerActorNr() const {
    Client* c = NetObjects::CurrentClient();
    if (!c || !c->InRoom()) return 0;
    return NetObjectsAccess::Owner(*this, *c);
}

bool NetworkView::IsMine() const {
    Client* c = NetObjects::CurrentClient();
    if (!c || !c->InRoom()) return false;
    return OwnerActorNr() == c->LocalActorNumber();
}

PlayerInfo NetworkView::Owner() const {
    Client* c = NetObjects::CurrentClient();
    int actor = OwnerActorNr();
    if (const PlayerInfo* p = c ? c->GetPlayer(actor) : nullptr) return *p;
    return {};
}

bool NetworkView::IsRoomObject() const {
    return instantiated_ ? roomObject_ : (viewID > 0 && viewID < kMaxViewIds);
}

const std::vector<Value>& NetworkView::InstantiationData() const { return data_; }

bool NetworkView::HasReceivedState() const { return receivedState_ || IsMine(); }

bool NetworkView::SendRpc(const std::string& method, RpcTarget target, std::vector<Value> args, int actor) {
    Client* c = NetObjects::CurrentClient();
    if (!c) {
        warn("remote call \"" + method + "\" not sent: no client installed");
        return false;
    }
    if (viewID == 0) {
        warn("remote call \"" + method + "\" not sent: the view has no id");
        return false;
    }
    if (target == RpcTarget::Player) return c->RpcToPlayer(viewID, method, actor, std::move(args));
    return c->Rpc(viewID, method, target, std::move(args));
}

StreamObserver* NetworkView::Observer(std::size_t i) {
    engine::Component* c = observed[i].get();
    if (!c) return nullptr;
    if (observers_.size() != observed.size()) observers_.assign(observed.size(), {0, nullptr});
    auto& slot = observers_[i];
    if (slot.first != c->InstanceId()) slot = {c->InstanceId(), dynamic_cast<StreamObserver*>(c)};
    return slot.second;
}

NetworkView* NetworkView::Find(int viewId) {
    NetworkView* v = Views().Get(viewId);
    return v && v->IsAlive() ? v : nullptr;
}

NetworkView::~NetworkView() { NetObjectsAccess::Unregister(*this); }

NetworkView* NetworkView::Of(const engine::GameObject& go) { return go.GetComponentInParent<NetworkView>(true); }

void NetworkView::Describe(engine::TypeBuilder& t) {
    t.Field("viewID", &NetworkView::viewID);
    t.Field("observed", &NetworkView::observed);
    t.Field("instantiation", &NetworkView::instantiation);
}

NetworkView* NetBehaviour::View() const {
    if (NetworkView* v = view_.get()) return v;
    view_ = NetworkView::Of(*GetGameObject());
    return view_.get();
}

// ---- streams ----

void NetStream::SendNext(Value v) {
    if (writing_) values_->push_back(std::move(v));
}
Value NetStream::ReceiveNext() {
    if (writing_ || next_ >= values_->size()) return {};
    return (*values_)[next_++];
}

bool NetObjectsAccess::WriteState(NetworkView& v, std::vector<Value>& out) {
    NetStream s(true, &out);
    NetInfo info = g_service ? g_service->Info(g_service->client->LocalActorNumber(), g_service->client->Time(), &v)
                             : NetInfo{};
    info.view = &v;
    for (std::size_t i = 0; i < v.observed.size(); ++i)
        if (StreamObserver* o = v.Observer(i)) o->OnSerializeView(s, info);
    return !out.empty();
}

void NetObjectsAccess::ReadState(NetworkView& v, const std::vector<Value>& values, const NetInfo& info) {
    NetStream s(false, const_cast<std::vector<Value>*>(&values));  // a reading stream never writes
    // A destroyed view stays in memory until the end of the frame: checking its life is enough.
    for (std::size_t i = 0; v.IsAlive() && i < v.observed.size(); ++i)
        if (StreamObserver* o = v.Observer(i)) o->OnSerializeView(s, info);
    if (v.IsAlive()) v.receivedState_ = true;
}

// ---- NetObjects ----

namespace detail {

std::string DescribeValue(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Int: return "int " + v.ToString();
    case Value::Type::Float: return "float " + v.ToString();
    case Value::Type::Double: return "double " + v.ToString();
    case Value::Type::String: return "a string";
    case Value::Type::IntArray: return "an int list of " + std::to_string(v.AsIntArray().size());
    case Value::Type::FloatArray: return "a float list of " + std::to_string(v.AsFloatArray().size());
    case Value::Type::Vector3: return "Vector3 " + v.ToString();
    case Value::Type::Quaternion: return "Quaternion " + v.ToString();
    case Value::Type::Player: return "a player";
    }
    return "?";
}

void RegisterRemote(std::type_index type, bool (*isInstance)(const engine::Component*), const std::string& name,
                    RemoteInvoker invoke) {
    Method& m = Methods()[name];
    for (auto& d : m.declarations)
        if (d.type == type) {
            d.invoke = invoke;
            return;
        }
    m.declarations.push_back({type, isInstance, invoke});
    m.byType.clear();
}

}  // namespace detail

void NetObjects::Install(engine::Runtime& runtime, Client& client) {
    Uninstall();
    g_service = new Service();
    g_service->runtime = &runtime;
    g_service->client = &client;
    client.SetObjectListener(g_service);
    client.AddCallbackTarget(g_service);
    runtime.AddSystem(g_service);
    for (auto& [id, v] : Views().All())
        if (v->IsAlive()) g_service->SetWriter(*v);
}

void NetObjects::Uninstall() {
    Service* s = g_service;
    if (!s) return;
    g_service = nullptr;
    s->client->SetObjectListener(nullptr);
    s->client->RemoveCallbackTarget(s);
    for (auto& [id, v] : Views().All()) s->client->ClearStreamWriter(id);
    if (s->runtime) s->runtime->RemoveSystem(s);
    delete s;
}

Client* NetObjects::CurrentClient() { return g_service ? g_service->client : nullptr; }

namespace {
engine::GameObject* Create(const std::string& name, engine::Vector3 pos, engine::Quaternion rot,
                           std::vector<Value> data, int viewCount, bool room) {
    if (!g_service) {
        warn("instantiation of \"" + name + "\" refused: no client installed");
        return nullptr;
    }
    engine::GameObject* tpl = engine::Assets::LoadTemplate(name);
    if (!tpl) {
        warn("instantiation of \"" + name + "\" refused: no such template");
        return nullptr;
    }
    Client& c = *g_service->client;
    if (std::string no = g_service->Refusal(name, c.LocalActorNumber(), room, 0, 0, *tpl); !no.empty()) {
        warn("instantiation of \"" + name + "\" refused: " + no);
        return nullptr;
    }
    int views = static_cast<int>(tpl->GetComponentsInChildren<NetworkView>(true).size());
    std::vector<int> ids =
        room ? c.InstantiateRoomObject(name, {pos.x, pos.y, pos.z}, {rot.x, rot.y, rot.z, rot.w}, std::move(data),
                                       std::max(viewCount, views))
             : c.Instantiate(name, {pos.x, pos.y, pos.z}, {rot.x, rot.y, rot.z, rot.w}, std::move(data),
                             std::max(viewCount, views));
    if (ids.empty() || !g_service) return nullptr;
    auto it = g_service->objects.find(ids.front());
    return it == g_service->objects.end() ? nullptr : it->second.get();
}
}  // namespace

engine::GameObject* NetObjects::Instantiate(const std::string& templateName, engine::Vector3 position,
                                            engine::Quaternion rotation, std::vector<Value> data, int viewCount) {
    return Create(templateName, position, rotation, std::move(data), viewCount, false);
}

engine::GameObject* NetObjects::InstantiateRoomObject(const std::string& templateName, engine::Vector3 position,
                                                      engine::Quaternion rotation, std::vector<Value> data,
                                                      int viewCount) {
    return Create(templateName, position, rotation, std::move(data), viewCount, true);
}

bool NetObjects::Destroy(engine::GameObject* object) {
    if (!object) return false;
    return Destroy(NetworkView::Of(*object));
}

bool NetObjects::Destroy(NetworkView* view) {
    if (!view || !g_service) return false;
    if (!NetObjectsAccess::Instantiated(*view)) {
        warn("destroy refused: \"" + view->Name() + "\" was not network-instantiated");
        return false;
    }
    return g_service->client->Destroy(view->ViewID());
}

}  // namespace rt

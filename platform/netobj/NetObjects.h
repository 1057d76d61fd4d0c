#pragma once
// Networked objects: network views on engine objects, remote calls by method name with typed arguments,
// network instantiation of templates and per-object state streams, over one rt::Client.
//
// Game code declares its callable methods once, in the component's Describe:
//
//   class PlayerNetwork : public rt::NetBehaviour {
//   public:
//       void DamageRemote(std::array<int, 4> values, int killer, engine::Vector3 from, const rt::NetInfo& info);
//       static void Describe(engine::TypeBuilder& t) {
//           rt::Remote(t, "DamageRemote", &PlayerNetwork::DamageRemote);
//       }
//   };
//
// and sends with View()->RPC("DamageRemote", rt::RpcTarget::All, values, killer, from). A call reaches every
// component on the view's object whose type declares that name, on the main thread, in arrival order. A call
// whose name is not declared, whose arguments do not convert exactly to the declared parameter types (see
// docs/networking.md for the table) or whose view is unknown is dropped and logged once per name.
//
// Sections: message info; declarations; views and the component base; streams; hooks; the service.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/realtime/Client.h"

namespace rt {

class NetworkView;
class StreamObserver;

// ---- message info ----
// What a remote call, an instantiation or a stream update carries about its origin.
struct NetInfo {
    int sender = 0;            // actor number stamped by the server (the local actor for local runs)
    PlayerInfo senderPlayer;   // the sender's player record (actorNumber 0 when it is no longer in the room)
    double timestamp = 0;      // the sender's network time
    NetworkView* view = nullptr;
};

// ---- declarations ----
// Supported parameter types: bool, int, float, double, std::string, std::vector<int>, std::array<int, N>,
// std::vector<float>, engine::Vector3, engine::Quaternion, rt::PlayerRef; optionally a last
// `const rt::NetInfo&`. float / double parameters refuse NaN and infinities.
template <class C, class... A>
void Remote(engine::TypeBuilder& t, std::string name, void (C::*fn)(A...));

// ---- views and the component base ----
class NetworkView : public engine::Behaviour {
public:
    int viewID = 0;  // field "viewID": a fixed id authored in a scene or template; 0 = allocated at creation
    std::vector<engine::Ref<engine::Component>> observed;  // field "observed": components whose state streams
    // field "instantiation", on a template's root view: who may instantiate the template over the network,
    // "owner" (each player its own, one live copy) or "master"; empty: nobody (docs/networking.md).
    std::string instantiation;

    int ViewID() const;
    void SetViewID(int id);  // registers the view under the new id
    int OwnerActorNr() const;          // the owning actor; for room objects the master client
    bool IsMine() const;               // owned by the local actor (room objects: the local client is master)
    PlayerInfo Owner() const;          // the owner's player record
    bool IsRoomObject() const;         // owned by the room (scene views and room objects)
    const std::vector<Value>& InstantiationData() const;
    bool HasReceivedState() const;     // false on a copy of another's object until its first stream state

    // Sends a call by name; All and AllBuffered run here at once, inside the call.
    template <class... A>
    bool RPC(const std::string& method, RpcTarget target, A&&... args);
    template <class... A>
    bool RPCToPlayer(const std::string& method, int actor, A&&... args);
    bool SendRpc(const std::string& method, RpcTarget target, std::vector<Value> args, int actor = 0);

    static NetworkView* Find(int viewId);  // the live view with that id, or null
    static NetworkView* Of(const engine::GameObject& go);  // the view on the object or its nearest parent

    static void Describe(engine::TypeBuilder& t);

    ~NetworkView() override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend struct NetObjectsAccess;
    int registeredId_ = 0;  // the id this view is registered under (0: none)
    bool instantiated_ = false;
    bool roomObject_ = false;
    int creator_ = 0;
    bool receivedState_ = false;
    std::vector<Value> data_;
    // The observed components as stream observers, found once per component.
    std::vector<std::pair<std::uint64_t, StreamObserver*>> observers_;  // by instance id
    StreamObserver* Observer(std::size_t i);
    std::string lastMethodName_;        // the last call's name and its declarations, to skip the name lookup
    const void* lastMethod_ = nullptr;
    struct CallCache {                  // the last call's receivers and the components they were found on
        const void* method = nullptr;
        std::uint64_t signature = 0;
        std::vector<std::pair<engine::Component*, const void*>> receivers;
        int depth = 0;  // calls being delivered from `receivers`
    };
    CallCache calls_;
};

// Base of components that talk through their object's view.
class NetBehaviour : public engine::Behaviour {
public:
    NetworkView* View() const;  // the view on this object or its nearest parent (cached), or null

private:
    mutable engine::Ref<NetworkView> view_;
};

// ---- streams ----
// One state: fields written on the owner and read on the others, in one fixed order.
class NetStream {
public:
    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }
    void SendNext(Value v);   // writing
    Value ReceiveNext();      // reading; null past the end
    // Writes `v` when writing, reads into `v` when reading (a field of another type leaves `v` as it was).
    template <class T>
    void Serialize(T& v);
    std::size_t Count() const { return values_->size(); }

    NetStream(bool writing, std::vector<Value>* values) : writing_(writing), values_(values) {}

private:
    bool writing_;
    std::vector<Value>* values_;
    std::size_t next_ = 0;
};

// Implemented by components listed in a view's `observed`.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void OnSerializeView(NetStream& stream, const NetInfo& info) = 0;
};

// ---- hooks ----
// Implemented by components of network-instantiated objects: called on every client once the object exists.
class InstantiateHandler {
public:
    virtual ~InstantiateHandler() = default;
    virtual void OnNetworkInstantiate(const NetInfo& info) = 0;
};

// ---- the service ----
class NetObjects {
public:
    // Binds the layer to a runtime and the client it uses (also in offline mode); Uninstall undoes it.
    static void Install(engine::Runtime& runtime, Client& client);
    static void Uninstall();
    static Client* CurrentClient();

    // Creates a template on every client (present and joining later) with instantiation data.
    static engine::GameObject* Instantiate(const std::string& templateName, engine::Vector3 position,
                                           engine::Quaternion rotation, std::vector<Value> data = {},
                                           int viewCount = 1);
    // A room object: owned by the master client, passed to the new master on hand-over.
    static engine::GameObject* InstantiateRoomObject(const std::string& templateName, engine::Vector3 position,
                                                     engine::Quaternion rotation, std::vector<Value> data = {},
                                                     int viewCount = 1);
    // Destroys on every client; only the owner or the master may.
    static bool Destroy(engine::GameObject* object);
    static bool Destroy(NetworkView* view);
};

}  // namespace rt

namespace rt {
ENGINE_COMPONENT(NetworkView)
}

#include "platform/netobj/NetObjectsImpl.h"  // templates

// The layer in offline mode: instantiation, calls by name, conversion of typed arguments, destroy, streams.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "tests/platform/netobj/NetTestSupport.h"

using nettest::Target;

namespace {

// Exercises the networked-object layer in offline mode, where the local player is actor 1 and also
// the master, and calls run inside the send. The fixture writes templates and scenes to a
// temporary folder, starts a runtime on it, installs the layer and creates a room. Tests then
// spawn objects and compare what their components recorded. Calls go through a view's RPC, or
// through client.Rpc where a test needs raw values or an id with no view behind it. Captured log
// lines show why a call was dropped.
engine::RuntimeOptions Options(const std::filesystem::path& root) {
    engine::RuntimeOptions o;
    o.contentRoot = root;
    o.memoryPrefs = true;
    return o;
}

class Offline : public ::testing::Test {
protected:
    Offline() {
        engine::SetLogToStderr(false);
        rt::NetObjects::Install(runtime, client);
        // Offline mode has to be on before CreateRoom, so that the room is made locally and needs
        // no server.
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
    }
    ~Offline() override {
        // The destructor body runs before the members are destroyed, so the layer is taken down
        // while the runtime and client still exist.
        rt::NetObjects::Uninstall();
        std::filesystem::remove_all(root);
    }
    // Returns the root view of a new Avatar, or null if instantiation fails. The fixed position
    // lets a test recognise it later.
    rt::NetworkView* Spawn(std::vector<rt::Value> data = {}) {
        engine::GameObject* go = rt::NetObjects::Instantiate("Avatar", {1, 2, 3}, engine::Quaternion(), std::move(data));
        return go ? rt::NetworkView::Of(*go) : nullptr;
    }
    // Members are built in the order they are declared: the folder must be filled before the
    // runtime gets its path, and the queue must exist before the client that is given it.
    std::filesystem::path root = nettest::MakeContent();
    engine::Runtime runtime{Options(root)};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};
    engine::LogCapture logs;
};

TEST_F(Offline, InstantiationRunsLocallyWithIdsDataAndTheHook) {
    rt::NetworkView* view = Spawn({rt::Value(7), rt::Value("red")});
    ASSERT_NE(view, nullptr);
    // Ids for actor 1 count up from 1001, so the Pair below gets 1002 and 1003 and the Trio 1004
    // to 1006. An extra spawn in between would shift all later numbers.
    EXPECT_EQ(view->ViewID(), 1001);  // the local actor's block
    EXPECT_EQ(rt::NetworkView::Find(1001), view);
    EXPECT_TRUE(view->IsMine());
    EXPECT_FALSE(view->IsRoomObject());
    EXPECT_EQ(view->OwnerActorNr(), 1);
    EXPECT_EQ(view->Owner().actorNumber, 1);
    EXPECT_TRUE(view->HasReceivedState());
    EXPECT_EQ(view->InstantiationData(), (std::vector<rt::Value>{rt::Value(7), rt::Value("red")}));
    EXPECT_FLOAT_EQ(view->GetTransform()->Position().y, 2);
    auto* t = view->GetComponent<Target>();
    // Ownership and data already hold in the creation step of the object's later components.
    EXPECT_TRUE(t->mineAtAwake);
    EXPECT_EQ(t->dataAtAwake, view->InstantiationData());
    // Comparing the whole list also proves that the hook ran exactly once. The quotes around red
    // come from the value's ToString.
    ASSERT_EQ(t->events, std::vector<std::string>{"instantiated by 1 data 7 \"red\""});
    EXPECT_EQ(t->infos[0].view, view);

    // Every view of a template gets its own id, in hierarchy order.
    engine::GameObject* pair = rt::NetObjects::Instantiate("Pair", {}, engine::Quaternion());
    ASSERT_NE(pair, nullptr);
    auto views = pair->GetComponentsInChildren<rt::NetworkView>(true);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->ViewID(), 1002);
    EXPECT_EQ(views[1]->ViewID(), 1003);
    // An inactive object's view still takes its place in the order, and every view is found by its id.
    engine::GameObject* trio = rt::NetObjects::Instantiate("Trio", {}, engine::Quaternion());
    ASSERT_NE(trio, nullptr);
    views = trio->GetComponentsInChildren<rt::NetworkView>(true);
    ASSERT_EQ(views.size(), 3u);
    // The root has 1004, the inactive child Off 1005 and the child On 1006.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(views[i]->ViewID(), 1004 + i);
        EXPECT_EQ(rt::NetworkView::Find(1004 + i), views[i]);
    }

    engine::GameObject* room = rt::NetObjects::InstantiateRoomObject("Crate", {}, engine::Quaternion());
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(rt::NetworkView::Of(*room)->IsRoomObject());
    // Room objects take ids from a range of their own, apart from the block of the actor who
    // creates them.
    EXPECT_GE(rt::NetworkView::Of(*room)->ViewID(), rt::kFirstRoomObjectViewId);

    EXPECT_EQ(rt::NetObjects::Instantiate("NoSuchThing", {}, engine::Quaternion()), nullptr);
}

TEST_F(Offline, CallsReachEveryDeclaringComponentAtOnceWithTheSender) {
    rt::NetworkView* view = Spawn();
    auto* t = view->GetComponent<Target>();
    auto* echo = view->GetComponent<nettest::Echo>();
    // Drops the notes of the instantiation, so that index 0 below is the first call.
    t->events.clear();
    t->infos.clear();

    EXPECT_TRUE(view->RPC("Damage", rt::RpcTarget::All, std::array<int, 4>{1, 2, 3, 4}, 2, engine::Vector3(5, 0, 0)));
    // All runs inside the call.
    ASSERT_EQ(t->events, std::vector<std::string>{"Damage 10 2 5.000000"});
    EXPECT_EQ(t->infos[0].sender, 1);
    EXPECT_EQ(t->infos[0].senderPlayer.actorNumber, 1);
    EXPECT_EQ(t->infos[0].view, view);

    view->RPC("Ping", rt::RpcTarget::AllBuffered);
    view->RPC("Ping", rt::RpcTarget::MasterClient);  // offline, the local player is the master
    view->RPC("Ping", rt::RpcTarget::Others);         // nobody else
    view->RPCToPlayer("Ping", 1);
    // Of the four sends, all but Others reach actor 1, which makes three for each receiver.
    EXPECT_EQ(echo->pings, 3);
    EXPECT_EQ(std::count(t->events.begin(), t->events.end(), "Ping"), 3);

    // A call sent from inside a call to the same view: both reach every receiver, each once.
    t->events.clear();
    echo->pings = 0;
    // Target sends Ping from inside Relay, before Echo has had its own Relay. The nested delivery
    // must therefore not disturb the outer one, or Echo would miss a Relay or get one twice.
    view->RPC("Relay", rt::RpcTarget::All);
    EXPECT_EQ(t->events, (std::vector<std::string>{"Relay", "Ping"}));
    EXPECT_EQ(echo->relays, 1);
    EXPECT_EQ(echo->pings, 1);
    // A second round shows that the nested call left nothing behind that changes later deliveries.
    view->RPC("Relay", rt::RpcTarget::All);
    EXPECT_EQ(echo->relays, 2);
    EXPECT_EQ(echo->pings, 2);
}

// Passes a "Tag" on to another view from inside its own call, then notes what its own call's record says.
class Forwarder : public rt::NetBehaviour {
public:
    // Must be set before Forward is called, which uses it unchecked.
    rt::NetworkView* next = nullptr;
    std::vector<rt::NetworkView*> viewAfter;
    void Forward(const rt::NetInfo& info) {
        next->RPC("Tag", rt::RpcTarget::All, std::string("passed"));
        // The record comes in by reference and is read only after the nested call has returned. If
        // that call had overwritten it, the other view would be stored here.
        viewAfter.push_back(info.view);
    }
    static void Describe(engine::TypeBuilder& t) { rt::Remote(t, "Forward", &Forwarder::Forward); }
};

// Each call hands over the sender's record as it stands at that call, and a call handled inside another
// leaves the outer call's record as it was.
TEST_F(Offline, EachCallSeesTheSendersRecordAsItStandsThen) {
    rt::NetworkView* view = Spawn();
    rt::NetworkView* other = Spawn();
    auto* t = view->GetComponent<Target>();
    // Added after the object was spawned; the calls below still find it.
    auto* forwarder = view->GetGameObject()->AddComponent<Forwarder>();
    forwarder->next = other;
    t->infos.clear();
    other->GetComponent<Target>()->events.clear();

    view->RPC("Tag", rt::RpcTarget::All, std::string("before"));
    // Changed between the two calls, so the first stored record must lack Team and the second must
    // have it. Target stores a copy of each record, which is why the earlier one can still be
    // checked.
    ASSERT_TRUE(client.SetLocalPlayerProperties({{"Team", rt::Value(2)}}));
    view->RPC("Tag", rt::RpcTarget::All, std::string("after"));
    ASSERT_EQ(t->infos.size(), 2u);
    EXPECT_EQ(t->infos[0].senderPlayer.customProperties.count("Team"), 0u);
    EXPECT_EQ(t->infos[1].senderPlayer.customProperties.at("Team"), rt::Value(2));

    view->RPC("Forward", rt::RpcTarget::All);
    view->RPC("Forward", rt::RpcTarget::All);
    // The text ends in a space because the sender's nickname would follow there, and the fixture
    // sets none.
    EXPECT_EQ(other->GetComponent<Target>()->events, (std::vector<std::string>(2, "Tag passed from 1 ")));
    EXPECT_EQ(forwarder->viewAfter, (std::vector<rt::NetworkView*>{view, view}));
}

TEST_F(Offline, BadCallsAreDroppedAndLoggedOncePerName) {
    rt::NetworkView* view = Spawn();
    auto* t = view->GetComponent<Target>();
    t->events.clear();
    int id = view->ViewID();
    struct Case {
        const char* what;
        int viewId;
        std::string method;
        std::vector<rt::Value> args;
        const char* logged;  // null: this name has logged already, nothing new
    };
    // The cases share one client, so their order matters: "too few" uses up the one log line for
    // Damage, and the three Damage cases after it expect silence. Moving one of them ahead would
    // change which message appears.
    std::vector<Case> cases = {
        {"undeclared", id, "Nobody", {}, "\"Nobody\" dropped: no component declares it"},
        {"unknown view", 4242, "Tag", {rt::Value("x")}, "\"Tag\" dropped: no view 4242"},
        {"too few", id, "Damage", {rt::Value(std::vector<int>{1, 2, 3, 4})}, "1 arguments where 3 are declared"},
        {"int[4] of 3",
         id,
         "Damage",
         {rt::Value(std::vector<int>{1, 2, 3}), rt::Value(1), rt::Value(rt::Vector3{})},
         nullptr},
        {"float for int",
         id,
         "Damage",
         {rt::Value(std::vector<int>{1, 2, 3, 4}), rt::Value(1.5f), rt::Value(rt::Vector3{})},
         nullptr},
        {"NaN vector",
         id,
         "Damage",
         {rt::Value(std::vector<int>{1, 2, 3, 4}), rt::Value(1), rt::Value(rt::Vector3{NAN, 0, 0})},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.Clear();
        // Sent twice, so that a count of 1 shows the repeat was dropped without a second line.
        for (int i = 0; i < 2; ++i) client.Rpc(c.viewId, c.method, rt::RpcTarget::All, c.args);
        if (c.logged) {
            EXPECT_EQ(logs.Count(c.logged), 1);
        }
        // Counts drops with any wording, so an unexpected message fails the case as well.
        EXPECT_EQ(logs.Count("dropped"), c.logged ? 1 : 0);
        // The next good call still arrives.
        view->RPC("Tag", rt::RpcTarget::All, std::string("ok"));
        // The list must hold this one note: a bad call that got through would leave another before
        // it.
        EXPECT_EQ(t->events, std::vector<std::string>{"Tag ok from 1 "});
        t->events.clear();
    }
}

// Declared parameter types against wire values: what each accepts.
class Kinds : public rt::NetBehaviour {
public:
    // Each method adds its own name and the value, its size or a part of it, so one string shows
    // both which method ran and what it received.
    std::vector<std::string> got;
    void B(bool v) { got.push_back("B " + std::to_string(v)); }
    void I(int v) { got.push_back("I " + std::to_string(v)); }
    void F(float v) { got.push_back("F " + std::to_string(v)); }
    void D(double v) { got.push_back("D " + std::to_string(v)); }
    void S(const std::string& v) { got.push_back("S " + v); }
    void IL(std::vector<int> v) { got.push_back("IL " + std::to_string(v.size())); }
    void A2(std::array<int, 2> v) { got.push_back("A2 " + std::to_string(v[0] + v[1])); }
    void FL(const std::vector<float>& v) { got.push_back("FL " + std::to_string(v.size())); }
    void V(engine::Vector3 v) { got.push_back("V " + std::to_string(v.z)); }
    void Q(engine::Quaternion q) { got.push_back("Q " + std::to_string(q.w)); }
    void P(rt::PlayerRef p) { got.push_back("P " + std::to_string(p.actorNumber)); }
    // Each name stands for one parameter type, so a row in the table below picks the type to test
    // by its method name.
    static void Describe(engine::TypeBuilder& t) {
        rt::Remote(t, "B", &Kinds::B);
        rt::Remote(t, "I", &Kinds::I);
        rt::Remote(t, "F", &Kinds::F);
        rt::Remote(t, "D", &Kinds::D);
        rt::Remote(t, "S", &Kinds::S);
        rt::Remote(t, "IL", &Kinds::IL);
        rt::Remote(t, "A2", &Kinds::A2);
        rt::Remote(t, "FL", &Kinds::FL);
        rt::Remote(t, "V", &Kinds::V);
        rt::Remote(t, "Q", &Kinds::Q);
        rt::Remote(t, "P", &Kinds::P);
    }
};

TEST_F(Offline, EachDeclaredTypeAcceptsExactlyItsWireTypes) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* method;
        rt::Value value;
        const char* accepted;  // what the method records; "" when refused
    };
    // Conversion works towards floating point only: 3 is accepted by F and D, but 2.0 is refused
    // by I. Size counts too: 1 << 40 does not fit an int, and 1e300 is finite as a double but too
    // large for a float. Fixed arrays need their exact length, lists do not convert their
    // elements, and one NaN or infinite component refuses the whole vector, list or rotation. A
    // player reference and a plain integer are different types.
    std::vector<Row> rows = {
        {"B", rt::Value(true), "B 1"},
        {"B", rt::Value(1), ""},
        {"I", rt::Value(-7), "I -7"},
        {"I", rt::Value(std::int64_t{1} << 40), ""},
        {"I", rt::Value(2.0f), ""},
        {"I", rt::Value(2.0), ""},
        {"I", rt::Value(true), ""},
        {"F", rt::Value(1.5f), "F 1.500000"},
        {"F", rt::Value(2.25), "F 2.250000"},
        {"F", rt::Value(3), "F 3.000000"},
        {"F", rt::Value(NAN), ""},
        {"F", rt::Value(inf), ""},
        {"F", rt::Value(1e300), ""},
        {"F", rt::Value("1"), ""},
        {"D", rt::Value(0.5), "D 0.500000"},
        {"D", rt::Value(0.25f), "D 0.250000"},
        {"D", rt::Value(4), "D 4.000000"},
        {"D", rt::Value(static_cast<double>(-inf)), ""},
        {"S", rt::Value("hi"), "S hi"},
        {"S", rt::Value(), ""},
        {"IL", rt::Value(std::vector<int>{1, 2, 3}), "IL 3"},
        {"IL", rt::Value(std::vector<float>{1}), ""},
        {"A2", rt::Value(std::vector<int>{4, 5}), "A2 9"},
        {"A2", rt::Value(std::vector<int>{4, 5, 6}), ""},
        {"A2", rt::Value(std::vector<int>{}), ""},
        {"FL", rt::Value(std::vector<float>{1, 2}), "FL 2"},
        {"FL", rt::Value(std::vector<float>{1, NAN}), ""},
        {"FL", rt::Value(std::vector<int>{1}), ""},
        {"V", rt::Value(rt::Vector3{1, 2, 3}), "V 3.000000"},
        {"V", rt::Value(rt::Vector3{inf, 2, 3}), ""},
        {"V", rt::Value(std::vector<float>{1, 2, 3}), ""},
        {"Q", rt::Value(rt::Quaternion{0, 0, 0, 1}), "Q 1.000000"},
        {"Q", rt::Value(rt::Quaternion{0, NAN, 0, 1}), ""},
        {"Q", rt::Value(rt::Vector3{}), ""},
        {"P", rt::Value(rt::PlayerRef{3}), "P 3"},
        {"P", rt::Value(3), ""},
    };
    engine::GameObject* go = engine::GameObject::Create("kinds");
    auto* view = go->AddComponent<rt::NetworkView>();
    // An object built by hand takes part in calls as soon as its view has an id; it need not come
    // from a template.
    view->SetViewID(5);
    auto* k = go->AddComponent<Kinds>();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.method) + " <- " + r.value.ToString());
        k->got.clear();
        // Passing the raw value keeps its wire type just as the row gives it.
        client.Rpc(5, r.method, rt::RpcTarget::All, {r.value});
        // An empty string means refused. The check looks at what was recorded and not at the log,
        // because drops are logged only once per name.
        if (*r.accepted) {
            EXPECT_EQ(k->got, std::vector<std::string>{r.accepted});
        } else {
            EXPECT_TRUE(k->got.empty());
        }
    }
}

TEST_F(Offline, DestroyRemovesTheObjectAndItsViews) {
    rt::NetworkView* view = Spawn();
    // The Ref turns empty when the object is destroyed, so it can be tested afterwards, where a
    // plain pointer would dangle.
    engine::Ref<engine::GameObject> go(view->GetGameObject());
    EXPECT_TRUE(rt::NetObjects::Destroy(go.get()));
    EXPECT_FALSE(go);
    EXPECT_EQ(rt::NetworkView::Find(1001), nullptr);
    // A call for it now is an unknown view.
    client.Rpc(1001, "Ping", rt::RpcTarget::All, {});
    EXPECT_TRUE(logs.Contains("no view 1001"));

    // Scene views are not network objects.
    engine::GameObject* fixed = engine::GameObject::Create("fixed");
    fixed->AddComponent<rt::NetworkView>()->SetViewID(9);
    // Its view was numbered by hand and not through Instantiate, so Destroy returns false and
    // leaves the object alive.
    EXPECT_FALSE(rt::NetObjects::Destroy(fixed));
    EXPECT_TRUE(fixed->IsAlive());

    // Leaving the room takes the room's objects with it; scene objects stay.
    engine::Ref<engine::GameObject> other(Spawn()->GetGameObject());
    ASSERT_TRUE(client.LeaveRoom());
    // Checked straight after LeaveRoom, with no update in between: the removal happens inside that
    // call.
    EXPECT_FALSE(other);
    EXPECT_TRUE(fixed->IsAlive());
}

TEST_F(Offline, StreamsWriteTheObservedFieldsInOrderAndReadThemBack) {
    rt::NetworkView* view = Spawn();
    auto* t = view->GetComponent<Target>();
    t->hp = 42;
    t->aim = {1, 2, 3};
    std::vector<rt::Value> state;
    rt::NetStream w(true, &state);
    rt::NetInfo info;
    t->OnSerializeView(w, info);
    // Target serializes hp and then aim, and that order is the whole layout. Reader and writer
    // have to keep to the same one.
    EXPECT_EQ(state, (std::vector<rt::Value>{rt::Value(42), rt::Value(rt::Vector3{1, 2, 3})}));

    // Reading: fields of another type and missing ones leave the value as it was.
    std::vector<rt::Value> other{rt::Value("not an int")};
    rt::NetStream r(false, &other);
    t->OnSerializeView(r, info);
    EXPECT_EQ(t->hp, 42);
    EXPECT_EQ(t->aim, engine::Vector3(1, 2, 3));
    // Reading past the end yields a null value and no error.
    EXPECT_TRUE(r.ReceiveNext().IsNull());

    // Offline the owner still writes at the send rate (nothing leaves the process).
    int before = t->writes;
    client.Update();
    EXPECT_EQ(t->writes, before + 1);
}

TEST_F(Offline, FixedViewIdsAreUniqueAndFollowTheObject) {
    engine::GameObject* a = engine::GameObject::Create("a");
    auto* va = a->AddComponent<rt::NetworkView>();
    va->SetViewID(100);
    engine::GameObject* b = engine::GameObject::Create("b");
    auto* vb = b->AddComponent<rt::NetworkView>();
    // The refused view gets no id and the first holder keeps 100, as the lookup below confirms.
    vb->SetViewID(100);  // taken: refused and logged
    EXPECT_EQ(rt::NetworkView::Find(100), va);
    EXPECT_TRUE(logs.Contains("view id 100 is already in use"));
    EXPECT_TRUE(va->IsRoomObject());
    EXPECT_TRUE(va->IsMine());  // the master owns the room's views
    // Removes the object inside the call, so its id is free by the next line and the second view
    // can claim it.
    engine::DestroyImmediate(a);
    EXPECT_EQ(rt::NetworkView::Find(100), nullptr);
    vb->SetViewID(100);
    EXPECT_EQ(rt::NetworkView::Find(100), vb);
}

}  // namespace

namespace {
// The unnamed namespace is reopened here, which within one source file is the same namespace, so
// the registrations find both classes, by now fully defined.
ENGINE_COMPONENT(Kinds)
ENGINE_COMPONENT(Forwarder)
}

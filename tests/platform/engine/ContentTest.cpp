#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Mode { Idle = 0, Chase = 1, Flee = 5 };

struct Stats : DataAsset {
    int damage = 0;
    float rate = 1;
    std::vector<std::string> names;
    Mode mode = Mode::Idle;
    Ref<Stats> next;
    static void Describe(TypeBuilder& t) {
        t.Field("damage", &Stats::damage);
        t.Field("rate", &Stats::rate);
        t.Field("names", &Stats::names);
        t.Field("mode", &Stats::mode);
        t.Field("next", &Stats::next);
    }
};
ENGINE_ASSET(Stats)

struct Point {
    Vector3 at;
    std::string label;
    static void Describe(TypeBuilder& t) {
        t.Field("at", &Point::at);
        t.Field("label", &Point::label);
    }
};

struct Link : Behaviour {
    float speed = 0;
    int awakeCount = 0;
    Color tint = Color::White();
    Ref<GameObject> target;
    Ref<Link> peer;
    Ref<Stats> stats;
    std::vector<Ref<GameObject>> list;
    std::vector<Point> points;
    Ref<GameObject> spawn;  // a template
    std::string seenInAwake;
    void Awake() override {
        ++awakeCount;
        // every field of the hierarchy is loaded or copied before any creation step
        seenInAwake = target ? target->Name() : "-";
    }
    static void Describe(TypeBuilder& t) {
        t.Field("speed", &Link::speed);
        t.Field("tint", &Link::tint);
        t.Field("target", &Link::target);
        t.Field("peer", &Link::peer);
        t.Field("stats", &Link::stats);
        t.Field("list", &Link::list);
        t.Field("points", &Link::points);
        t.Field("spawn", &Link::spawn);
    }
};
ENGINE_COMPONENT(Link)

struct Keeper : Behaviour {
    void Awake() override { DontDestroyOnLoad(GetGameObject()); }
};
ENGINE_COMPONENT(Keeper)

class Content : public ::testing::Test {
  protected:
    static fs::path MakeRoot() {
        char tmpl[] = "/tmp/engine-content-XXXXXX";
        return mkdtemp(tmpl);
    }
    Content() {
        RegisterEnumNames(typeid(Mode), {{"Idle", 0}, {"Chase", 1}, {"Flee", 5}});
        Write("build.json", R"({"scenes": ["Start", "Menu", "Empty"]})");
        Write("scenes/Start.json", R"({"objects": [
            {"name": "Keep", "components": [{"type": "Keeper"}]},
            {"name": "Local", "id": 1, "children": [{"name": "Kid", "id": 2, "active": false}],
             "components": [{"type": "Link", "id": 10, "fields": {"target": {"object": 2}, "peer": {"component": 10}}}]}
        ]})");
        Write("scenes/Menu.json",
              R"({"objects": [{"name": "MenuRoot", "tag": "Menu", "position": [1, 2, 3]}]})");
        Write("scenes/Empty.json", R"({})");
        Write("templates/Enemy.json", R"({
            "name": "ignored: a template is named after its file", "id": 1, "tag": "Enemy",
            "components": [{"type": "Link", "id": 5, "fields": {
                "speed": 2.5, "tint": "#FF000080", "target": {"object": 2}, "peer": {"component": 6},
                "stats": "Weapons/Rifle", "list": [{"object": 1}, {"object": 2}, null],
                "points": [{"at": [1, 0, 0], "label": "a"}], "spawn": {"template": "Bullet"}}}],
            "children": [{"name": "Head", "id": 2, "position": [0, 1.5, 0],
                          "components": [{"type": "Link", "id": 6, "enabled": false}]}]
        })");
        Write("templates/Bullet.json", R"({"components": [{"type": "Link"}]})");
        Write(
            "assets/Weapons/Rifle.json",
            R"({"type": "Stats", "fields": {"damage": 30, "rate": 0.1, "names": ["AK", "M4"], "mode": "Flee", "next": "Weapons/Pistol"}})");
        Write("assets/Weapons/Pistol.json",
              R"({"type": "Stats", "fields": {"damage": 12, "next": "Weapons/Rifle"}})");
    }
    ~Content() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    fs::path root = MakeRoot();
    Runtime rt{TestOptions(root)};
};

TEST_F(Content, TemplatesLoadEveryFieldKind) {
    GameObject* t = Assets::LoadTemplate("Enemy");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsTemplate());
    EXPECT_EQ(t->Name(), "Enemy");
    auto* link = t->GetComponent<Link>();
    EXPECT_EQ(link->awakeCount, 0);  // templates never run
    EXPECT_FLOAT_EQ(link->speed, 2.5f);
    EXPECT_EQ(Color32(link->tint), Color32(255, 0, 0, 128));
    EXPECT_EQ(link->target.get(), t->GetTransform()->Find("Head")->GetGameObject());
    EXPECT_EQ(link->peer.get(), t->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Link>());
    EXPECT_FALSE(link->peer->Enabled());
    ASSERT_EQ(link->list.size(), 3u);
    EXPECT_EQ(link->list[0].get(), t);
    EXPECT_EQ(link->list[2].get(), nullptr);
    ASSERT_EQ(link->points.size(), 1u);
    EXPECT_EQ(link->points[0].at, Vector3(1, 0, 0));
    ASSERT_TRUE(link->stats);
    EXPECT_EQ(link->stats->damage, 30);
    EXPECT_EQ(link->stats->mode, Mode::Flee);
    EXPECT_EQ(link->stats->names, (std::vector<std::string>{"AK", "M4"}));
    // assets that refer to each other resolve to the shared objects
    EXPECT_EQ(link->stats->next->next.get(), link->stats.get());
    EXPECT_TRUE(link->spawn && link->spawn->IsTemplate());
    EXPECT_EQ(GameObject::Find("Enemy"), nullptr);
    EXPECT_TRUE(FindObjectsOfType<Link>(true).empty());
}

TEST_F(Content, InstantiateDeepCopiesAndRemapsReferencesIntoTheCopy) {
    GameObject* t = Assets::LoadTemplate("Enemy");
    GameObject* a = Instantiate(t, Vector3(5, 0, 0), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Enemy(Clone)");
    EXPECT_EQ(a->Tag(), "Enemy");
    EXPECT_FALSE(a->IsTemplate());
    auto* la = a->GetComponent<Link>();
    EXPECT_EQ(la->awakeCount, 1);  // the creation step ran inside Instantiate
    EXPECT_EQ(la->seenInAwake, "Head");
    GameObject* head = a->GetTransform()->Find("Head")->GetGameObject();
    EXPECT_EQ(la->target.get(), head);  // inside the copy: remapped
    EXPECT_EQ(la->peer.get(), head->GetComponent<Link>());
    EXPECT_EQ(la->list[0].get(), a);
    EXPECT_EQ(la->spawn.get(), t->GetComponent<Link>()->spawn.get());  // outside: kept
    EXPECT_EQ(la->stats.get(), t->GetComponent<Link>()->stats.get());  // assets are shared
    EXPECT_EQ(head->GetTransform()->Position(), Vector3(5, 1.5f, 0));
    EXPECT_FALSE(head->GetComponent<Link>()->Enabled());
    EXPECT_EQ(head->GetComponent<Link>()->awakeCount, 1);  // disabled, still created

    // A clone of a live object; references to objects outside it keep pointing there.
    GameObject* outside = GameObject::Create("Outside");
    la->target = outside;
    la->speed = 9;
    GameObject* b = Instantiate(a);
    EXPECT_EQ(b->Name(), "Enemy(Clone)(Clone)");
    EXPECT_EQ(b->GetComponent<Link>()->target.get(), outside);
    EXPECT_FLOAT_EQ(b->GetComponent<Link>()->speed, 9);
    EXPECT_EQ(b->GetComponent<Link>()->peer.get(),
              b->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Link>());

    // The component overload gives the clone's counterpart; a parent keeps the clone under it.
    Link* headCopy =
        Instantiate(head->GetComponent<Link>(), Vector3(0, 0, 0), Quaternion::Identity(), a->GetTransform());
    EXPECT_EQ(headCopy->GetGameObject()->Name(), "Head(Clone)");
    EXPECT_EQ(headCopy->GetTransform()->Parent(), a->GetTransform());
}

TEST_F(Content, InstantiateOfAnInactiveOriginalStaysOffUntilSwitchedOn) {
    GameObject* src = GameObject::Create("Src");
    src->AddComponent<Link>();
    src->SetActive(false);
    GameObject* copy = Instantiate(src);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Link>()->awakeCount, 0);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Link>()->awakeCount, 1);
}

TEST_F(Content, SceneLoadsKeepOnlySurvivors) {
    std::vector<std::pair<std::string, int>> loaded;
    SceneManager::AddSceneLoaded(
        [&](Scene s, LoadSceneMode) { loaded.emplace_back(s.Name(), s.BuildIndex()); });
    ASSERT_TRUE(SceneManager::LoadScene(0));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Start");
    GameObject* local = GameObject::Find("Local");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetComponent<Link>()->target.get(), local->GetTransform()->Find("Kid")->GetGameObject());
    EXPECT_FALSE(local->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 1);  // "Keep" moved to the survivors
    Ref<GameObject> keep(GameObject::Find("Keep")), gone(local);
    GameObject* made = GameObject::Create("MadeAtRunTime");
    Ref<GameObject> madeRef(made);

    // A load asked for inside a frame happens at its end.
    struct Loader : Behaviour {
        void Update() override {
            if (!asked) SceneManager::LoadScene("Menu"), asked = true;
        }
        bool asked = false;
    };
    made->AddComponent<Loader>();
    rt.Step(0.02);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(madeRef);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
    ASSERT_EQ(SceneManager::GetActiveScene().RootCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects()[0]->GetTransform()->Position(),
              Vector3(1, 2, 3));
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{"Start", 0}, {"Menu", 1}}));

    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_EQ(log.Count("not in the build list"), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
}

TEST_F(Content, AsyncLoadReportsProgressAndFinishesOnce) {
    SceneManager::LoadScene(0);
    auto op = SceneManager::LoadSceneAsync("Empty");
    ASSERT_NE(op, nullptr);
    int completed = 0;
    op->OnCompleted([&] { ++completed; });
    std::vector<float> progress{op->Progress()};
    int frames = 0;
    while (!op->IsDone() && frames < 10) {
        rt.Step(0.02);
        progress.push_back(op->Progress());
        ++frames;
    }
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_GT(frames, 1);  // spread over frames
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Empty");
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

TEST_F(Content, MissingAssetsAreRetriedOnEveryAccess) {
    LogCapture log;
    EXPECT_EQ(Assets::Load<Stats>("Weapons/Sniper"), nullptr);
    Write("assets/Weapons/Sniper.json", R"({"type": "Stats", "fields": {"damage": 90}})");
    Stats* s = Assets::Load<Stats>("Weapons/Sniper");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->damage, 90);
    EXPECT_EQ(Assets::Load<Stats>("Weapons/Sniper"), s);  // shared once loaded
    EXPECT_EQ(Assets::LoadTemplate("Later"), nullptr);
    Write("templates/Later.json", R"({})");
    EXPECT_NE(Assets::LoadTemplate("Later"), nullptr);
    EXPECT_EQ(Assets::Load<Stats>("../escape"), nullptr);
    EXPECT_TRUE(log.Contains("not a plain relative name"));
}

TEST_F(Content, LoadersOfOtherLayersServeTheirTypes) {
    struct Clip : Asset {
        std::string bytes;
    };
    int calls = 0;
    Assets::RegisterLoader<Clip>(
        [&](const std::string& name, const fs::path& contentRoot) -> std::unique_ptr<Asset> {
            ++calls;
            std::ifstream in(contentRoot / "assets" / (name + ".clip"));
            if (!in) return nullptr;
            auto c = std::make_unique<Clip>();
            std::getline(in, c->bytes);
            return c;
        });
    EXPECT_EQ(Assets::Load<Clip>("Sounds/Shot"), nullptr);
    Write("assets/Sounds/Shot.clip", "bang");
    Clip* c = Assets::Load<Clip>("Sounds/Shot");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bytes, "bang");
    EXPECT_EQ(c->Name(), "Shot");
    EXPECT_EQ(Assets::Load<Clip>("Sounds/Shot"), c);
    EXPECT_EQ(calls, 2);  // the miss and the load; the cache serves the rest
    EXPECT_EQ(Assets::NameOf(c), "Sounds/Shot");
}

TEST_F(Content, BadFieldsAreReportedAndTheRestLoads) {
    Write("templates/Broken.json", R"({"components": [
        {"type": "Link", "fields": {"speed": "fast", "nope": 1, "tint": [0, 1, 0], "target": {"object": 99}}},
        {"type": "NoSuchType"}]})");
    LogCapture log;
    GameObject* t = Assets::LoadTemplate("Broken");
    ASSERT_NE(t, nullptr);
    auto* link = t->GetComponent<Link>();
    EXPECT_FLOAT_EQ(link->speed, 0);
    EXPECT_EQ(link->tint, Color(0, 1, 0, 1));
    EXPECT_TRUE(log.Contains("Link.speed: expected a number"));
    EXPECT_TRUE(log.Contains("Link.nope: unknown field"));
    EXPECT_TRUE(log.Contains("no object with id 99"));
    EXPECT_TRUE(log.Contains("unknown component type 'NoSuchType'"));
}

TEST_F(Content, DumpWritesTheLoadableFormat) {
    GameObject* copy = Assets::InstantiateTemplate("Enemy");
    Json dump = DumpObject(copy);
    EXPECT_EQ(dump["name"], "Enemy(Clone)");
    const Json& fields = dump["components"][0]["fields"];
    EXPECT_EQ(fields["stats"], "Weapons/Rifle");
    EXPECT_EQ(fields["spawn"], Json({{"template", "Bullet"}}));
    // Loading the dump back gives the same structure and references.
    GameObject* again = LoadObject(dump, nullptr, "dump");
    ASSERT_NE(again, nullptr);
    auto* l = again->GetComponent<Link>();
    EXPECT_EQ(l->target.get(), again->GetTransform()->GetChild(0)->GetGameObject());
    EXPECT_EQ(DumpObject(again)["components"], dump["components"]);
}

TEST_F(Content, ComponentsByTypeName) {
    GameObject* go = GameObject::Create("X");
    EXPECT_NE(dynamic_cast<Link*>(go->AddComponent("Link")), nullptr);
    LogCapture log;
    EXPECT_EQ(go->AddComponent("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("unknown component type"));
    EXPECT_EQ(TypeNameOf<Link>(), "Link");
    ASSERT_NE(FindType("Stats"), nullptr);
    EXPECT_EQ(FindType("Stats")->category, TypeCategory::Asset);
}

}  // namespace

namespace {
struct Hopper;
struct HopSeen {
    bool ran = false;
    bool aliveAfter = true;
    bool resumed = false;
    std::string nameAfter, sceneAfter;
    Ref<Hopper> self;
    Ref<GameObject> clone;
};

// Loads "Menu" from the callback named in `when`, then keeps using itself.
struct Hopper : Behaviour {
    static inline HopSeen seen;
    std::string when;
    std::string label = "hopper";
    void Hop() {
        if (seen.ran) return;
        seen.ran = true;
        seen.self = this;
        GameObject* made = nullptr;
        if (when == "spawn")  // the clone's creation step does the load, inside this one's
            made = Instantiate(Assets::LoadTemplate("Jumper"));
        else
            SceneManager::LoadScene("Menu");
        // Everything here runs after this object was unloaded.
        seen.clone = made;
        seen.aliveAfter = IsAlive();
        seen.nameAfter = label + "@" + GetGameObject()->Name() + "/" + GetTransform()->Root()->Name();
        seen.sceneAfter = SceneManager::GetActiveScene().Name();
        label += "!";
    }
    Routine HopThenWait() {
        Hop();
        co_await WaitForSeconds(0.01f);
        seen.resumed = true;
    }
    void Awake() override {
        if (when == "awake" || when == "spawn") Hop();
        if (when == "routine") StartCoroutine(HopThenWait());
        if (when == "message") AddMethod("Hop", [this](const std::any&) { Hop(); });
    }
    void OnEnable() override {
        if (when == "enable") Hop();
    }
    static void Describe(TypeBuilder& t) { t.Field("when", &Hopper::when); }
};
ENGINE_COMPONENT(Hopper)

// Loads a scene from its creation step (made by a Hopper's Instantiate), then keeps using itself.
struct Jumper : Behaviour {
    std::string after;
    void Awake() override {
        SceneManager::LoadScene("Menu");
        after = GetGameObject()->Name() + GetTransform()->Name();
    }
};
ENGINE_COMPONENT(Jumper)
}  // namespace

// A load outside a frame from inside a callback unloads the caller at once (handles read null), but
// its memory stays valid until the end of the next frame, so the caller may go on using itself.
TEST_F(Content, LoadsOutsideAFrameFromCallbacksKeepTheCallerValid) {
    struct Case {
        const char* when;
        bool parented;  // the loader sits under a parent that has a later child
        std::vector<std::string> announced;
    };
    const Case cases[] = {
        {"awake", false, {"Menu"}},         {"awake", true, {"Menu"}},  {"enable", false, {"Menu"}},
        {"enable", true, {"Menu"}},         {"spawn", false, {"Menu"}}, {"routine", false, {"Menu"}},
        {"message", true, {"Hop", "Menu"}},  // sent once the outer load has finished
    };
    Write("templates/Jumper.json", R"({"components": [{"type": "Jumper"}]})");
    Write("build.json", R"({"scenes": ["Start", "Menu", "Empty", "Hop"]})");
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](Scene s, LoadSceneMode) { loaded.push_back(s.Name()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + (c.parented ? " under a parent" : ""));
        Hopper::seen = HopSeen{};
        loaded.clear();
        std::string hop =
            R"({"name": "Hop", "components": [{"type": "Hopper", "fields": {"when": "WHEN"}}]})";
        hop.replace(hop.find("WHEN"), 4, c.when);
        if (c.parented) hop = R"({"name": "Parent", "children": [)" + hop + R"(, {"name": "Sibling"}]})";
        Write("scenes/Hop.json", R"({"objects": [{"name": "Before", "children": [{"name": "BeforeKid"}]}, )" +
                                     hop + R"(, {"name": "After"}]})");
        ASSERT_TRUE(SceneManager::LoadScene("Hop"));
        if (std::string(c.when) == "message") {
            GameObject* target = GameObject::Find("Hop");
            ASSERT_NE(target, nullptr);
            target->SendMessage("Hop");
        }
        EXPECT_TRUE(Hopper::seen.ran);
        EXPECT_FALSE(Hopper::seen.aliveAfter);
        EXPECT_EQ(Hopper::seen.nameAfter, c.parented ? "hopper@Hop/Parent" : "hopper@Hop/Hop");
        EXPECT_EQ(Hopper::seen.sceneAfter, "Menu");
        EXPECT_FALSE(Hopper::seen.self);
        EXPECT_FALSE(Hopper::seen.clone);
        // The inner load wins; the outer scene, unloaded before it finished, isn't announced.
        EXPECT_EQ(loaded, c.announced);
        EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
        for (const char* name : {"Hop", "Before", "BeforeKid", "Parent", "Sibling", "After"})
            EXPECT_EQ(GameObject::Find(name), nullptr) << name;
        EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
        rt.Step(0.02);                       // frees what the load destroyed
        EXPECT_FALSE(Hopper::seen.resumed);  // the routine died with its object
        EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
        EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 1);
    }
}

// A system hook that loads another scene when one has loaded: later listeners hear only the new one.
TEST_F(Content, ALoadFromASceneLoadedHookSupersedesTheAnnouncement) {
    struct Redirect : EngineSystem {
        void OnSceneLoaded(Runtime&, Scene s) override {
            if (s.Name() == "Empty") SceneManager::LoadScene("Menu");
        }
    };
    rt.AdoptSystem(std::make_unique<Redirect>());
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](Scene s, LoadSceneMode) { loaded.push_back(s.Name()); });
    ASSERT_TRUE(SceneManager::LoadScene("Empty"));
    EXPECT_EQ(loaded, std::vector<std::string>{"Menu"});
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}

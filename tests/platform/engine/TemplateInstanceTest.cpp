// Templates placed into scenes and templates, with overrides by child path and component type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Test component with one scalar, one object reference and one component reference, so JSON can
// exercise each kind. seenInAwake is left out of Describe, so it is not offered as a field and
// only Awake writes it.
struct Piece : Behaviour {
    int value = 0;
    Ref<GameObject> target;
    Ref<Piece> peer;
    std::string seenInAwake;
    void Awake() override {
        // Freezes the field values as they stood when Awake ran. "7:Spawn" means value 7 and a
        // resolved target, "0:-" means defaults with no target, and an empty string means Awake
        // has not run at all.
        seenInAwake = std::to_string(value) + ":" + (target ? target->Name() : "-");
    }
    static void Describe(TypeBuilder& t) {
        t.Field("value", &Piece::value);
        t.Field("target", &Piece::target);
        t.Field("peer", &Piece::peer);
    }
};
ENGINE_COMPONENT(Piece)

class TemplateInstance : public ::testing::Test {
  protected:
    static fs::path MakeRoot() {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array rather than a pointer to a literal.
        char tmpl[] = "/tmp/engine-instance-XXXXXX";
        return mkdtemp(tmpl);
    }
    // The members are initialised before this body, so rt already exists when these files are
    // written. Nothing written here can be needed by the Runtime's constructor.
    TemplateInstance() {
        Write("build.json", R"({"scenes": ["Map"]})");
        // Hud: the root's piece points at Panel and at Score's first piece; Score has two pieces.
        Write("templates/Hud.json", R"({"components": [{"type": "Piece", "fields": {
                "value": 1, "target": {"object": 2}, "peer": {"component": 30}}}],
            "children": [{"name": "Panel", "id": 2, "children": [{"name": "Score", "components": [
                {"type": "Piece", "id": 30, "fields": {"value": 3}},
                {"type": "Piece", "fields": {"value": 4}}]}]}]})");
    }
    // The body runs before the members are destroyed, so the folder goes away while rt is still
    // alive. The error_code form reports a failed removal through ec instead of throwing out of a
    // destructor.
    ~TemplateInstance() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        // An ofstream does not create missing folders, so "templates" and "scenes" have to exist
        // before the file is opened.
        fs::create_directories((root / rel).parent_path());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller loads it. Opening also truncates, so writing the same path
        // again replaces the old text.
        std::ofstream(root / rel) << text;
    }
    // Takes the JSON array of scene objects and wraps it in a scene file. A failed ASSERT returns
    // from this helper only; the calling test continues.
    void LoadMap(const std::string& objects) {
        Write("scenes/Map.json", "{\"objects\": " + objects + "}");
        ASSERT_TRUE(SceneManager::LoadScene("Map"));
    }
    // Finds the index-th Piece on the object at a path below root. Other component types don't
    // count towards the index, and a missing path or too large an index gives nullptr. On
    // "Panel/Score" index 0 is the piece with value 3 and index 1 the one with value 4.
    static Piece* PieceAt(GameObject* root, const std::string& path, int index = 0) {
        Transform* t = root->GetTransform()->Find(path);
        if (!t) return nullptr;
        auto all = t->GetGameObject()->GetComponents<Piece>();
        return index < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(index)] : nullptr;
    }
    // Must stay declared before rt, because members are initialised in declaration order and rt's
    // options are built from this path.
    fs::path root = MakeRoot();
    Runtime rt{TestOptions(root)};
};

TEST_F(TemplateInstance, ScenePlacesCopiesWithOverridesAndReferencesInBothDirections) {
    // Starts capturing before the load, so that anything reported while the scene is read shows up
    // in the count below.
    LogCapture log;
    // The first Hud gives no name and is found under the template's own name. Its overrides pick a
    // component by type, with index 0 when none is given, while the one without a type changes the
    // Panel object itself. Ids 20 and 21 exist only so that User can point at parts inside the
    // instance.
    LoadMap(R"([
        {"name": "Spawn", "id": 1},
        {"template": "Hud", "id": 3, "position": [1, 0, 0], "overrides": [
            {"path": "Panel/Score", "type": "Piece", "fields": {"value": 7, "target": {"object": 1}}},
            {"path": "Panel/Score", "type": "Piece", "index": 1, "enabled": false, "id": 20},
            {"path": "Panel", "id": 21, "position": [0, 2, 0]}]},
        {"template": "Hud", "name": "Hud2", "overrides": [{"path": "Panel", "active": false}]},
        {"name": "User", "components": [{"type": "Piece", "fields": {
            "peer": {"component": 20}, "target": {"object": 21}}}]}
    ])");
    EXPECT_EQ(log.Entries().size(), 0u);
    GameObject* a = GameObject::Find("Hud");
    GameObject* b = GameObject::Find("Hud2");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->IsTemplate());
    EXPECT_EQ(a->GetTransform()->Position(), Vector3(1, 0, 0));
    // World position: the instance root's (1, 0, 0) plus Panel's overridden local (0, 2, 0).
    EXPECT_EQ(a->GetTransform()->Find("Panel")->Position(), Vector3(1, 2, 0));

    // References inside each copy point into that copy.
    for (GameObject* hud : {a, b}) {
        // Both copies come from the same template ids 2 and 30, so this would catch a reference
        // resolved to the other copy or to the template's own objects.
        Piece* top = hud->GetComponent<Piece>();
        EXPECT_EQ(top->target.get(), hud->GetTransform()->Find("Panel")->GetGameObject());
        EXPECT_EQ(top->peer.get(), PieceAt(hud, "Panel/Score"));
    }
    // Overrides reach only their instance; the fields were loaded before any creation step.
    Piece* score = PieceAt(a, "Panel/Score");
    EXPECT_EQ(score->value, 7);
    EXPECT_EQ(score->seenInAwake, "7:Spawn");
    EXPECT_FALSE(PieceAt(a, "Panel/Score", 1)->Enabled());
    EXPECT_EQ(PieceAt(b, "Panel/Score")->value, 3);
    EXPECT_TRUE(PieceAt(b, "Panel/Score", 1)->Enabled());
    EXPECT_TRUE(a->GetTransform()->Find("Panel")->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(b->GetTransform()->Find("Panel")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(PieceAt(b, "Panel/Score")->seenInAwake, "");  // switched off: no creation step yet

    // Scene objects refer into an instance through ids given by overrides.
    Piece* user = GameObject::Find("User")->GetComponent<Piece>();
    // Id 20 was given to the piece at index 1, so the reference must reach Score's second piece
    // and not its first.
    EXPECT_EQ(user->peer.get(), PieceAt(a, "Panel/Score", 1));
    EXPECT_EQ(user->target.get(), a->GetTransform()->Find("Panel")->GetGameObject());

    // The template itself is untouched.
    GameObject* t = Assets::LoadTemplate("Hud");
    EXPECT_EQ(PieceAt(t, "Panel/Score")->value, 3);
    EXPECT_TRUE(PieceAt(t, "Panel/Score", 1)->Enabled());
}

TEST_F(TemplateInstance, TemplatesPlaceTemplatesAndTheRootKeepsTheTemplatesActiveFlag) {
    Write("templates/Off.json", R"({"active": false, "components": [{"type": "Piece"}]})");
    // The empty path addresses the root of the placed Hud. Its piece has value 1 in the template,
    // and the override names only value, so target must still lead to Panel: Awake sees "5:Panel".
    Write("templates/Room.json", R"({"children": [
        {"template": "Hud", "overrides": [{"path": "", "type": "Piece", "fields": {"value": 5}}]}]})");
    // The second object takes "active": false from the template, while the third sets the flag
    // itself and wins over it.
    LoadMap(R"([{"template": "Room"}, {"template": "Off"}, {"template": "Off", "name": "On", "active": true}])");
    GameObject* room = GameObject::Find("Room");
    ASSERT_NE(room, nullptr);
    Piece* hudPiece = PieceAt(room, "Hud");
    ASSERT_NE(hudPiece, nullptr);
    EXPECT_EQ(hudPiece->value, 5);
    EXPECT_EQ(hudPiece->seenInAwake, "5:Panel");
    EXPECT_EQ(hudPiece->target.get(), room->GetTransform()->Find("Hud/Panel")->GetGameObject());
    auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
    // Stops the test before roots[1] and roots[2] are indexed if an object is missing. The checks
    // rely on the roots being in the order of the scene file.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_FALSE(roots[1]->ActiveSelf());
    EXPECT_TRUE(roots[2]->ActiveSelf());
    // "0:-" rather than an empty string proves that Awake ran on the copy switched on by the
    // scene, with the default value and no target.
    EXPECT_EQ(roots[2]->GetComponent<Piece>()->seenInAwake, "0:-");
}

TEST_F(TemplateInstance, BadOverridesAreReportedWithTheFileAndTheRestLoads) {
    // Placing this template would need itself as a child without end, so the load has to detect
    // the cycle.
    Write("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
    // Pairs one faulty override with a piece of the message it must cause; the text is searched
    // for inside the log entry, not compared whole.
    struct Case {
        const char* override;
        const char* message;
    } cases[] = {
        {R"({"path": "Panel/Nope", "type": "Piece", "fields": {"value": 9}})", "has no object at 'Panel/Nope'"},
        {R"({"path": "Panel", "type": "Piece", "fields": {"value": 9}})", "no Piece on that object"},
        {R"({"path": "Panel/Score", "type": "Piece", "index": 2})", "no Piece number 2"},
        {R"({"path": "Panel/Score", "type": "Nothing"})", "unknown component type 'Nothing'"},
        {R"({"path": "Panel/Score", "type": "Piece", "fields": {"valu": 9}})", "Score: Piece.valu: unknown field"},
        {R"({"path": "Panel/Score", "type": "Piece", "fields": {"value": "x"}})",
         "Score: Piece.value: expected an integer"},
        {R"({"path": "Panel", "fields": {"value": 9}})", "unknown override key 'fields'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override);
        LogCapture log;
        // The faulty override comes first and a valid one follows, so value 8 on Score shows that
        // loading went on past the error.
        LoadMap(std::string(R"([{"template": "Hud", "overrides": [)") + c.override +
                R"(, {"path": "Panel/Score", "type": "Piece", "fields": {"value": 8}}]}])");
        // Exactly one entry means the fault is reported once and the valid override adds nothing.
        // It also guards the index into the entries below.
        ASSERT_EQ(log.Entries().size(), 1u);
        const std::string m = log.Entries()[0].message;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the scene file's name.
        EXPECT_EQ(m.rfind("scenes/Map.json: ", 0), 0u) << m;
        EXPECT_NE(m.find(c.message), std::string::npos) << m;
        GameObject* hud = GameObject::Find("Hud");
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(PieceAt(hud, "Panel/Score")->value, 8);  // the good override still applies
    }
    LogCapture log;
    // "After" stands behind both templates that can't be placed, so finding it shows that neither
    // failure ended the scene load. The cycle is reported against the template's own file rather
    // than the scene.
    LoadMap(R"([{"template": "Missing"}, {"template": "Loop"}, {"name": "After"}])");
    EXPECT_TRUE(log.Contains("scenes/Map.json: Missing (template 'Missing'): the template can't be loaded"));
    EXPECT_TRUE(log.Contains("templates/Loop.json: the template places itself"));
    EXPECT_NE(GameObject::Find("After"), nullptr);
}

}  // namespace

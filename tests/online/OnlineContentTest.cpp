// The shipped start-up scene and the online screens the menu places: every reference of their components
// resolves, every button names a handler its target has, password inputs are masked, and every localised
// label's key is in all three tables, and every widget lies inside a UI root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "menu/MenuTypes.h"
#include "online/HostMenuUIManager.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Widget.h"

namespace {

namespace fs = std::filesystem;

// The components this subsystem ships in its screens.
const std::set<std::string> kOnlineTypes = {
    "SplashScene",    "LoginManager",       "LoginUIManager",        "VersionControl",
    "FirebaseManager", "WebServerCommunication", "FriendsMenuUIManager", "FriendBehaviour",
    "FriendRequestBehaviour", "SearchRoomManager", "FBscript", "HostMenuManager",
    "HostMenuUIManager", "LobbyPlayerBehaviour", "InvitePlayerToRoomBehaviour"};

// The fixture runs an engine over the shipped content folder with its data in a temporary folder.
// Tests hand root objects to Faults, which returns one line per problem, so an empty result is a
// pass and a failure prints the whole list instead of stopping at the first problem.
class OnlineContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        ASSERT_TRUE(RegisterOnlineTypes());
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests within one process reuse the same path, which is why TearDown deletes it.
        dir = fs::temp_directory_path() / ("drovask_online_content_" + std::to_string(::getpid()));
        engine::RuntimeOptions o;
        o.contentRoot = fs::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
    }
    void TearDown() override {
        // The credential store is held statically by SaveManager and would outlive this test, so
        // it is detached before the folder holding its files is removed.
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        // Faults switches the shared localisation from language to language and leaves it on the
        // last one tried, so it is reset before the next test.
        ui::Localization::Default().Reset();
        fs::remove_all(dir);
    }

    // Every fault found in the trees under `roots`, one line each.
    static std::vector<std::string> Faults(const std::vector<engine::GameObject*>& roots) {
        std::vector<std::string> faults;
        // Builds the text that locates a fault by walking up the parents and putting each name in
        // front. A button on Kick under Row under Menu gives "/Menu/Row/Kick UIButton".
        auto where = [](const engine::Component* c) {
            std::string path;
            for (const engine::Transform* t = c->GetTransform(); t; t = t->Parent())
                path = "/" + t->GetGameObject()->Name() + path;
            return path + " " + c->Type().name;
        };
        for (engine::GameObject* root : roots) {
            for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true)) {
                const engine::TypeInfo& type = c->Type();
                // The null check covers just the types listed in kOnlineTypes. The checks after it
                // apply to whatever component is found, whichever subsystem it belongs to.
                if (kOnlineTypes.count(type.name)) {
                    engine::DumpContext ctx;
                    for (const engine::FieldInfo& f : type.fields) {
                        const bool ref = f.kind == engine::FieldKind::ObjectRef ||
                                         f.kind == engine::FieldKind::ComponentRef ||
                                         f.kind == engine::FieldKind::AssetRef;
                        if (!ref && f.kind != engine::FieldKind::List) continue;
                        // The field is read through its own dump function, where an unset
                        // reference comes out as JSON null. One test thus serves object, component
                        // and asset references alike.
                        const engine::Json v = f.dump(c, ctx);
                        if (ref && v.is_null()) faults.push_back(where(c) + "." + f.name + " is null");
                        // List entries are judged one at a time: two nulls in a list give two
                        // faults, and an empty list gives none.
                        if (f.kind == engine::FieldKind::List && v.is_array())
                            for (const auto& e : v)
                                if (e.is_null()) faults.push_back(where(c) + "." + f.name + " holds a null");
                    }
                }
                // A widget outside every UI root is drawn at the screen's lower left corner, unscaled.
                if (dynamic_cast<ui::UIWidget*>(c) && !ui::UIRoot::Of(c->GetTransform()))
                    faults.push_back(where(c) + " is drawn without a UI root");
                if (auto* button = dynamic_cast<ui::UIButton*>(c)) {
                    for (const ui::EventDelegate& d : button->onClick) {
                        // A delegate whose target is unset leaves found at false, so it is
                        // reported in the same way as a method name that the target lacks.
                        engine::GameObject* target = d.target.get();
                        // The delegate names an object, not a component, so it is enough that one
                        // component on the target has the method.
                        bool found = false;
                        if (target)
                            for (engine::Component* tc : target->GetComponents<engine::Component>())
                                found = found || tc->Type().FindMethod(d.method) != nullptr;
                        if (!found) faults.push_back(where(c) + " names the unknown handler " + d.method);
                    }
                }
                if (auto* input = dynamic_cast<ui::UIInput*>(c)) {
                    // A password field is recognised by its object's name, and the match is
                    // case-sensitive. An input whose object name lacks "Password" is not tested
                    // for masking.
                    const std::string& name = input->GetGameObject()->Name();
                    if (name.find("Password") != std::string::npos &&
                        input->inputType != ui::UIInput::InputType::Password)
                        faults.push_back(where(c) + " shows the password it takes");
                }
                if (auto* localise = dynamic_cast<ui::UILocalize*>(c)) {
                    if (!localise->GetGameObject()->GetComponent<ui::UILabel>())
                        faults.push_back(where(c) + " has no label");
                    // Each language adds its own fault, so a key absent from all the tables counts
                    // three times.
                    for (const char* language : {"English", "Turkish", "Russian"}) {
                        ui::Localization& l = ui::Localization::Default();
                        // A language that cannot be selected counts as a missing key. Otherwise
                        // Has would answer for the table selected before it.
                        if (!l.SetLanguage(language) || !l.Has(localise->key))
                            faults.push_back(where(c) + " key " + localise->key + " is missing in " + language);
                    }
                }
            }
        }
        return faults;
    }
    // Compares the exact registered type name, so a component of a derived type is not counted
    // under its base.
    static size_t Count(const std::vector<engine::GameObject*>& roots, const std::string& type) {
        size_t n = 0;
        for (engine::GameObject* root : roots)
            for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true))
                n += c->Type().name == type;
        return n;
    }

    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(OnlineContent, StartUpSceneResolvesEveryReferenceAndHandler) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Splash"));
    // The scene's roots and those it sent on to survive scene loads.
    std::vector<engine::GameObject*> roots;
    // Only parentless objects are collected, because Faults and Count descend by themselves.
    // Passing children as well would visit them twice.
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>(true))
        if (!t->Parent()) roots.push_back(t->GetGameObject());
    // The count must be exactly one, so a duplicated manager fails here just as a missing one
    // does.
    for (const char* t : {"SplashScene", "LoginManager", "LoginUIManager", "VersionControl", "FirebaseManager",
                          "WebServerCommunication"})
        EXPECT_EQ(Count(roots, t), 1u) << t;
    // This is a lower bound, so labels can be added without touching the test, while the number of
    // inputs on the next line is exact.
    EXPECT_GE(Count(roots, "UILocalize"), 10u);
    EXPECT_EQ(Count(roots, "UIInput"), 5u);
    const auto faults = Faults(roots);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(OnlineContent, MenuScreensResolveEveryReferenceAndHandler) {
    engine::SceneManager::CreateScene("Screens");
    // The number is the least count of localised labels. For SearchRoomManager it is 0, which an
    // unsigned count always meets, so that screen is judged by Faults and by being created at all.
    for (auto [name, localised] : {std::pair{"FriendsPanel", 8u}, {"SearchRoomManager", 0u}, {"FBscript", 8u},
                                   {"HostMenu", 10u}}) {
        SCOPED_TRACE(name);
        engine::GameObject* screen = engine::Assets::InstantiateTemplate(name);
        ASSERT_TRUE(screen);
        EXPECT_GE(Count({screen}, "UILocalize"), localised);
        const auto faults = Faults({screen});
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
}

// The checks themselves: a broken screen is reported.
TEST_F(OnlineContent, BrokenReferencesHandlersAndKeysAreFound) {
    engine::SceneManager::CreateScene("Screens");
    engine::GameObject* screen = engine::Assets::InstantiateTemplate("HostMenu");
    ASSERT_TRUE(screen);
    auto* panel = screen->GetComponentInChildren<HostMenuUIManager>(true);
    ASSERT_TRUE(panel);
    // HostMenuUIManager is among the kOnlineTypes, so the null is seen. Together the edits below
    // must give 1 null, 1 unmasked input, 1 handler, 3 for the key and 1 stray widget, 7 in all,
    // which also requires the untouched rest of the screen to add nothing.
    panel->countdownText = nullptr;
    panel->passwordInput->inputType = ui::UIInput::InputType::Standard;
    ui::UIButton* kick = panel->playerRowTemplate->GetTransform()->Find("KickButton")->GetGameObject()->GetComponent<ui::UIButton>();
    kick->onClick[0].method = "OnClickNothing";
    screen->GetComponentInChildren<ui::UILocalize>(true)->key = "online_no_such_key";
    // The stray has no parent and so is not under the screen. It has to be passed to Faults as a
    // root of its own.
    engine::GameObject* stray = engine::GameObject::Create("Stray");
    stray->AddComponent<ui::UISprite>();
    // The null, the unmasked input, the handler, the key in each of the three tables, the widget outside a root.
    EXPECT_EQ(Faults({screen, stray}).size(), 7u) << ::testing::PrintToString(Faults({screen, stray}));
}

}  // namespace

// The HUD's screens as a player meets them on the shipped Arena map in an offline team room: the live HUD once
// the forced spawn has put the player on the map, the end scoreboard when the round ends, the rewards after its
// skip button. On each, no shown control lies over another shown control or text, no text runs past its box or
// off the screen, and what belongs to another screen is not shown. Also: the menu's layout editor, saved as it
// opens, saves the places where the HUD first shows its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "foundation/Profile.h"
#include "foundation/SaveManager.h"
#include "hud/ButtonLayout.h"
#include "hud/ControlSettings.h"
#include "hud/HudControl.h"
#include "match/MatchTypes.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace {

using engine::PlayerPrefs;

class HudScreens : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::Input::Reset();
        engine::Screen::Reset();
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = std::filesystem::temp_directory_path() / ("drovask_hud_screens_" + std::to_string(::getpid()));
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        ui::UISystem::Install(*runtime);
        engine::Screen::SetResolution(1280, 720, false);
        PlayerPrefs::SetInt("Tutor", 1);
        PlayerPrefs::SetInt("FireOption", 1);  // manual fire: every action button shows
    }
    void TearDown() override {
        GameDataManager::Instance = nullptr;
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        client.reset();
        runtime->Shutdown();
        runtime.reset();
        engine::Input::Reset();
        engine::Screen::Reset();
        HudControl::Static = nullptr;
        HudControl::coinVerdi = false;
        HudControl::toplananXp = 0;
    }
    // The save manager and the build data that the start-up scene leaves behind.
    void KeepASaveManager() {
        engine::SceneManager::CreateScene("Start");
        auto* sm = engine::GameObject::Create("SaveManager");
        sm->SetActive(false);
        sm->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
        sm->SetActive(true);
        engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>()->gameDataBuild =
            engine::Assets::Load<GameDataBuild>("GameDataBuild");
    }
    // The shipped map in an offline team room, handed to its match controller as the menu does.
    void EnterArena() {
        client = std::make_unique<rt::Client>(rt::ClientSettings{});
        rt::NetObjects::Install(*runtime, *client);
        NetworkCallbacks::SetClient(client.get());
        client->SetOfflineMode(true);
        rt::RoomOptions ro;
        ro.customRoomProperties = {{"GameMode", "TDM"}, {"RoundDuration", 300.0f}, {"MapName", "Arena"}};
        client->CreateRoom("solo", ro);
        runtime->Step(0.02);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Arena"));
        runtime->Step(0.02);
        auto* go = ConnectMenu::HandOff();
        ASSERT_NE(go, nullptr);
        rc = go->GetComponent<RoomController>();
    }
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05); ++i) {
            if (done()) return true;
            runtime->Step(0.05);
        }
        return done();
    }
    HudControl* Hud() const { return HudControl::Static.get(); }
    engine::GameObject* Root() const { return Hud() ? Hud()->GetGameObject() : nullptr; }
    engine::GameObject* Named(engine::GameObject* root, const std::string& name) const {
        if (!root) return nullptr;
        for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
            if (t->GetGameObject()->Name() == name) return t->GetGameObject();
        return nullptr;
    }
    static bool Within(const engine::GameObject* go, const engine::GameObject* ancestor) {
        for (const engine::Transform* t = go->GetTransform(); t; t = t->Parent())
            if (t->GetGameObject() == ancestor) return true;
        return false;
    }
    static bool Pressable(const engine::GameObject* go) {
        return go->GetComponent<ui::UIButton>() || go->GetComponent<ui::UIToggle>() || go->GetComponent<ui::UIInput>() ||
               go->GetComponent<ui::UISlider>();
    }
    // Where a finger touches the named control: its collider's centre, when the control is shown and nothing
    // above it takes the touch there.
    std::optional<engine::Vector2> TouchPoint(engine::GameObject* root, const std::string& name) const {
        engine::GameObject* go = Named(root, name);
        why = name + " is not shown";
        if (!go || !go->ActiveInHierarchy()) return std::nullopt;
        auto* collider = go->GetComponent<ui::UICollider>();
        if (!collider || !collider->IsActiveAndEnabled()) return std::nullopt;
        const engine::Rect box = collider->LocalBox();
        const engine::Vector2 p = ui::UIRoot::Of(go->GetTransform())
                                      ->WorldToScreen(go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0}));
        if (engine::GameObject* hit = ui::UISystem::HitTest(p); hit != go) {
            why = name + " is covered by " + (hit ? hit->Name() : std::string("nothing"));
            return std::nullopt;
        }
        return p;
    }
    bool Press(engine::GameObject* root, const std::string& name) {
        auto p = TouchPoint(root, name);
        if (!p) return false;
        for (auto phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
            engine::Touch t;
            t.fingerId = 0;
            t.phase = phase;
            t.position = *p;
            engine::Input::SetTouches({t});
            runtime->Step(0.02);
            engine::Input::SetTouches({});
        }
        return true;
    }
    bool Shown(const std::string& name) const {
        engine::GameObject* go = Named(Root(), name);
        return go && go->ActiveInHierarchy();
    }

    struct Item {
        std::string name;
        const engine::GameObject* object;
        int depth;
        engine::Rect rect;
        std::string cutBy;  // a picture drawn above that hides part of it
    };
    // The HUD's shown controls and texts as drawn, leaving out those a picture of a screen above them hides.
    std::vector<Item> Visible() const {
        const std::vector<ui::DrawItem> drawn = ui::CollectDrawList();
        std::vector<Item> out;
        for (const ui::DrawItem& d : drawn) {
            const engine::GameObject* go = d.object.get();
            if (!go || !Within(go, Root()) || d.color.a <= 0.01f) continue;
            const bool text = d.kind == ui::DrawItem::Kind::Label;
            const bool control = go->GetComponent<ui::UICollider>() && Pressable(go) && !text;
            if (text && d.text.empty()) continue;
            if (!text && !control) continue;
            // Pictures drawn above it (not its own parents'): wholly covered it is not seen; partly, it is cut.
            bool covered = false;
            std::string cutBy;
            for (const ui::DrawItem& o : drawn) {
                const engine::Rect &r = o.screenRect, &q = d.screenRect;
                if (o.kind != ui::DrawItem::Kind::Sprite || o.depth <= d.depth || !o.object || o.color.a < 0.9f ||
                    o.sprite.empty() || Within(go, o.object.get()) || Within(o.object.get(), go))
                    continue;
                if (r.x <= q.x + 0.5f && r.y <= q.y + 0.5f && r.XMax() >= q.XMax() - 0.5f && r.YMax() >= q.YMax() - 0.5f)
                    covered = true;
                else if (r.x < q.XMax() - 0.5f && q.x < r.XMax() - 0.5f && r.y < q.YMax() - 0.5f && q.y < r.YMax() - 0.5f)
                    cutBy = o.object->Name();
            }
            if (!covered) out.push_back({go->Name(), go, d.depth, d.screenRect, cutBy});
        }
        return out;
    }
    // Controls over controls or texts (a control's own caption and badges excepted), texts over texts, texts
    // longer than their boxes or partly under a picture drawn above them, anything off the screen.
    std::vector<std::string> Faults() const {
        std::vector<std::string> out;
        const auto items = Visible();
        const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& a = items[i];
            if (a.rect.x < -0.5f || a.rect.y < -0.5f || a.rect.XMax() > w + 0.5f || a.rect.YMax() > h + 0.5f)
                out.push_back(a.name + " runs off the screen");
            if (!a.cutBy.empty()) out.push_back(a.name + " is partly hidden under " + a.cutBy);
            if (auto* l = a.object->GetComponent<ui::UILabel>(); l && l->PrintedSize().x > l->width + 1.0f)
                out.push_back(a.name + "'s text \"" + l->PlainText() + "\" runs past its box");
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const Item& b = items[j];
                if (Within(a.object, b.object) || Within(b.object, a.object)) continue;
                const engine::Rect &p = a.rect, &q = b.rect;
                if (p.x < q.XMax() - 0.5f && q.x < p.XMax() - 0.5f && p.y < q.YMax() - 0.5f && q.y < p.YMax() - 0.5f)
                    out.push_back(a.name + " lies over " + b.name);
            }
        }
        return out;
    }
    // The HUD's pictures and texts drawn over a point of the screen.
    std::vector<std::string> DrawnAt(engine::Vector2 p) const {
        std::vector<std::string> out;
        for (const ui::DrawItem& d : ui::CollectDrawList()) {
            if (!d.object || !Within(d.object.get(), Root()) || d.color.a <= 0.01f) continue;
            if (d.kind == ui::DrawItem::Kind::Label && d.text.empty()) continue;
            if (d.kind == ui::DrawItem::Kind::Sprite && d.sprite.empty()) continue;
            const engine::Rect& r = d.screenRect;
            if (p.x >= r.x && p.x <= r.XMax() && p.y >= r.y && p.y <= r.YMax()) out.push_back(d.object->Name());
        }
        return out;
    }

    mutable std::string why;  // why the last control could not be touched
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<rt::Client> client;
    RoomController* rc = nullptr;
};

// The live HUD's controls: none of them shows while the round end or its rewards are up.
const char* const kLiveControls[] = {"fireButton", "aimButton", "reloadButton", "jumpButton", "healthButton",
                                     "changeButtonGO", "settingsButton", "scoreboardButton", "teamChatButton"};

TEST_F(HudScreens, LiveRoundEndAndRewardsShowNoControlOverAnotherOrOverAText) {
    // A returning player who has played a game and not yet seen the rent hint, with the layout the editor saves
    // when it is left as it opens (the defaults; the health kit where the HUD has it).
    for (const layout::ButtonKey* k : {&layout::kFire, &layout::kAim, &layout::kReload, &layout::kJump})
        layout::Store(*k, layout::StoredOrDefault(*k));
    layout::Store(layout::kHealth, {40.0f / 360, -280.0f / 360, 0});
    PlayerPrefs::SetInt(layout::kSavedKey, 1);
    PlayerPrefs::SetInt("Ranked", 1);  // the round end shows the rank and its stars too
    KeepASaveManager();
    SM::Profile()->SetWin_Stat(1);
    EnterArena();
    ASSERT_NE(rc, nullptr);

    const engine::Vector2 centre{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
    // Live: the forced spawn has put the player on the map; the feed shows the longest lines of a match.
    ASSERT_TRUE(RunUntil([&] { return rc->playerObject && Hud() && Shown("fireButton"); }, 20));
    runtime->StepFrames(20, 0.05);
    rc->PostActivityRemote("", -1, "Player 59358 joined room", 0, 0, 0);
    rc->PostActivityRemote("Player 88978", 0, "Maximilian 12", 1, 2, 3);
    rc->PostActivityRemote("Player 75282", 58, "Player 50207", 2, 1, 0);
    runtime->StepFrames(10, 0.05);
    ASSERT_TRUE(Shown("KillFeed")) << "the feed rows";
    {
        SCOPED_TRACE("live");
        for (const std::string& f : Faults()) ADD_FAILURE() << f;
        EXPECT_FALSE(Shown("nextToNativeButton")) << "the spawn screen's next button, in play";
        for (const std::string& name : DrawnAt(centre)) ADD_FAILURE() << name << " is drawn over the crosshair";
    }

    // The round ends (team A won): the end scoreboard, its skip button two seconds later.
    client->SetRoomProperties({{"GameStatus", 1}});
    ASSERT_TRUE(RunUntil([&] { return TouchPoint(Root(), "skipButton").has_value(); }, 5));
    runtime->StepFrames(4, 0.05);
    {
        SCOPED_TRACE("round end");
        for (const std::string& f : Faults()) ADD_FAILURE() << f;
        for (const char* name : kLiveControls) EXPECT_FALSE(Shown(name)) << name << " over the end scoreboard";
        // Between the two teams' tables the map shows: the rank, its banner and its flying star are below them.
        for (const std::string& name : DrawnAt(centre)) ADD_FAILURE() << name << " is drawn between the tables";
    }

    // The rewards: the skip button leads there; its countdown runs and its next button comes.
    ASSERT_TRUE(Press(Root(), "skipButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("PanelTDMresualt") && !Hud()->toplamRewardText->Text().empty(); }, 2));
    runtime->StepFrames(20, 0.05);
    {
        SCOPED_TRACE("rewards");
        for (const std::string& f : Faults()) ADD_FAILURE() << f;
        for (const char* name : kLiveControls) EXPECT_FALSE(Shown(name)) << name << " around the rewards";
        // Each value of the reward table has a caption at the left of its row.
        const auto items = Visible();
        for (const ui::UILabel* value :
             {Hud()->kill_reward.get(), Hud()->headshot_reward.get(), Hud()->victory_reward.get(),
              Hud()->random_reward.get(), Hud()->manuelFire_reward.get(), Hud()->toplamRewardText.get()}) {
            ASSERT_NE(value, nullptr);
            const auto at = std::find_if(items.begin(), items.end(),
                                         [&](const Item& i) { return i.object == value->GetGameObject(); });
            ASSERT_NE(at, items.end()) << value->GetGameObject()->Name() << " is not shown";
            const bool captioned = std::any_of(items.begin(), items.end(), [&](const Item& i) {
                const auto* l = i.object->GetComponent<ui::UILabel>();
                return l && l->GetComponent<ui::UILocalize>() && i.rect.XMax() <= at->rect.x &&
                       std::abs(i.rect.Center().y - at->rect.Center().y) < 4;
            });
            EXPECT_TRUE(captioned) << value->GetGameObject()->Name() << " has no caption";
        }
    }
}

// The spawn screen's next button comes and goes with the spawn button; the health-kit count sits on the health
// button wherever the saved layout puts it.
TEST_F(HudScreens, SpawnScreensNextButtonAndTheKitCountGoWithTheirButtons) {
    layout::Store(layout::kHealth, {-1.2f, 0.5f, 0});
    PlayerPrefs::SetInt(layout::kSavedKey, 1);
    KeepASaveManager();
    EnterArena();
    ASSERT_TRUE(RunUntil([&] { return Hud() && Hud()->zorunluSpawnAktif; }, 20));
    EXPECT_TRUE(TouchPoint(Root(), "spawnButtonInGame").has_value());
    EXPECT_TRUE(TouchPoint(Root(), "nextToNativeButton").has_value()) << "shown and pressable on the spawn screen";
    ASSERT_TRUE(RunUntil([&] { return rc->playerObject && !Hud()->zorunluSpawnAktif; }, 5));
    runtime->StepFrames(4, 0.05);
    EXPECT_FALSE(Shown("nextToNativeButton"));
    EXPECT_FALSE(Shown("spawnButtonInGame"));

    ui::UILabel* kits = Hud()->healthKalanLabel.get();
    ASSERT_NE(kits, nullptr);
    ASSERT_TRUE(Shown("healthButton"));
    const engine::Vector3 button = Hud()->healthButton->GetTransform()->Position();
    EXPECT_NEAR(button.x, -1.2f, 1e-4);
    const engine::Vector3 count = kits->GetTransform()->Position();
    EXPECT_LT(std::abs(count.x - button.x) * 360, 60) << "beside the button";
    EXPECT_LT(std::abs(count.y - button.y) * 360, 60) << "beside the button";
}

// The menu's layout editor left as it opens and saved: the match HUD puts each button where it first has it.
TEST_F(HudScreens, LayoutEditorSavedAsItOpensKeepsTheHudsButtonPlaces) {
    KeepASaveManager();
    SM::Profile()->SetCountry(3);
    PlayerPrefs::SetInt("Kayitli", 0);
    // Today's calendar reward taken: the calendar would otherwise open over the editor.
    PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->StepFrames(3, 0.02);
    auto* editor = engine::FindObjectOfType<ControlSettings>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->kontrolSettingPanel->ActiveInHierarchy()) << "the editor opens";
    // Its save button, pressed by a finger (anything the menu shows above it closed first).
    engine::GameObject* menuRoot = editor->GetGameObject();
    for (int i = 0; i < 50 && !Press(menuRoot, "Save"); ++i) runtime->Step(0.1);
    ASSERT_EQ(PlayerPrefs::GetInt("Kayitli", 0), 1) << why;
    runtime->Step(0.02);

    // The HUD as shipped, before any layout is applied.
    engine::SceneManager::CreateScene("Map");
    engine::GameObject* hud = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(hud, nullptr);
    runtime->Step(0.02);
    const std::pair<const char*, const layout::ButtonKey*> buttons[] = {
        {"fireButton", &layout::kFire}, {"aimButton", &layout::kAim}, {"reloadButton", &layout::kReload},
        {"jumpButton", &layout::kJump}, {"healthButton", &layout::kHealth}};
    for (auto [name, key] : buttons) {
        SCOPED_TRACE(name);
        engine::GameObject* button = Named(hud, name);
        ASSERT_NE(button, nullptr);
        const engine::Vector3 shipped = button->GetTransform()->Position(), saved = layout::Stored(*key);
        EXPECT_NEAR(saved.x, shipped.x, 1e-4);
        EXPECT_NEAR(saved.y, shipped.y, 1e-4);
        if (key->def) {  // and the editor's defaults button would put it there too
            EXPECT_NEAR(saved.x, key->def->x, 1e-4);
            EXPECT_NEAR(saved.y, key->def->y, 1e-4);
        }
    }
}

}  // namespace

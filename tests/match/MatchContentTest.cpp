// The checked-in match content loads without errors: the room-controller template and every map and menu scene
// name only registered types, fields and references.
#include <gtest/gtest.h>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "match/MatchTypes.h"
#include "match/BuyMenu.h"
#include "match/MultiplayerChat.h"
#include "match/Scoreboard.h"
#include "match/RoomController.h"
#include "match/SpawnManager.h"
#include "match/AmmoSpot.h"
#include "match/Spawner.h"
#include "foundation/QuarnelLeaderboard.h"
#include "player/PlayerNetworkInfo.h"
#include "ai/Checkpoint.h"
#include "ai/CheckpointManager.h"
#include "ai/CollectAmmo.h"
#include "ai/MonsterSpawnerManager.h"
#include "ai/ProbsPoolManager.h"
#include "hud/ControlSettings.h"
#include "hud/TutorParts.h"
#include "menu/ConnectMenu.h"
#include "menu/UlkeSecim.h"
#include "menu/MenuTypes.h"
#include "online/OnlineTypes.h"
#include "foundation/Extension.h"
#include "foundation/NetworkCallbacks.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"

namespace {

// Errors of this content; the HUD template placed in the maps is checked by the HUD's own content test.
std::vector<std::string> Errors(const engine::LogCapture& logs) {
    // rfind with position 0 matches only at the start of the message, so an error that mentions
    // the HUD template further in is still kept. Warnings and plain log lines are left out.
    std::vector<std::string> out;
    for (const auto& e : logs.Entries())
        if (e.type == engine::LogType::Error && e.message.rfind("templates/HudRoot.json", 0) != 0)
            out.push_back(e.message);
    return out;
}

// Every test gets a runtime of its own over the content in the source tree. The types are
// registered first, because scenes and templates name their components by type and are loaded only
// in the test bodies.
class MatchContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        // The process id keeps test processes that run at the same time out of each other's data
        // directory.
        o.dataPath = std::filesystem::temp_directory_path() / ("drovask_match_content_" + std::to_string(::getpid()));
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        runtime->Shutdown();
        runtime.reset();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(MatchContent, RoomControllerTemplateCarriesItsComponentsAndView100) {
    // The capture is made before the template is instantiated, so errors raised while its fields
    // and references are read are among those compared at the end.
    engine::LogCapture logs;
    engine::SceneManager::CreateScene("Empty");
    auto* go = engine::Assets::InstantiateTemplate("_RoomController");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "_RoomController(Clone)");
    EXPECT_NE(go->GetComponent<RoomController>(), nullptr);
    EXPECT_NE(go->GetComponent<MultiplayerChat>(), nullptr);
    EXPECT_NE(go->GetComponent<Scoreboard>(), nullptr);
    EXPECT_NE(go->GetComponent<BuyMenu>(), nullptr);
    ASSERT_NE(go->GetComponent<rt::NetworkView>(), nullptr);
    // The room-wide calls have to reach the same view on every client. The peer in MatchPeer.cpp,
    // for one, addresses its calls to view 100 by number, so a different id in the template would
    // leave them without this target.
    EXPECT_EQ(go->GetComponent<rt::NetworkView>()->viewID, 100);
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

// The shipped controller plays its own clip for an ammunition refill and for a purchase.
TEST_F(MatchContent, RefillAndPurchasePlayTheirClipsOnTheControllersSource) {
    engine::LogCapture logs;
    engine::SceneManager::CreateScene("Empty");
    auto* go = engine::Assets::InstantiateTemplate("_RoomController");
    ASSERT_NE(go, nullptr);
    // A few frames let the new controller go through its start-up before its fields are changed
    // and its sounds are asked for.
    runtime->StepFrames(6, 0.02);
    auto* rc = go->GetComponent<RoomController>();
    auto* source = go->GetComponent<engine::AudioSource>();
    auto* buy = go->GetComponent<BuyMenu>();
    ASSERT_TRUE(rc && source && buy);
    // One primary weapon at 300, selected by index 0, gives the purchase of type 1 something to
    // charge for. SubstractCash on the controller takes only the type, so the price has to come
    // from the buy menu's state.
    buy->primaryWeaponsTmp.resize(1);
    buy->primaryWeaponsTmp[0].weaponCost = 300;
    buy->selectedPrimary = 0;
    struct Case {
        int type;  // -1 refill, else the buy window's class
        const char* clip;
    } cases[] = {{-1, "buy"}, {1, "cash_register"}, {-1, "buy"}};
    // The refill stands on both sides of the purchase, so each case needs another clip than the
    // one before it. A controller that set its clip only once would fail at the second case or the
    // third.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clip);
        rc->ResetCash();
        // Cash is stored inverted, so this gives a balance of 5000, enough for the refill at 100
        // as well as the weapon at 300. Without it the call would be refused and no sound would be
        // due.
        rc->totalCash -= 5000;
        // Silences the previous case, so that IsPlaying below can be true only through the call
        // under test.
        source->Stop();
        rc->SubstractCash(k.type);
        ASSERT_NE(source->Clip(), nullptr);
        EXPECT_EQ(source->Clip()->Name(), k.clip);
        // A clip can carry the right name and still hold no sound; the minimum length rules out an
        // empty one.
        EXPECT_GT(source->Clip()->length, 0.05f);
        EXPECT_TRUE(source->IsPlaying());
    }
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

TEST_F(MatchContent, MapScenesLoadWithSpawnPointsAndTheirRoomObjects) {
    // All maps load one after another in the same runtime, so each must also replace the statics
    // of the map before it. The log capture lives inside the loop, which ties an error to the map
    // that raised it.
    for (const char* map : {"Tutor", "Ice Town", "Single0", "Dust Yard", "Arena"}) {
        engine::LogCapture logs;
        ASSERT_TRUE(engine::SceneManager::LoadScene(map)) << map;
        // One step lets the scene's components wake and start, which the statics and lists read
        // below depend on.
        runtime->Step(0.02);
        auto* sm = SpawnManager::Static.get();
        ASSERT_NE(sm, nullptr) << map;
        EXPECT_GE(sm->SpawnPointsA.size(), 3u) << map;
        EXPECT_GE(sm->SpawnPointsB.size(), 3u) << map;
        EXPECT_TRUE(sm->WelcomeCamera) << map;
        for (const auto& p : sm->SpawnPointsA) EXPECT_TRUE(p) << map;
        EXPECT_NE(engine::GameObject::Find("GameManager/UI Root"), nullptr) << map;
        // Ghost spawner: two templates and points a side, the placeholder in each side's last slot.
        auto* ghosts = Spawner::Static.get();
        ASSERT_NE(ghosts, nullptr) << map;
        EXPECT_EQ(ghosts->GetGameObject(), engine::GameObject::Find("GameManager/BotSystem/Spawner")) << map;
        EXPECT_EQ(ghosts->teamAplayers.size(), 2u) << map;
        EXPECT_EQ(ghosts->teamBplayers.size(), 2u) << map;
        EXPECT_GE(ghosts->teamBpos.size(), 1u) << map;
        ASSERT_TRUE(ghosts->bosOyuncu) << map;
        // The spawner fills the last current slot of side A with the placeholder object itself, so
        // the pointers are compared and an equal copy would not do.
        EXPECT_EQ(ghosts->teamAplayersCurrent.back().get(), ghosts->bosOyuncu.get()) << map;
        EXPECT_TRUE(ghosts->teamAmaterial && ghosts->teamBmaterial) << map;
        // The team comes from the template's own PlayerNetworkInfo, so a side A template put in
        // this list by mistake shows up here as a wrong teamID.
        for (const auto& t : ghosts->teamBplayers) EXPECT_EQ(t->GetComponent<PlayerNetworkInfo>()->teamID, 2) << map;
        EXPECT_EQ(engine::FindObjectsOfType<AmmoSpot>().size(), 2u) << map;
        // Scoreboard tables of five rows a team, each row with its flag object.
        for (const char* table : {"GameManager/UI Root/TDM/Scoreboard/PolicePanel/Tablo",
                                  "GameManager/UI Root/TDM/Scoreboard/RebelPanel/Tablo"}) {
            auto* t = engine::GameObject::Find(table);
            ASSERT_NE(t, nullptr) << map << " " << table;
            EXPECT_EQ(t->GetComponentsInChildren<PlayerInfo>().size(), 5u) << map;
        }
        EXPECT_NE(engine::GameObject::Find("GameManager/UI Root/FFA/FFAPanel/Tablo"), nullptr) << map;
        EXPECT_EQ(Errors(logs), std::vector<std::string>{}) << map;
    }
}

TEST_F(MatchContent, ArenaSidesFaceEachOtherWithAClearLineOfSight) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Arena"));
    runtime->Step(0.02);
    // Physics queries work on the collider positions the physics side holds; syncing first makes
    // them match the transforms of the scene just loaded.
    engine::Physics::SyncTransforms();
    auto* sm = SpawnManager::Static.get();
    ASSERT_NE(sm, nullptr);
    // Added to a spawn point, this gives the eye position for both queries. The downward ray is 3
    // long, so it accepts ground up to 1.4 below the point and fails over a deeper drop.
    const engine::Vector3 eye{0, 1.6f, 0};
    for (const auto& a : sm->SpawnPointsA)
        for (const auto& b : sm->SpawnPointsB) {
            // The vector runs from A to B. A positive dot product with a forward vector means the
            // target lies less than 90 degrees off that direction: with A at z -10 looking along
            // +z and B at z 10, it is 20. For B the vector is negated so that it points back to A.
            const engine::Vector3 ab = b->Position() - a->Position();
            EXPECT_GT(engine::Vector3::Dot(a->Forward(), ab), 0.0f);
            EXPECT_GT(engine::Vector3::Dot(b->Forward(), ab * -1.0f), 0.0f);
            EXPECT_FALSE(engine::Physics::Linecast(a->Position() + eye, b->Position() + eye));
            // Standing on the ground: a ray straight down from the eye meets it.
            EXPECT_TRUE(engine::Physics::Raycast(a->Position() + eye, engine::Vector3{0, -1, 0}, nullptr, 3.0f));
        }
}

TEST_F(MatchContent, HandOffCreatesTheControllerAtTheOverviewCameraWithTheMapsSpawnPoints) {
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Ice Town"));
    runtime->Step(0.02);
    // The hand-over reads the spawn points and camera of the loaded map, so the map has to be
    // loaded and stepped before this call.
    engine::GameObject* go = ConnectMenu::HandOff();
    ASSERT_NE(go, nullptr);
    runtime->Step(0.02);
    EXPECT_EQ(engine::GameObject::Find("_RoomController(Clone)"), go);
    auto* sm = SpawnManager::Static.get();
    auto* rc = go->GetComponent<RoomController>();
    EXPECT_EQ(rc->teamASpawnPoints.size(), sm->SpawnPointsA.size());
    // Compares the transform itself, which shows that the controller refers to the map's own
    // points and keeps their order.
    EXPECT_EQ(rc->teamBSpawnPoints[2].get(), sm->SpawnPointsB[2].get());
    EXPECT_FLOAT_EQ(go->GetTransform()->Position().z, sm->WelcomeCamera->Position().z);
    EXPECT_EQ(rc->welcomeCamera.get(), sm->WelcomeCamera->GetGameObject());
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

TEST_F(MatchContent, BuildListPlacesTheMenuAtIndexOneAndTheMenuLoads) {
    EXPECT_EQ(engine::SceneManager::SceneNameByBuildIndex(0), "Splash");
    // The index matters beyond the name: the scene-loaded handler in MatchPeer.cpp hands over to a
    // match controller only for indices above 1, so a map placed at 0 or 1 would get none.
    EXPECT_EQ(engine::SceneManager::SceneNameByBuildIndex(1), "Menu");
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

// A trigger volume on its own object, reaching from the ground up.
void ExpectTriggerOnTheGround(engine::GameObject* go) {
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on with its
    // next check.
    auto* box = go->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << go->Name();
    EXPECT_TRUE(box->IsTrigger()) << go->Name();
    EXPECT_TRUE(box->Enabled()) << go->Name();
    // The lower face is the object's height plus the box centre minus half the box height. At
    // height 0 with centre 1 and size 2 it is 0 and passes; with centre 1.5 it is 0.5, and the
    // volume would hang above the ground. The object's scale is not taken into account.
    EXPECT_LE(go->GetTransform()->Position().y + box->Center().y - box->Size().y / 2, 0.01f) << go->Name();
}

TEST_F(MatchContent, TutorialMapStartsTheFireStepInABoxOnItsOwnColliderAndSpawnsAtItsStart) {
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Tutor"));
    runtime->Step(0.02);
    auto boxes = engine::FindObjectsOfType<TutorBox>();
    ASSERT_EQ(boxes.size(), 1u);
    TutorBox* box = boxes[0];
    ASSERT_TRUE(box->boxColider);
    // The field could just as well refer to a collider on another object, so it is compared with
    // the one found on the box's own object.
    EXPECT_EQ(box->boxColider.get(), box->GetComponent<engine::BoxCollider>()) << "the box's own volume";
    ExpectTriggerOnTheGround(box->GetGameObject());
    // Between the spawn points and the middle, where the move step leads.
    auto* sm = SpawnManager::Static.get();
    ASSERT_NE(sm, nullptr);
    // Both bounds are strict and use z only, which also requires side A to lie at the lower z of
    // this map.
    EXPECT_GT(box->GetTransform()->Position().z, sm->SpawnPointsA[0]->Position().z);
    EXPECT_LT(box->GetTransform()->Position().z, sm->SpawnPointsB[0]->Position().z);
    // The offline spawn takes the saved checkpoint, the tutorial's start.
    ASSERT_TRUE(CheckpointManager::Instance);
    ASSERT_TRUE(CheckpointManager::Instance->lastCheckPoint);
    // Positions are compared, not objects, so the checkpoint may be an object of its own as long
    // as it stands on the fourth point of side A.
    EXPECT_EQ(CheckpointManager::Instance->lastCheckPoint->Position(), sm->SpawnPointsA[3]->Position());
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

TEST_F(MatchContent, MissionMapWiresItsCheckpointsPickUpsAndVideoPool) {
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Single0"));
    runtime->Step(0.02);
    ASSERT_TRUE(CheckpointManager::Instance);
    const CheckpointManager& cm = *CheckpointManager::Instance;
    ASSERT_EQ(cm.checkpoints.size(), 3u) << "the saved checkpoint is read as 0..2";
    ASSERT_TRUE(MonsterSpawnerManager::instance);
    const auto& groups = MonsterSpawnerManager::instance->spawners;
    // Spawner groups and checkpoints are parallel lists: the loop below pairs them by index, so
    // their sizes must agree.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(cm.lastCheckPoint.get(), cm.checkpoints[0]->GetTransform()) << "a fresh mission starts at the first";
    for (std::size_t i = 0; i < cm.checkpoints.size(); ++i) {
        engine::GameObject* cp = cm.checkpoints[i].get();
        ASSERT_NE(cp, nullptr);
        ASSERT_TRUE(groups[i]);
        // The groups must still be inactive after the first step, or monsters of later sections
        // would be present from the start.
        EXPECT_FALSE(groups[i]->ActiveSelf());
        auto* trigger = cp->GetComponent<Checkpoint>();
        if (i == 0) {
            EXPECT_EQ(trigger, nullptr) << "the start offers no save";
            continue;
        }
        ASSERT_NE(cp->GetTransform()->GetChild(0), nullptr) << "the marker the manager removes";
        ASSERT_NE(trigger, nullptr);
        // The id must equal the checkpoint's place in the list, since the saved number is used as
        // an index into it.
        EXPECT_EQ(trigger->checkpointID, static_cast<int>(i));
        EXPECT_FALSE(trigger->endGamePoint);
        ExpectTriggerOnTheGround(cp);
    }
    std::vector<std::string> kinds;
    for (auto* p : engine::FindObjectsOfType<CollectAmmo>()) {
        // The first flag that is set decides the kind, and a pick-up with no flag set counts as
        // "video". That kind is missing from the expected list, so a placed pick-up whose flags
        // were forgotten fails the test.
        const char* kind = p->ammo ? "ammo" : p->health ? "health" : p->armor ? "armor" : p->money ? "money" : "video";
        kinds.push_back(kind);
        // Ammunition is exempt from the count check; the other kinds need an amount above 0 to
        // give the player anything.
        if (!p->ammo) EXPECT_GT(p->count, 0) << p->GetGameObject()->Name();
        ExpectTriggerOnTheGround(p->GetGameObject());
    }
    // The order in which objects are found carries no meaning, so the names are sorted first. The
    // comparison then still notices a missing kind and a duplicate.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"ammo", "armor", "health", "money"})) << "the placed ones";
    ASSERT_TRUE(ProbsPoolManager::Instance);
    EXPECT_TRUE(ProbsPoolManager::Instance->healthKit);
    EXPECT_TRUE(ProbsPoolManager::Instance->moneyBags);
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

// The menu's gate needs the save manager the start-up scene leaves behind.
void KeepASaveManager() {
    engine::SceneManager::CreateScene("Start");
    auto* go = engine::GameObject::Create("SaveManager");
    // The object stays inactive while the component is added, so the flag is already set when
    // activation wakes the manager. It then survives the load of the menu scene, which replaces
    // this one.
    go->SetActive(false);
    go->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
    go->SetActive(true);
}

TEST_F(MatchContent, MenuCarriesTheLayoutEditorWithItsPanelsAndButtons) {
    KeepASaveManager();
    // With 0 here the menu would leave for the tutorial scene, and the objects looked up below
    // would be gone.
    engine::PlayerPrefs::SetInt("Tutor", 1);
    engine::PlayerPrefs::SetInt("Kayitli", 1);
    // Starts after the set-up, so only what the menu itself logs is compared at the end.
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    auto* cs = engine::FindObjectOfType<ControlSettings>();
    ASSERT_NE(cs, nullptr);
    for (const auto* s : {&cs->fireSprite, &cs->aimSprite, &cs->reloadSprite, &cs->weaponSprite, &cs->jumpSprite,
                          &cs->healthSprite})
        EXPECT_TRUE(*s);
    ASSERT_TRUE(cs->kontrolSettingPanel);
    ASSERT_TRUE(cs->girisPanel);
    // The fire button must sit under the editor panel, so that it appears and disappears together
    // with it.
    EXPECT_TRUE(cs->fireSprite->GetTransform()->IsChildOf(cs->kontrolSettingPanel->GetTransform()));
    auto* countries = engine::FindObjectOfType<UlkeSecim>();
    ASSERT_NE(countries, nullptr);
    EXPECT_EQ(countries->girisPanelGO.get(), cs->girisPanel.get()) << "both return to the same entry panel";
    EXPECT_TRUE(countries->ulkeSecPanel);
    EXPECT_EQ(Errors(logs), std::vector<std::string>{});
}

TEST_F(MatchContent, MenuOpensTheLayoutEditorUntilALayoutIsSavedThenTheEntryPanel) {
    struct Case {
        int kayitli;
        bool editor;
    };
    // The same menu is loaded twice with only Kayitli changed: 0 must show the editor and 1 the
    // entry panel. Checking both panels each time also rules out that both are open or neither is.
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        KeepASaveManager();
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", c.kayitli);
        // Today's calendar reward taken: the calendar would otherwise open over the entry panel.
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        runtime->Step(0.02);
        runtime->Step(0.02);
        auto* cs = engine::FindObjectOfType<ControlSettings>();
        ASSERT_NE(cs, nullptr);
        EXPECT_EQ(cs->kontrolSettingPanel->ActiveSelf(), c.editor) << "Kayitli " << c.kayitli;
        EXPECT_EQ(cs->girisPanel->ActiveSelf(), !c.editor) << "Kayitli " << c.kayitli;
        // Confirms that the menu stayed in place; the panels of a scene about to be left would
        // prove nothing.
        EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Menu");
    }
}

TEST_F(MatchContent, MenuStartsTheTutorialOfflineUntilItIsDone) {
    // The client is local to this test and no connect call is made on it, so the room it ends up
    // in can only come from the menu's offline start.
    rt::Client client;
    rt::NetObjects::Install(*runtime, client);
    NetworkCallbacks::SetClient(&client);
    KeepASaveManager();
    engine::PlayerPrefs::SetInt("Tutor", 0);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    // Allows at most 100 steps of 0.02, which is 2 seconds of game time, and stops at the first
    // step that finds the tutorial active.
    for (int i = 0; i < 100 && engine::SceneManager::GetActiveScene().Name() != "Tutor"; ++i) runtime->Step(0.02);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Tutor");
    // The room is dereferenced further down, so the test must stop here if there is none.
    ASSERT_TRUE(client.InRoom());
    EXPECT_TRUE(client.OfflineMode());
    EXPECT_EQ(client.CurrentRoom()->options.customRoomProperties.at("MapName").AsString(), "Tutor");
    // A result of 0 means the name begins with "Oda"; whatever follows the prefix is left open.
    EXPECT_EQ(client.CurrentRoom()->name.rfind("Oda", 0), 0u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SingleMode", 0), 1);
    runtime->Step(0.02);
    EXPECT_TRUE(RoomController::Static) << "the menu handed over to the match controller";
    // Both registrations refer to the local client, which is destroyed at the end of this body
    // while the runtime lives on until TearDown. They have to be undone first, or the shutdown
    // could reach a client that no longer exists.
    NetworkCallbacks::SetClient(nullptr);
    rt::NetObjects::Uninstall();
}

}  // namespace

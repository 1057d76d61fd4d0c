// The shipped menu scene: the controller finds every widget it drives, its buttons name handlers it has, the
// room-row template has its labels and toggle, and the build asset's map list reaches the map labels.
//
// Sections: the fixture and a finger's tap; the controller's wiring; the parts files' placements; rooms and
// matches by the buttons (a room server on loopback), back from a match included; the screens' buttons; the
// settings controls and the post effect's tint; referral, country and statistics; every shown control takes
// its touch; texts as localisation keys; music and clicks; the desktop keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/CoinController.h"
#include "foundation/FoundationTypes.h"
#include "foundation/Extension.h"
#include "foundation/GameDataManager.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "match/MatchTypes.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "menu/GraphicManager.h"
#include "menu/InfoPanel.h"
#include "menu/KeyTable.h"
#include "menu/LigSistemi.h"
#include "menu/StatisticManager.h"
#include "menu/UlkeSecim.h"
#include "menu/UI_Tutorial.h"
#include "menu/MenuTypes.h"
#include "online/FBscript.h"
#include "online/FacebookManager.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/render/PostEffect.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/RoomServer.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/ui/FingerTaps.h"

namespace {

class MenuContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        RegisterOnlineTypes();
        dir = std::filesystem::temp_directory_path() / ("drovask_menu_content_" + std::to_string(::getpid()));
        StartRuntime(std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
    }
    // A runtime on `content` with what the start-up scene leaves behind: the save manager and the build asset's
    // holder.
    void StartRuntime(const std::filesystem::path& content) {
        if (runtime) {
            ConnectMenu::ResetStatics();
            SaveManager::SetCredentialStore(nullptr);
            runtime->Shutdown();
            runtime.reset();
        }
        engine::RuntimeOptions o;
        o.contentRoot = content;
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        go->SetActive(false);
        go->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
        auto* data = go->AddComponent<GameDataManager>();
        data->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        // Today's calendar reward taken: the calendar would otherwise open over the entry panel.
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
    }
    void TearDown() override {
        ConnectMenu::ResetStatics();
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
};

using uitest::Tap;
using uitest::TouchPoint;

bool Within(engine::GameObject* go, engine::GameObject* ancestor) {
    for (engine::Transform* t = go->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}


TEST_F(MenuContent, ControllerFindsEveryWidgetAndItsButtonsNameItsHandlers) {
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    ASSERT_NE(m, nullptr);
    const engine::Ref<engine::GameObject>* objects[] = {
        &m->gold_money_buttons, &m->tutorPerdesi, &m->girisEkrani, &m->kontrolSettingEkrani, &m->gunBildirim,
        &m->silahSecimSahnesi, &m->selectServerEkrani, &m->lobbyEkrani, &m->roomObje, &m->roomObjeParent,
        &m->loobyButtonsGO, &m->refreshingTextGO, &m->refreshingCustomTextGO, &m->quickBattleDM,
        &m->quickBattleTDM, &m->quickBattleNation, &m->quick1vs1, &m->gameSelectEkrani, &m->gameSelectPanelleri,
        &m->customButtonGO, &m->gameSelectBackButtonGO, &m->loadingBarGO, &m->randomMapShowCase,
        &m->secilenMapShowCase, &m->searcingTheRoom, &m->connectionErrorPopUp, &m->killLimitGO,
        &m->quickDeathMatchPanel, &m->quickTeamFightPanel, &m->quickNationPanel, &m->vsPanel,
        &m->quickDeathMatchSeciliEffect, &m->quickTeamFightSeciliEffect, &m->quickNationSeciliEffect,
        &m->vsSeciliEffect, &m->vsPaneli, &m->createEkrani, &m->createPanelButtons, &m->roomNameWarning,
        &m->silahSecimEkrani, &m->playTutorButton, &m->main_Scenes, &m->scoreboardEkrani, &m->modeSelectEkrani,
        &m->ourTeamEkrani, &m->videolarEkrani, &m->spinEkrani, &m->freeMoneyPanel, &m->yetersizParaEkrani,
        &m->yetersizGoldEkrani, &m->anaSettingEkrani, &m->graphicSettingEkrani, &m->profileEkrani,
        &m->profileIsimGirGo, &m->goldToCoinRoot, &m->goldToCoinPanel, &m->rateEkraniPopUp, &m->rateBildirim,
        &m->rateEkrani, &m->tesekkurEkrani};
    for (size_t i = 0; i < std::size(objects); ++i) EXPECT_TRUE(*objects[i]) << "object field " << i;
    const ConnectMenu::Label* labels[] = {&m->buildVersionNumber, &m->loadingSayacText, &m->serverName,
                                          &m->refreshingText, &m->gameSelectInfo, &m->createDurumText,
                                          &m->roomNameLabel, &m->loadingText, &m->playerLimitLabel,
                                          &m->killLimitText, &m->searchingRoomName, &m->inputLabel};
    for (size_t i = 0; i < std::size(labels); ++i) EXPECT_TRUE(*labels[i]) << "label field " << i;
    EXPECT_TRUE(m->joinButton && m->tdmButton && m->ffaButton && m->loadingBarUISlider);
    EXPECT_EQ(m->playerLimits.size(), 8u);
    // Toggle groups: team maps after the random toggle, one per map for free for all and the create screen,
    // eleven rival nations, a marker per team map.
    const size_t maps = m->mapsNames.size();
    EXPECT_EQ(m->quickMapsTM.size(), maps + 1);
    EXPECT_EQ(m->quickMapsDM.size(), maps);
    EXPECT_EQ(m->customMaps.size(), maps);
    EXPECT_EQ(m->quickMapsNation.size(), 11u);
    EXPECT_EQ(m->SecilenMap.size(), maps);
    for (auto* group : {&m->quickMapsTM, &m->quickMapsDM, &m->customMaps, &m->quickMapsNation})
        for (const auto& t : *group) EXPECT_TRUE(t);
    for (const auto& g : m->SecilenMap) EXPECT_TRUE(g);

    // The league presentation: its panels, and a flag and at least 20 rival names for each of 16 countries.
    LigSistemi* lig = LigSistemi::Static.get();
    ASSERT_NE(lig, nullptr);
    EXPECT_TRUE(lig->startToPlayGo && lig->searchingGO && lig->rakipGO && lig->rakipBayrak && lig->rakipIsim);
    ASSERT_TRUE(lig->ulkeInfo);
    EXPECT_GE(lig->ulkeInfo->spriteName.size(), 16u);
    ASSERT_GE(lig->dostRakipUlkeIsimleri.size(), 16u);
    ASSERT_EQ(m->dostRakipUlkeIsimleri.size(), lig->dostRakipUlkeIsimleri.size());
    for (size_t c = 0; c < 16; ++c) {
        ASSERT_TRUE(lig->dostRakipUlkeIsimleri[c]) << c;
        EXPECT_GE(lig->dostRakipUlkeIsimleri[c]->names.size(), 20u) << c;
        lig->rakipBayrak->SetSpriteName(lig->ulkeInfo->spriteName[c]);
        EXPECT_NE(lig->rakipBayrak->GetSprite(), nullptr) << c;
    }
    ASSERT_FALSE(m->availableMaps.empty());
    EXPECT_GT(engine::SceneManager::BuildIndexByName(m->availableMaps[0].mapName), 1);

    // The online maps of the build reach the controller and their labels.
    ASSERT_FALSE(m->mapsNames.empty());
    ASSERT_GE(m->mapsNamesLabel.size(), m->mapsNames.size());
    for (size_t i = 0; i < m->mapsNames.size(); ++i) {
        EXPECT_TRUE(ConnectMenu::IsPlayableMap(m->mapsNames[i])) << m->mapsNames[i];
        EXPECT_FALSE(m->mapsNamesLabel[i]->Text().empty());
    }

    // The row template.
    for (const char* n : {"RoomNameText", "GameModeText", "PlayersText", "Map"}) {
        engine::Transform* t = m->roomObje->GetTransform()->Find(n);
        ASSERT_NE(t, nullptr) << n;
        EXPECT_NE(t->GetGameObject()->GetComponent<ui::UILabel>(), nullptr) << n;
    }
    EXPECT_NE(m->roomObje->GetComponent<ui::UIToggle>(), nullptr);

    // Every click handler aimed at the controller is one it has.
    const engine::TypeInfo* type = engine::FindType("ConnectMenu");
    ASSERT_NE(type, nullptr);
    int bound = 0;
    for (ui::UIButton* b : engine::FindObjectsOfType<ui::UIButton>(true))
        for (const auto& d : b->onClick)
            if (d.target.get() == m->GetGameObject()) {
                EXPECT_NE(type->FindMethod(d.method), nullptr) << d.method;
                ++bound;
            }
    EXPECT_GE(bound, 10);
    EXPECT_TRUE(logs.Entries().empty() || std::none_of(logs.Entries().begin(), logs.Entries().end(), [](auto& e) {
        return e.type == engine::LogType::Error;
    }));
}

TEST_F(MenuContent, RegionButtonPressedStoresTheRegion) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ASSERT_TRUE(Tap(*runtime, "ServerButton"));
    ASSERT_TRUE(Tap(*runtime, "UsButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Server", 0), 1);
    EXPECT_EQ(engine::FindObjectOfType<ConnectMenu>()->serverName->Text(), "Server : us");
}

}  // namespace

namespace {

// The shipped menu against a room server on loopback: the player opens the custom lobby, presses its refresh,
// taps the row and join; the shipped map loads and the match controller takes over.
TEST_F(MenuContent, PressingRefreshThenJoinEntersAListedRoomOnTheShippedMap) {
    rt::ServerConfig cfg;
    rt::RoomServer server(cfg);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    rt::ClientSettings s;
    s.regions["eu"] = "127.0.0.1:" + std::to_string(server.Port());
    s.appVersion = "1.45";
    rt::Client client(s), host(s);
    rt::NetObjects::Install(*runtime, client);
    NetworkCallbacks::SetClient(&client);
    auto pump = [&](const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until) {
            runtime->Step(0.05);
            client.Update();
            host.Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(host.ConnectToRegion("eu"));
    ASSERT_TRUE(pump([&] { return host.IsConnectedAndReady(); }));
    rt::RoomOptions o;
    o.maxPlayers = 8;
    o.customRoomProperties = {{"MapName", "Arena"}, {"GameMode", "TDM"}, {"RoundDuration", 210.0f}, {"RT", 210.0f}};
    o.customRoomPropertiesForLobby = {"MapName", "GameMode", "RoundDuration", "RT"};
    ASSERT_TRUE(host.CreateRoom("Host room", o));
    ASSERT_TRUE(pump([&] { return host.InRoom(); }));

    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(Tap(*runtime, "GameSelectEkraniAcButton"));
    ASSERT_TRUE(Tap(*runtime, "CustomButton"));
    ASSERT_TRUE(pump([&] { return m->loobyButtonsGO->ActiveSelf(); }));
    ASSERT_TRUE(Tap(*runtime, "RefreshButton"));
    ASSERT_TRUE(pump([&] { return m->rooms.size() == 1u && m->loobyButtonsGO->ActiveSelf(); }));
    engine::GameObject* row = m->rooms[0].get();
    EXPECT_TRUE(row->GetTransform()->IsChildOf(m->roomObjeParent->GetTransform()));
    EXPECT_EQ(row->GetTransform()->Find("RoomNameText")->GetGameObject()->GetComponent<ui::UILabel>()->Text(),
              "Host room");
    ASSERT_TRUE(Tap(*runtime, row));
    ASSERT_TRUE(pump([&] { return m->joinButton->IsEnabled(); }));
    ASSERT_TRUE(Tap(*runtime, m->joinButton->GetGameObject()));
    ASSERT_TRUE(pump([&] { return RoomController::Static.get() != nullptr && client.IsMessageQueueRunning(); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Arena");
    EXPECT_EQ(client.CurrentRoom()->name, "Host room");
    EXPECT_EQ(client.PlayerList().size(), 2u);
    ASSERT_TRUE(pump([&] { return engine::FindObjectsOfType<ConnectMenu>().empty(); }));

    NetworkCallbacks::SetClient(nullptr);
    rt::NetObjects::Uninstall();
    server.Stop();
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A content folder that is the shipped one except for the given extra files (path relative to it, text): every
// other file links to its shipped copy, and the menu scene and build asset are regenerated into it, so the
// generator reads the parts from there. Returns the generator's exit code.
int ContentWithExtraFiles(const fs::path& out, const std::vector<std::pair<std::string, std::string>>& extra) {
    const fs::path shipped = fs::path(DROVASK_SOURCE_DIR) / "content";
    fs::remove_all(out);
    for (const auto& e : fs::recursive_directory_iterator(shipped)) {
        const fs::path rel = fs::relative(e.path(), shipped);
        if (e.is_directory()) {
            fs::create_directories(out / rel);
        } else if (rel == fs::path("scenes/Menu.json") || rel == fs::path("assets/GameDataBuild.json")) {
            fs::copy_file(e.path(), out / rel);  // written by the generator: never a link into the repository
        } else if (rel.begin()->string() != "scenes" || rel.parent_path() != fs::path("scenes/parts")) {
            fs::create_symlink(e.path(), out / rel);
        }
    }
    for (const auto& [rel, body] : extra) {
        fs::create_directories((out / rel).parent_path());
        std::ofstream(out / rel) << body;
    }
    const std::string cmd = "python3 '" + (fs::path(DROVASK_SOURCE_DIR) / "scripts/content/menu_content.py").string() +
                            "' --content '" + out.string() + "' 2>/dev/null";
    return std::system(cmd.c_str());
}

// Another subsystem's placement file: its template instance becomes a root object of the menu scene with its
// overrides, next to a plain entry of the same file it refers to, and the menu's own widgets keep working.
TEST_F(MenuContent, PlacementsFromPartsFilesLoadAsRootObjectsOfTheMenu) {
    const fs::path content = dir / "content";
    const char* probe = R"({"name": "PartProbe", "components": [{"type": "UILabel", "fields": {"text": "template"}}],
        "children": [{"name": "Inner", "components": [{"type": "UILabel"}]}]})";
    const char* placements = R"([
        {"template": "PartProbe", "name": "Placed", "id": 20000, "position": [1, 2, 3], "overrides": [
            {"path": "Inner", "type": "UILabel", "fields": {"text": "overridden"}}]},
        {"name": "PlainPart", "id": 20001, "components": [{"type": "UILabel", "fields": {"text": "plain"}}]},
        {"template": "PartProbe", "name": "OnSpinScreen", "id": 20002, "parent": "SpinEkrani"}])";
    const char* later = R"([{"template": "PartProbe", "name": "PlacedLater", "id": 21000}])";
    ASSERT_EQ(ContentWithExtraFiles(content, {{"templates/PartProbe.json", probe},
                                              {"scenes/parts/Menu.b_other.json", later},
                                              {"scenes/parts/Menu.a_probe.json", placements}}),
              0);
    StartRuntime(content);

    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    for (const auto& e : logs.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
    std::vector<std::string> roots;
    for (engine::GameObject* g : engine::SceneManager::GetActiveScene().GetRootGameObjects()) roots.push_back(g->Name());
    // After the menu's own roots, the parts' entries in file-name order.
    ASSERT_GE(roots.size(), 4u) << ::testing::PrintToString(roots);
    EXPECT_EQ(std::vector<std::string>(roots.end() - 3, roots.end()),
              (std::vector<std::string>{"Placed", "PlainPart", "PlacedLater"}));
    engine::GameObject* placed = engine::GameObject::Find("Placed");
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->ActiveInHierarchy());
    EXPECT_EQ(placed->GetTransform()->Position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(placed->GetComponent<ui::UILabel>()->Text(), "template");
    EXPECT_EQ(placed->GetTransform()->Find("Inner")->GetGameObject()->GetComponent<ui::UILabel>()->Text(),
              "overridden");

    // A placement with a parent lands under that menu screen, shown and hidden with it.
    EXPECT_EQ(engine::GameObject::Find("OnSpinScreen"), nullptr);
    ASSERT_TRUE(Tap(*runtime, "SpinEkraniAcButton"));
    runtime->Step(0.02);
    engine::GameObject* spin = engine::GameObject::Find("OnSpinScreen");
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(spin->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(spin->GetTransform()->Parent()->GetGameObject()->Name(), "SpinEkrani");
    ASSERT_TRUE(Tap(*runtime, "SpinEkraniKapaButton"));
    runtime->Step(0.02);
    EXPECT_FALSE(spin->ActiveInHierarchy());

    // The menu itself is whole: its region button still stores the region.
    ASSERT_TRUE(Tap(*runtime, "ServerButton"));
    ASSERT_TRUE(Tap(*runtime, "UsButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Server", 0), 1);
}

// A placement file that would break the scene stops the generator: not a list, an id in the menu's own range,
// an id another file gives too.
TEST_F(MenuContent, GeneratorRefusesPartsThatBreakTheScene) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
    } cases[] = {
        {"not a list", {{"scenes/parts/Menu.x.json", R"({"name": "Loose"})"}}},
        {"menu's own id", {{"scenes/parts/Menu.x.json", R"([{"name": "Low", "id": 3}])"}}},
        {"override id in menu's range",
         {{"scenes/parts/Menu.x.json",
           R"([{"template": "SoundController", "id": 20000, "overrides": [{"path": "", "id": 7}]}])"}}},
        {"id twice",
         {{"scenes/parts/Menu.a.json", R"([{"name": "A", "id": 20010}])"},
          {"scenes/parts/Menu.b.json", R"([{"name": "B", "children": [{"name": "C", "id": 20010}]}])"}}},
        {"unknown parent", {{"scenes/parts/Menu.x.json", R"([{"name": "A", "id": 20010, "parent": "Nowhere"}])"}}},
    };
    for (const auto& c : cases) {
        EXPECT_NE(ContentWithExtraFiles(dir / "content", c.files), 0) << c.name;
    }
}

}  // namespace

namespace {

// A room server on loopback with the menu's client installed and a raw second client ("host").
struct Loopback {
    explicit Loopback(engine::Runtime& runtime) : rt_(runtime) {
        std::string error;
        started = server.Start(&error);
        rt::ClientSettings s;
        s.regions["eu"] = "127.0.0.1:" + std::to_string(server.Port());
        s.appVersion = "1.45";
        client = std::make_unique<rt::Client>(s);
        host = std::make_unique<rt::Client>(s);
        rt::NetObjects::Install(runtime, *client);
        NetworkCallbacks::SetClient(client.get());
    }
    ~Loopback() {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        server.Stop();
    }
    bool Pump(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until) {
            rt_.Step(0.05);
            client->Update();
            host->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The host's room with these properties, listed with the menu's lobby keys.
    bool HostRoom(const std::string& name, rt::Properties props) {
        if (!host->ConnectToRegion("eu") || !Pump([&] { return host->IsConnectedAndReady(); })) return false;
        rt::RoomOptions o;
        o.maxPlayers = 8;
        o.customRoomProperties = std::move(props);
        o.customRoomPropertiesForLobby = {"MapName", "GameMode", "RoundDuration", "RT", "KillLimit"};
        return host->CreateRoom(name, o) && Pump([&] { return host->InRoom(); });
    }
    engine::Runtime& rt_;
    rt::ServerConfig cfg;
    rt::RoomServer server{cfg};
    bool started = false;
    std::unique_ptr<rt::Client> client, host;
};

void Press(engine::Runtime& rt, const char* name) {
    ASSERT_TRUE(Tap(rt, name));
}

bool HandedOff() { return RoomController::Static.get() != nullptr; }

// The player opens quick team play and presses its start button: a listed team room on any map (the random-map
// toggle is on at start) is joined.
TEST_F(MenuContent, QuickTeamStartButtonJoinsAListedTeamRoom) {
    Loopback net(*runtime);
    ASSERT_TRUE(net.started);
    ASSERT_TRUE(net.HostRoom("Host room", {{"MapName", "Arena"}, {"GameMode", "TDM"}, {"RoundDuration", 210.0f},
                                           {"RT", 200.0f}}));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    Press(*runtime, "GameSelectEkraniAcButton");
    Press(*runtime, "QuickTeamFightTab");
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    ASSERT_TRUE(net.Pump([&] { return m->quickBattleTDM->ActiveSelf() && m->randomMapInt != 0; }));
    Press(*runtime, "QuickBattleTDM");
    ASSERT_TRUE(net.Pump([&] { return HandedOff() && net.client->IsMessageQueueRunning(); }));
    EXPECT_EQ(net.client->CurrentRoom()->name, "Host room");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Arena");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ranked", -1), 1);
}

// The tutorial button plays the tutorial offline; the league button plays the league after its presentation.
TEST_F(MenuContent, TutorialAndLeagueButtonsReachTheirMaps) {
    struct Case {
        std::vector<const char*> open;  // the screens on the way
        const char* button;
        const char* scene;
        bool offline;
    } cases[] = {{{}, "PlayTutorButton", "Tutor", true},
                 {{"GameSelectEkraniAcButton", "VsTab"}, "Quick1vs1", "Ice Town", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (RoomController::Static) StartRuntime(std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        Loopback net(*runtime);
        ASSERT_TRUE(net.started);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        runtime->Step(0.02);
        for (const char* screen : c.open) Press(*runtime, screen);
        ASSERT_TRUE(net.Pump([&] {
            engine::GameObject* b = engine::GameObject::Find(c.button);
            return b && b->ActiveInHierarchy();
        }));
        Press(*runtime, c.button);
        ASSERT_TRUE(net.Pump([&] { return HandedOff(); }));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), c.scene);
        EXPECT_EQ(net.client->OfflineMode(), c.offline);
        net.client->Disconnect();
    }
}

// The create screen's buttons: free for all, the steppers held past their ends, a typed name, create.
TEST_F(MenuContent, CreateScreenButtonsMakeTheRoomTheyShow) {
    Loopback net(*runtime);
    ASSERT_TRUE(net.started);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    Press(*runtime, "GameSelectEkraniAcButton");
    Press(*runtime, "CustomButton");
    ASSERT_TRUE(net.Pump([&] { return m->loobyButtonsGO->ActiveSelf(); }));
    Press(*runtime, "CreatePanelButton");
    ASSERT_TRUE(m->createEkrani->ActiveSelf());
    Press(*runtime, "FfaButton");
    for (int i = 0; i < 10; ++i) Press(*runtime, "PlayerLimitUp");
    for (int i = 0; i < 6; ++i) Press(*runtime, "KillLimitUp");
    EXPECT_EQ(m->playerLimitLabel->Text(), "16");
    EXPECT_EQ(m->killLimitText->Text(), "100");
    Press(*runtime, "KillLimitDown");
    EXPECT_EQ(m->killLimitText->Text(), "75");
    Press(*runtime, "RoomNameLabel");
    ASSERT_NE(ui::UIInput::Selection(), nullptr);
    ui::UIInput::Selection()->Insert("Friday");
    net.Pump([] { return true; });
    Press(*runtime, "CreateRoomButton");
    ASSERT_TRUE(net.Pump([&] { return HandedOff(); }));
    const rt::Room* room = net.client->CurrentRoom();
    EXPECT_EQ(room->name, "Friday");
    EXPECT_EQ(room->options.maxPlayers, 16);
    EXPECT_EQ(room->options.customRoomProperties.at("GameMode").AsString(), "FFA");
    EXPECT_EQ(room->options.customRoomProperties.at("KillLimit").AsInt(), 75);
    EXPECT_EQ(room->options.customRoomPropertiesForLobby.size(), 5u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PrivateRoom", -1), 1);
}

}  // namespace

namespace {

// From the main screen: the play button opens the game-select screen on team play; its start button makes one
// team room (no room listed) and the match takes over.
TEST_F(MenuContent, PlayThenQuickTeamStartCreatesOneTeamRoom) {
    Loopback net(*runtime);
    ASSERT_TRUE(net.started);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    Press(*runtime, "GameSelectEkraniAcButton");
    EXPECT_TRUE(m->gameSelectEkrani->ActiveSelf());
    ASSERT_TRUE(net.Pump([&] { return m->quickBattleTDM->ActiveSelf(); }));
    Press(*runtime, "QuickBattleTDM");
    ASSERT_TRUE(net.Pump([&] { return HandedOff() && net.client->IsMessageQueueRunning(); }));
    const rt::Room* room = net.client->CurrentRoom();
    const auto& props = room->options.customRoomProperties;
    EXPECT_TRUE(props.at("MapName").IsString());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), props.at("MapName").AsString());
    EXPECT_EQ(props.at("GameMode").AsString(), "TDM");
    EXPECT_TRUE(props.at("RoundDuration").IsNumber());
    EXPECT_EQ(props.count("KillLimit"), 0u);
    EXPECT_EQ(room->options.customRoomPropertiesForLobby.size(), 4u);
    EXPECT_EQ(room->options.maxPlayers, 10);  // no remembered size: the middle of the 8 sizes
}

// A player's first day: the menu opens the day's reward calendar over the main screen; its buttons, tapped, pay
// the day and lead back to the main screen. Back from a match by the match's leave button, the main screen is
// there again and takes a second quick play.
TEST_F(MenuContent, LeavingAMatchBringsBackAMainScreenThatStartsAnother) {
    Loopback net(*runtime);
    ASSERT_TRUE(net.started);
    engine::PlayerPrefs::DeleteKey("PlayDateOld");  // the calendar not taken yet
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    for (int i = 0; i < 5; ++i) runtime->Step(0.05);
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->girisEkrani->ActiveSelf()) << "the calendar opens over the main screen";
    const int coins = SM::Profile()->TotalCoin();
    for (const char* step : {"DailyRewards/Calendar/Days/Day01/Take", "DailyRewards/Calendar/Offers/Common/Take",
                             "DailyRewards/Calendar/ToMenu"})
        ASSERT_TRUE(Tap(*runtime, step)) << step;
    EXPECT_GT(SM::Profile()->TotalCoin(), coins);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        m = engine::FindObjectOfType<ConnectMenu>();
        ASSERT_NE(m, nullptr);
        for (const char* shown : {"GameSelectEkraniAcButton", "SilahSecimEkraninaGitButton", "AnaSettingAcButton",
                                  "ProfileEkraniAcButton"}) {
            engine::GameObject* b = engine::GameObject::Find(shown);
            std::string why;
            EXPECT_TRUE(b && b->ActiveInHierarchy() && TouchPoint(b, &why)) << shown << ": " << why;
        }
        if (round == 2) break;
        Press(*runtime, "GameSelectEkraniAcButton");
        ASSERT_TRUE(net.Pump([&] { return m->quickBattleTDM->ActiveSelf(); }));
        Press(*runtime, "QuickBattleTDM");
        ASSERT_TRUE(net.Pump([&] { return HandedOff() && net.client->IsMessageQueueRunning(); }));
        ASSERT_NE(engine::SceneManager::GetActiveScene().Name(), "Menu");
        // The match's settings panel, then leave.
        ASSERT_TRUE(net.Pump([] {
            engine::GameObject* b = engine::GameObject::Find("settingsButton");
            return b && b->ActiveInHierarchy();
        }));
        Press(*runtime, "settingsButton");
        Press(*runtime, "leaveRoomButton");
        ASSERT_TRUE(net.Pump([] {
            return engine::SceneManager::GetActiveScene().Name() == "Menu" && engine::FindObjectOfType<ConnectMenu>();
        }));
        for (int i = 0; i < 5; ++i) runtime->Step(0.05);
    }
}

// Screen buttons show their screen, hide the one they leave and set the currency bar.
TEST_F(MenuContent, ScreenButtonsMoveBetweenScreens) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    struct Case {
        const char* button;
        engine::Ref<engine::GameObject> ConnectMenu::*shown;
        engine::Ref<engine::GameObject> ConnectMenu::*hidden;
        int currency;  // 1 shown, 0 hidden, -1 unchanged
    } cases[] = {
        {"AnaSettingAcButton", &ConnectMenu::anaSettingEkrani, &ConnectMenu::girisEkrani, 0},
        {"GraphicSettingAcButton", &ConnectMenu::graphicSettingEkrani, &ConnectMenu::anaSettingEkrani, -1},
        {"GraphicSettingKapaButton", &ConnectMenu::girisEkrani, &ConnectMenu::graphicSettingEkrani, 1},
        {"ProfileEkraniAcButton", &ConnectMenu::profileEkrani, &ConnectMenu::girisEkrani, 0},
        {"IsilGirEkraniAcButton", &ConnectMenu::profileIsimGirGo, &ConnectMenu::profileEkrani, 0},
        {"EnterNameButton", &ConnectMenu::girisEkrani, &ConnectMenu::profileIsimGirGo, 1},
        {"SpinEkraniAcButton", &ConnectMenu::spinEkrani, &ConnectMenu::girisEkrani, 1},
        {"SpinEkraniKapaButton", &ConnectMenu::girisEkrani, &ConnectMenu::spinEkrani, 1},
        {"GoldToCoinAcButton", &ConnectMenu::goldToCoinPanel, &ConnectMenu::main_Scenes, -1},
        {"GoldToCoinKapaButton", &ConnectMenu::main_Scenes, &ConnectMenu::goldToCoinRoot, -1},
        {"SilahSecimEkraninaGitButton", &ConnectMenu::silahSecimEkrani, &ConnectMenu::girisEkrani, 1},
        {"BackGunSelectionButton", &ConnectMenu::girisEkrani, &ConnectMenu::silahSecimEkrani, 1},
    };
    for (const Case& c : cases) {
        const bool before = m->gold_money_buttons->ActiveSelf();
        Press(*runtime, c.button);
        EXPECT_TRUE((m->*c.shown)->ActiveSelf()) << c.button;
        EXPECT_FALSE((m->*c.hidden)->ActiveSelf()) << c.button;
        EXPECT_EQ(m->gold_money_buttons->ActiveSelf(), c.currency < 0 ? before : c.currency == 1) << c.button;
    }
}

}  // namespace

namespace {

// The settings controls of the shipped menu: quality, saving the sliders, language, region.
TEST_F(MenuContent, SettingsControlsStoreAndApplyTheirValues) {
    engine::LogCapture logs;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    Press(*runtime, "AnaSettingAcButton");
    Press(*runtime, "GraphicSettingAcButton");
    Press(*runtime, "QualityHigh");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("qualityLevel", 0), 1);
    EXPECT_TRUE(engine::RenderSettings::Fog());
    EXPECT_TRUE(engine::GameObject::Find("HighEffects") != nullptr);
    Press(*runtime, "QualityLow");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("qualityLevel", 0), -1);
    EXPECT_FALSE(engine::RenderSettings::Fog());
    Press(*runtime, "GraphicSettingKapaButton");
    Press(*runtime, "AnaSettingAcButton");
    engine::GameObject::Find("SensitivitySlider")->GetComponent<ui::UISlider>()->SetValue(1);
    Press(*runtime, "SettingSaveButton");
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("sensitivity_value", 0), 3.0f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("music_value", 0), 0.2f);
    Press(*runtime, "LanguageRussian");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", 0), 2);
    Press(*runtime, "ServerAu");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Server", 0), 3);
    EXPECT_EQ(engine::GameObject::Find("ServerSettingName")->GetComponent<ui::UILabel>()->Text(), "Server : au");
    for (const auto& e : logs.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

// Every control of the settings screens, tapped, does its job: the stored value, and what it applies (fog and
// the high-quality objects, the screen size by its long side, the look sensitivity, the language, the region
// label). Each from a first start of the menu.
TEST_F(MenuContent, EverySettingsControlTappedStoresAndAppliesItsValue) {
    struct Case {
        std::vector<const char*> taps;  // from the main screen; the last one is the control
        const char* key;
        int stored;
        std::function<void()> applied;
    };
    auto screen = [](int w, int h) {
        return [=] {
            EXPECT_EQ(engine::Screen::Width(), w);
            EXPECT_EQ(engine::Screen::Height(), h);
        };
    };
    auto quality = [](bool high) {
        return [=] {
            EXPECT_EQ(engine::RenderSettings::Fog(), high);
            engine::GameObject* effects = engine::GameObject::Find("HighEffects");
            EXPECT_EQ(effects != nullptr && effects->ActiveInHierarchy(), high);
        };
    };
    auto language = [](const char* name) {
        return [=] { EXPECT_EQ(ui::Localization::Default().Language(), name); };
    };
    auto region = [](const char* code) {
        return [=] {
            EXPECT_EQ(engine::GameObject::Find("ServerSettingName")->GetComponent<ui::UILabel>()->Text(),
                      std::string("Server : ") + code);
        };
    };
    const std::vector<const char*> graphics = {"AnaSettingAcButton", "GraphicSettingAcButton"};
    auto on = [&](std::vector<const char*> path, const char* control) {
        path.push_back(control);
        return path;
    };
    const Case cases[] = {
        {on(graphics, "QualityHigh"), "qualityLevel", 1, quality(true)},
        {on(graphics, "QualityMid"), "qualityLevel", 0, quality(false)},
        {on(graphics, "QualityLow"), "qualityLevel", -1, quality(false)},
        // The menu's start sets 1280 x 720 on the 16:9 screen; the presets keep its shape.
        {on(graphics, "Resolution960"), nullptr, 0, screen(960, 540)},
        {on(graphics, "Resolution1440"), nullptr, 0, screen(1440, 810)},
        {on(graphics, "Resolution1520"), nullptr, 0, screen(1520, 855)},
        {on(graphics, "Resolution1920"), nullptr, 0, screen(1920, 1080)},
        {on(graphics, "Resolution2340"), nullptr, 0, screen(2340, 1316)},
        {{"AnaSettingAcButton", "FireManual"}, "FireOption", 1, nullptr},
        {{"AnaSettingAcButton", "FireManual", "FireAuto"}, "FireOption", 0, nullptr},
        {{"AnaSettingAcButton", "LanguageTurkish"}, "Language", 1, language("Turkish")},
        {{"AnaSettingAcButton", "LanguageRussian"}, "Language", 2, language("Russian")},
        {{"AnaSettingAcButton", "LanguageRussian", "LanguageEnglish"}, "Language", 0, language("English")},
        {{"AnaSettingAcButton", "ServerUs"}, "Server", 1, region("us")},
        {{"AnaSettingAcButton", "ServerAsia"}, "Server", 2, region("asia")},
        {{"AnaSettingAcButton", "ServerJp"}, "Server", 4, region("jp")},
        {{"AnaSettingAcButton", "ServerJp", "ServerEu"}, "Server", 0, region("eu")},
        {{"ServerButton", "AuButton"}, "Server", 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.back());
        TearDown();
        StartRuntime(std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        engine::Screen::SetResolution(1920, 1080, false);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        runtime->Step(0.02);
        ASSERT_EQ(engine::Screen::Width(), 1280);
        for (const char* name : c.taps) ASSERT_TRUE(Tap(*runtime, name)) << name;
        if (c.key) EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -9), c.stored);
        if (c.applied) c.applied();
    }
    ui::Localization::Default().SetLanguage("English");

    // The save button: the sliders' positions stored, the sensitivity (position x 3, below 0.1 taken as 0.3)
    // in use at once.
    struct Save {
        float music, slider, stored;
    } saves[] = {{0.7f, 0.02f, 0.3f}, {0.2f, 0.04f, 0.12f}, {0.0f, 1.0f, 3.0f}};
    for (const Save& v : saves) {
        TearDown();
        StartRuntime(std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        runtime->Step(0.02);
        ASSERT_TRUE(Tap(*runtime, "AnaSettingAcButton"));
        engine::GameObject::Find("MusicSlider")->GetComponent<ui::UISlider>()->SetValue(v.music);
        engine::GameObject::Find("SensitivitySlider")->GetComponent<ui::UISlider>()->SetValue(v.slider);
        ASSERT_TRUE(Tap(*runtime, "SettingSaveButton"));
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("music_value", -1), v.music) << v.slider;
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("sensitivity_value", -1), v.stored) << v.slider;
        EXPECT_FLOAT_EQ(GameSettings::mouseSensitivity, v.stored) << v.slider;
    }
}

// The graphics settings carry the cameras' shipped post effect: its tint lights the menu, and the quality
// buttons switch the effect.
TEST_F(MenuContent, GraphicSettingsLightTheMenuWithThePostEffectsTintAndSwitchTheEffect) {
    engine::RenderSettings::Reset();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    auto* effect = engine::Assets::Load<engine::PostEffectSettings>("MobilePostProcessing");
    ASSERT_TRUE(effect);
    ASSERT_TRUE(GraphicManager::Instance);
    EXPECT_EQ(GraphicManager::Instance->postEffectSettings.get(), effect);
    const engine::Color ambient = engine::RenderSettings::AmbientLight();
    EXPECT_NEAR(ambient.r, effect->colorizeTint.r, 1.0f / 255);
    EXPECT_NEAR(ambient.g, effect->colorizeTint.g, 1.0f / 255);
    EXPECT_NEAR(ambient.b, effect->colorizeTint.b, 1.0f / 255);
    Press(*runtime, "AnaSettingAcButton");
    Press(*runtime, "GraphicSettingAcButton");
    Press(*runtime, "QualityHigh");
    EXPECT_TRUE(engine::PostEffect::SwitchedOn());
    Press(*runtime, "QualityMid");
    EXPECT_FALSE(engine::PostEffect::SwitchedOn());
}

// The social screen's referral reward, its goal reached, pays its gold through the shipped menu's own ledger.
TEST_F(MenuContent, ReferralRewardPaysItsGoldInTheShippedMenu) {
    engine::PlayerPrefs::SetInt("FriendCount", 5);
    engine::PlayerPrefs::SetInt("HedefFriendCount", 8);
    engine::PlayerPrefs::SetInt("FriendSystemRun", 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ASSERT_TRUE(CoinController::Static) << "the menu has no ledger";
    const int gold = SM::Profile()->TotalGold();
    auto* screen = engine::FindObjectOfType<FBscript>(true);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(FacebookManager::SetScreenFriendCount);
    FacebookManager::SetScreenFriendCount(8);
    auto click = [](engine::GameObject* go) {
        ASSERT_TRUE(go && go->ActiveInHierarchy()) << (go ? go->Name() : "none");
        go->GetComponent<ui::UIButton>()->OnPointerClick();
    };
    click(screen->GetTransform()->Find("ReferButton")->GetGameObject());
    ASSERT_TRUE(screen->referPrizeEkrani->ActiveSelf());
    ASSERT_TRUE(screen->getGoldsButton);
    screen->getGoldsButton->SetActive(true);  // as the referral check shows it for a reached goal
    engine::GameObject* reward = screen->getGoldsButton->GetTransform()->Find("Button")->GetGameObject();
    click(reward);
    runtime->Step(0.02);
    EXPECT_EQ(SM::Profile()->TotalGold(), gold + 150);
    EXPECT_EQ(CoinController::totalGold, gold + 150);
    // Shown again at once (before any friends answer), a second press pays nothing more.
    click(screen->GetTransform()->Find("ReferButton")->GetGameObject());
    screen->getGoldsButton->SetActive(true);
    click(reward);
    runtime->Step(0.02);
    EXPECT_EQ(SM::Profile()->TotalGold(), gold + 150);
}

}  // namespace

namespace {

// The shipped country panel: sixteen flag controls named by country number; pressing "7" sets the profile's
// country, the player's flag sprite and the model's flag texture; the statistics panel counts the fights.
TEST_F(MenuContent, CountryPanelFlagsSetTheCountryAndTheStatisticsCountFights) {
    SM::sm()->LoadProfile("Flagger");
    SM::Profile()->SetWin_Stat(3);
    SM::Profile()->SetLose_Stat(2);
    SM::Profile()->SetDraw_Stat(1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    UlkeSecim* u = UlkeSecim::Static.get();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->bayrakSprite->spriteName, "0");
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(u->ulkeSecPanel->GetTransform()->Find(std::to_string(i)), nullptr) << i;
    u->UlkeSecimAc();  // the layout editor's save opens it for a player without a country
    FlagSystem* flags = FlagSystem::Static.get();
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(flags->flags.size(), 16u);
    for (const auto& f : flags->flags) {
        ASSERT_TRUE(f);
        EXPECT_GT(f->Width(), 0);
    }
    EXPECT_FALSE(flags->flags[7]->GetPixel(0, 0) == flags->flags[0]->GetPixel(0, 0));
    Press(*runtime, "7");
    EXPECT_EQ(SM::Profile()->Country(), 7);
    EXPECT_EQ(u->bayrakSprite->spriteName, "7");
    ASSERT_TRUE(flags->flagMaterial);
    EXPECT_EQ(flags->flagMaterial->MainTexture(), flags->flags[7].get());  // the model's flag follows
    EXPECT_FALSE(u->ulkeSecPanel->ActiveSelf());
    StatisticManager* stats = StatisticManager::Static.get();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->fightCountLabel->Text(), "6");
    EXPECT_EQ(stats->playerNameUI->Text(), "Flagger");

    // A fresh player's first hint: the weapon upgrade.
    UI_Tutorial* hints = UI_Tutorial::Static.get();
    ASSERT_NE(hints, nullptr);
    ASSERT_EQ(hints->weaponUpgradeIdentificator.size(), 1u);
    EXPECT_TRUE(hints->weaponUpgradeIdentificator[0]->ActiveSelf());
    EXPECT_FALSE(hints->singlePlayerIdentificator[0]->ActiveSelf());
}

}  // namespace

namespace {

// The topmost widget drawn at a screen point that shows anything there (a fully transparent one hides nothing).
engine::GameObject* DrawnOnTop(engine::Vector2 p) {
    engine::GameObject* top = nullptr;
    for (const ui::DrawItem& d : ui::CollectDrawList()) {
        const engine::Rect& r = d.screenRect;
        if (d.color.a > 0 && p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height)
            top = d.object.get();
    }
    return top;
}

// Every button, toggle and text field of the menu's "UI Root" shown takes a finger's touch at its centre, unless a pop-up's blocker
// lies above it (then that pop-up's own controls do).
std::vector<std::string> Unreachable() {
    ConnectMenu* m = engine::FindObjectOfType<ConnectMenu>();
    engine::GameObject* menu_root = ui::UIRoot::Of(m->main_Scenes->GetTransform())->GetGameObject();
    std::vector<ui::UICollider*> blockers;
    for (ui::UICollider* c : engine::FindObjectsOfType<ui::UICollider>())
        if (c->fullScreen && c->IsActiveAndEnabled()) blockers.push_back(c);
    std::vector<std::string> out;
    for (ui::UICollider* c : engine::FindObjectsOfType<ui::UICollider>()) {
        engine::GameObject* go = c->GetGameObject();
        // The menu's own controls and its weapon screen (the shop's); other subsystems' placements answer for
        // their own layout.
        const bool menus = Within(go, menu_root) || (m->silahSecimEkrani && Within(go, m->silahSecimEkrani.get()));
        if (c->fullScreen || !c->IsActiveAndEnabled() || !menus) continue;
        if (!go->GetComponent<ui::UIButton>() && !go->GetComponent<ui::UIToggle>() &&
            !go->GetComponent<ui::UIInput>())
            continue;
        const bool blocked = std::any_of(blockers.begin(), blockers.end(), [&](ui::UICollider* b) {
            return b->Depth() > c->Depth() && !Within(go, b->GetGameObject());
        });
        std::string why;
        if (blocked) continue;
        const auto p = TouchPoint(go, &why);
        if (!p) {
            out.push_back(why);
            continue;
        }
        // What the player sees at that point: the control (or its caption), not another screen's widget.
        engine::GameObject* top = DrawnOnTop(*p);
        if (top && !Within(top, go) && !Within(go, top))
            out.push_back(go->Name() + " is drawn over by " + top->Name());
    }
    return out;
}

// Every screen of the shipped menu, reached by a player's taps: each control it shows is there to be tapped.
TEST_F(MenuContent, EveryShownControlOfEveryScreenTakesItsTouch) {
    struct Case {
        const char* screen;
        std::vector<std::string> taps;
    } cases[] = {
        {"main", {}},
        {"regions", {"ServerButton"}},
        {"team fight", {"GameSelectEkraniAcButton"}},
        {"deathmatch", {"GameSelectEkraniAcButton", "QuickDeathMatchTab"}},
        {"nations", {"GameSelectEkraniAcButton", "NationFightTab"}},
        {"one against one", {"GameSelectEkraniAcButton", "VsTab"}},
        {"custom lobby", {"GameSelectEkraniAcButton", "CustomButton"}},
        {"create", {"GameSelectEkraniAcButton", "CustomButton", "CreatePanelButton"}},
        {"create free for all", {"GameSelectEkraniAcButton", "CustomButton", "CreatePanelButton", "FfaButton"}},
        {"weapons", {"SilahSecimEkraninaGitButton"}},
        {"weapons, rifles", {"SilahSecimEkraninaGitButton", "TabRifle"}},
        {"weapons, armour", {"SilahSecimEkraninaGitButton", "TabArmor"}},
        {"weapons from game select", {"GameSelectEkraniAcButton", "SilahSecimEkraninaGit_InventoryButton"}},
        {"scoreboard", {"ScoreboardAcButton"}},
        {"modes", {"SelectGameModeEkraniButton"}},
        {"our team", {"OurTeamButton"}},
        {"videos", {"YoutubeVideoAcButton"}},
        {"spin", {"SpinEkraniAcButton"}},
        {"free coins", {"FreeMoneyACButton"}},
        {"settings", {"AnaSettingAcButton"}},
        {"graphics", {"AnaSettingAcButton", "GraphicSettingAcButton"}},
        {"controls", {"AnaSettingAcButton", "KontrolSettingButton"}},
        {"profile", {"ProfileEkraniAcButton"}},
        {"name entry", {"ProfileEkraniAcButton", "IsilGirEkraniAcButton"}},
        {"exchange", {"GoldToCoinAcButton"}},
        {"rating", {"RateUsButton"}},
        {"back from the lobby", {"GameSelectEkraniAcButton", "CustomButton", "BackLobbyButton"}},
        {"back from settings", {"AnaSettingAcButton", "AnaSettingsKapaButton"}},
        {"back from the game-select screen", {"GameSelectEkraniAcButton", "GameSelectBackButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TearDown();  // each screen from a first start
        StartRuntime(std::filesystem::path(DROVASK_SOURCE_DIR) / "content");
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        for (int i = 0; i < 3; ++i) runtime->Step(0.02);
        for (const std::string& name : c.taps) ASSERT_TRUE(Tap(*runtime, name));
        for (int i = 0; i < 10; ++i) runtime->Step(0.05);  // the map poller settles the start buttons
        for (const std::string& why : Unreachable()) ADD_FAILURE() << why;
    }
}

}  // namespace

namespace {

// The captions of the menu's buttons are localisation keys each language's table has; a language switch
// relabels the shown ones.
TEST_F(MenuContent, ButtonCaptionsAreKeysOfEveryLanguage) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    std::map<std::string, nlohmann::json> tables;
    for (const char* lang : {"English", "Turkish", "Russian"}) {
        std::ifstream in(std::filesystem::path(DROVASK_SOURCE_DIR) / "content" / "localization" /
                         (std::string(lang) + ".json"));
        tables[lang] = nlohmann::json::parse(in);
    }
    int captions = 0;
    for (ui::UILocalize* l : engine::FindObjectsOfType<ui::UILocalize>(true)) {
        captions += l->GetGameObject()->Name() == "Caption";
        for (const auto& [lang, table] : tables) EXPECT_TRUE(table.contains(l->key)) << lang << ": " << l->key;
    }
    EXPECT_GE(captions, 60);
    ui::Localization::Default().SetLanguage("Russian");
    runtime->Step(0.02);
    engine::GameObject* play = engine::GameObject::Find("GameSelectEkraniAcButton");
    ASSERT_NE(play, nullptr);
    engine::Transform* caption = play->GetTransform()->Find("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetGameObject()->GetComponent<ui::UILabel>()->Text(), "ИГРАТЬ");
    // The information panel's lines too.
    InfoPanel* info = engine::FindObjectOfType<InfoPanel>(true);
    ASSERT_NE(info, nullptr);
    engine::Transform* lineAt = info->GetTransform()->Find("InfoScroll/InfoContent/Line1");
    ASSERT_NE(lineAt, nullptr);
    engine::GameObject* line = lineAt->GetGameObject();
    EXPECT_EQ(line->GetComponent<ui::UILabel>()->Text(), "FFA: каждый против всех");
    ui::Localization::Default().SetLanguage("English");
    runtime->Step(0.02);
    EXPECT_EQ(line->GetComponent<ui::UILabel>()->Text(), "FFA: every player against all");
}

// Every text the menu's content gives a label is a key of the three tables, but for those shown as they stand
// in every language: region codes, amounts and sizes, language names in their own language, map names (the
// build list's), and the text fields' placeholders the controller reads back.
TEST_F(MenuContent, StaticLabelsOfTheMenuAreKeysOfEveryLanguage) {
    std::vector<std::string> asTheyStand = {"EU", "US", "ASIA", "AU", "JP", "50", "100", "250", "1000", "960",
                                            "1280", "1440", "1520", "1920", "2340", "ENGLISH", "TÜRKÇE",
                                            "РУССКИЙ", "Press here to type", "..."};
    for (const auto& s : engine::Assets::Load<GameDataBuild>("GameDataBuild")->AllScenes)
        asTheyStand.push_back(s.ShowName);
    auto read = [](const std::string& file) {
        std::ifstream in(std::filesystem::path(DROVASK_SOURCE_DIR) / "content" / file);
        return nlohmann::json::parse(in);
    };
    std::vector<std::string> plain;
    int keyed = 0;
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                              const std::string& path) {
        if (o.contains("template")) {
            // The menu's own placements; other subsystems' templates answer for their texts.
            if (o["template"] == "MenuInfoPanel") walk(read("templates/MenuInfoPanel.json"), path);
            return;
        }
        const std::string here = path + "/" + o.value("name", "");
        bool localised = false;
        std::string text;
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            if (c["type"] == "UILocalize") localised = true;
            if (c["type"] == "UILabel" && c.contains("fields")) text = c["fields"].value("text", "");
        }
        if (localised) ++keyed;
        if (!text.empty() && !localised &&
            std::find(asTheyStand.begin(), asTheyStand.end(), text) == asTheyStand.end())
            plain.push_back(here + ": " + text);
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, here);
    };
    const nlohmann::json scene = read("scenes/Menu.json");
    for (const auto& o : scene["objects"]) walk(o, "");
    EXPECT_TRUE(plain.empty()) << ::testing::PrintToString(plain);
    EXPECT_GE(keyed, 70);
}

}  // namespace

namespace {

// The menu plays its music from the start, looped, and a tapped button's click reaches the menu's sound hub.
TEST_F(MenuContent, MenuPlaysItsMusicAndItsButtonsClick) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    engine::GameObject* music = engine::GameObject::Find("MenuMusic");
    ASSERT_NE(music, nullptr);
    auto* source = music->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip(), engine::Assets::Load<engine::AudioClip>("Menu/music"));
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());

    SoundController* hub = SoundController::Static.get();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->clickSound, nullptr);
    ASSERT_TRUE(Tap(*runtime, "AnaSettingAcButton"));
    bool clicked = false;
    for (const auto& s : hub->audioSources)
        for (const auto& v : s->Voices()) clicked |= v.clip == hub->clickSound.get();
    EXPECT_TRUE(clicked);
}

}  // namespace

namespace {

// The settings screen lists the desktop keys the client hands in, one line each, as plain text.
TEST_F(MenuContent, SettingsScreenListsTheDesktopKeys) {
    KeyTable::SetRows({{"W A S D", "Move"}, {"[R]", "Reload"}});
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    runtime->Step(0.02);
    ASSERT_TRUE(Tap(*runtime, "AnaSettingAcButton"));
    engine::GameObject* keys = engine::GameObject::Find("KeysLabel");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetComponent<ui::UILabel>()->PlainText(), "W A S D : Move\n[R] : Reload");
    KeyTable::SetRows({});
}

}  // namespace

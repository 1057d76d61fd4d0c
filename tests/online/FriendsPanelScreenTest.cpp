// The friends panel in the shipped menu scene, connected to a room server on loopback: with a friend in a
// room, a received request and the add-friend area open, every control the panel shows takes a finger's touch
// at its centre (nothing of the menu, its other screens or the canvas lies over it), and the closed panel's
// toggle covers none of the social screen's buttons. On every menu screen a player reaches, no widget of the
// online placements lies over a shown control of the menu or the shop, and each is drawn inside a UI root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/Extension.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "foundation/SaveManager.h"
#include "match/MatchTypes.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "online/FBscript.h"
#include "online/FriendsMenuUIManager.h"
#include "online/OnlineTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/realtime/Network.h"
#include "platform/realtime/RoomServer.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "tests/platform/ui/FingerTaps.h"

namespace {

namespace fs = std::filesystem;

class FriendsPanelScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        ASSERT_TRUE(RegisterOnlineTypes());
        dir = fs::temp_directory_path() / ("drovask_friends_screen_" + std::to_string(::getpid()));
        std::string error;
        rt::ServerConfig rc;
        rc.regions = {"eu"};
        rooms = std::make_unique<rt::RoomServer>(rc);
        ASSERT_TRUE(rooms->Start(&error)) << error;
        realtime = MakeRealtime();
        rt::Network::SetInstance(realtime.get());
        NetworkCallbacks::SetClient(realtime.get());

        engine::RuntimeOptions o;
        o.contentRoot = fs::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = dir;
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{dir / "credentials.bin", dir / "keys" / "key"}));
        // What the start-up scene leaves behind: the save manager with a logged-in player, the build asset.
        engine::SceneManager::CreateScene("Start");
        auto* go = engine::GameObject::Create("SaveManager");
        go->SetActive(false);
        go->AddComponent<SaveManager>()->IsDontDestroyOnLoad = true;
        go->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        go->SetActive(true);
        engine::PlayerPrefs::SetInt("Tutor", 1);
        engine::PlayerPrefs::SetInt("Kayitli", 1);
        engine::PlayerPrefs::SetString("PlayDateOld", Extension::LocalNowSlashed());
    }
    void TearDown() override {
        ConnectMenu::ResetStatics();
        SaveManager::SetCredentialStore(nullptr);
        runtime->Shutdown();
        runtime.reset();
        NetworkCallbacks::SetClient(nullptr);
        rt::Network::SetInstance(nullptr);
        friendRealtime.reset();
        realtime.reset();
        rooms->Stop();
        fs::remove_all(dir);
    }
    std::unique_ptr<rt::Client> MakeRealtime() {
        rt::ClientSettings s;
        s.regions["eu"] = "127.0.0.1:" + std::to_string(rooms->Port());
        s.appVersion = "1.45";
        return std::make_unique<rt::Client>(s);
    }
    bool Pump(const std::function<bool()>& done, double seconds = 15) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            runtime->Step(0.05);
            realtime->Update();
            if (friendRealtime) friendRealtime->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    fs::path dir;
    std::unique_ptr<rt::RoomServer> rooms;
    std::unique_ptr<rt::Client> realtime, friendRealtime;
    std::unique_ptr<engine::Runtime> runtime;
};

using uitest::Tap;
using uitest::TouchPoint;

// The shown buttons, toggles and text inputs under `root` that a finger cannot reach, one line each; how many
// were shown.
std::vector<std::string> Unreachable(engine::Component* root, int* shown) {
    std::vector<std::string> out;
    *shown = 0;
    for (ui::UICollider* c : root->GetComponentsInChildren<ui::UICollider>()) {
        engine::GameObject* go = c->GetGameObject();
        if (!c->IsActiveAndEnabled() || (!go->GetComponent<ui::UIButton>() && !go->GetComponent<ui::UIToggle>() &&
                                         !go->GetComponent<ui::UIInput>()))
            continue;
        ++*shown;
        std::string path;
        for (engine::Transform* t = go->GetTransform(); t && t != root->GetTransform(); t = t->Parent())
            path = "/" + t->GetGameObject()->Name() + path;
        std::string why;
        if (!TouchPoint(go, &why)) out.push_back(path + ": " + why);
    }
    return out;
}

TEST_F(FriendsPanelScreen, EveryShownControlOfThePanelTakesItsTouchInTheMenu) {
    SM::sm()->LoadProfile("Bora");
    SM::LoginInfo()->loginMethod = LoginInfo::LoginMethod::Quarnel;
    SM::Profile()->SetfriendList(NameList{"Ayla"});
    SM::Profile()->SetfriendRequestsList(NameList{"Cem"});
    // The friend waits in a room with space, so the row offers to join it.
    friendRealtime = MakeRealtime();
    friendRealtime->SetNickName("Ayla");
    friendRealtime->SetAuthUserId("Ayla");
    ASSERT_TRUE(friendRealtime->ConnectToRegion("eu"));
    ASSERT_TRUE(Pump([&] { return friendRealtime->InLobby(); }));
    rt::RoomOptions room;
    room.maxPlayers = 4;
    ASSERT_TRUE(friendRealtime->CreateRoom("Ayla's room", room));
    ASSERT_TRUE(Pump([&] { return friendRealtime->InRoom(); }));

    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    FriendsMenuUIManager* panel = nullptr;
    ASSERT_TRUE(Pump([&] { return (panel = FriendsMenuUIManager::Instance()) && realtime->InLobby(); }));
    for (int i = 0; i < 20; ++i) runtime->Step(0.05);  // the menu's opening screens settle
    engine::Transform* button = panel->GetTransform()->Find("FriendsButton");
    ASSERT_TRUE(button);
    // The closed panel's toggle leaves the social screen's buttons beside it free.
    int shown = 0;
    FBscript* social = engine::FindObjectOfType<FBscript>();
    ASSERT_TRUE(social);
    for (const std::string& why : Unreachable(social, &shown)) ADD_FAILURE() << "social screen: " << why;
    EXPECT_GE(shown, 3);
    ASSERT_TRUE(Pump([&] { return realtime->InLobby(); }));
    ASSERT_TRUE(Tap(*runtime, button->GetGameObject()));
    ASSERT_TRUE(panel->content->ActiveSelf()) << "the toggle opens the panel";
    ASSERT_TRUE(Pump([&] {
        return panel->spawnedFriendItems.size() == 1 && panel->spawnedFriendItems[0]->joinRoomButton &&
               panel->spawnedFriendItems[0]->joinRoomButton->GetGameObject()->ActiveInHierarchy() &&
               panel->FriendRequestsArea->ActiveSelf();
    }));
    for (const std::string& why : Unreachable(panel, &shown)) ADD_FAILURE() << why;
    // Toggle, add button, the friend row's join and remove buttons, the request row's accept and deny.
    EXPECT_EQ(shown, 6);

    ASSERT_TRUE(Tap(*runtime, panel->GetTransform()->Find("Content/AddFriendButton")->GetGameObject()));
    ASSERT_TRUE(panel->addFriendArea->ActiveInHierarchy()) << "the add button opens the add-friend area";
    for (const std::string& why : Unreachable(panel, &shown)) ADD_FAILURE() << "add-friend area: " << why;
    EXPECT_EQ(shown, 9);  // and the name input, send and close
    ASSERT_TRUE(Tap(*runtime, panel->addFriendArea->GetTransform()->Find("CloseButton")->GetGameObject()));
    EXPECT_FALSE(panel->addFriendArea->ActiveSelf());
}

bool Within(engine::GameObject* go, engine::GameObject* ancestor) {
    for (engine::Transform* t = go->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// A collider's box on the screen, in pixels from the lower left.
engine::Rect ScreenBox(ui::UICollider* c) {
    const engine::Rect box = c->LocalBox();
    engine::Transform* t = c->GetGameObject()->GetTransform();
    ui::UIRoot* root = ui::UIRoot::Of(t);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vector2 corner : {engine::Vector2{box.x, box.y}, engine::Vector2{box.XMax(), box.YMax()}}) {
        const engine::Vector3 world = t->TransformPoint({corner.x, corner.y, 0});
        const engine::Vector2 p = root ? root->WorldToScreen(world) : engine::Vector2{world.x, world.y};
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

// Every screen of the menu the online placements show over, reached by a player's taps: none of their widgets
// (the closed friends panel, the social screen, the room search, the hosted-room screens) lies over a shown
// button, toggle or text field of the menu or the shop, and each is drawn inside a UI root.
TEST_F(FriendsPanelScreen, OnlineWidgetsCoverNoControlOfAnyMenuScreen) {
    SM::sm()->LoadProfile("Bora");
    SM::LoginInfo()->loginMethod = LoginInfo::LoginMethod::Quarnel;
    struct Case {
        const char* screen;
        std::vector<std::string> taps;
    } cases[] = {
        {"main", {}},
        {"game select", {"GameSelectEkraniAcButton"}},
        {"deathmatch", {"GameSelectEkraniAcButton", "QuickDeathMatchTab"}},
        {"custom lobby", {"GameSelectEkraniAcButton", "CustomButton"}},
        {"shop", {"SilahSecimEkraninaGitButton"}},
        {"shop, rifles", {"SilahSecimEkraninaGitButton", "TabRifle"}},
        {"shop, snipers", {"SilahSecimEkraninaGitButton", "TabSniper"}},
        {"shop, skins", {"SilahSecimEkraninaGitButton", "OpenSkins"}},
        {"shop from game select", {"GameSelectEkraniAcButton", "SilahSecimEkraninaGit_InventoryButton"}},
        {"settings", {"AnaSettingAcButton"}},
        {"graphics", {"AnaSettingAcButton", "GraphicSettingAcButton"}},
        {"controls", {"AnaSettingAcButton", "KontrolSettingButton"}},
        {"profile", {"ProfileEkraniAcButton"}},
        {"name entry", {"ProfileEkraniAcButton", "IsilGirEkraniAcButton"}},
    };
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    ASSERT_TRUE(Pump([&] { return FriendsMenuUIManager::Instance() && realtime->InLobby(); }));
    for (int i = 0; i < 20; ++i) runtime->Step(0.05);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));  // each screen from the menu's first screen
        ASSERT_TRUE(Pump([&] { return FriendsMenuUIManager::Instance() && realtime->InLobby(); }));
        for (int i = 0; i < 20; ++i) runtime->Step(0.05);
        for (const std::string& name : c.taps) {
            engine::GameObject* go = engine::GameObject::Find(name);
            ASSERT_TRUE(go) << name;
            ASSERT_TRUE(Tap(*runtime, go)) << name;
        }
        for (int i = 0; i < 10; ++i) runtime->Step(0.05);
        std::vector<engine::GameObject*> online;
        for (const char* name : {"FriendsPanel", "FBscript", "SearchRoomManager", "HostMenu"}) {
            engine::GameObject* go = engine::GameObject::Find(name);
            ASSERT_TRUE(go) << name;
            online.push_back(go);
        }
        auto isOnline = [&](engine::GameObject* go) {
            return std::any_of(online.begin(), online.end(), [&](engine::GameObject* r) { return Within(go, r); });
        };
        std::vector<ui::UICollider*> blockers, controls;
        for (ui::UICollider* col : engine::FindObjectsOfType<ui::UICollider>()) {
            engine::GameObject* go = col->GetGameObject();
            if (!col->IsActiveAndEnabled()) continue;
            if (col->fullScreen) {
                blockers.push_back(col);
            } else if (!isOnline(go) && (go->GetComponent<ui::UIButton>() || go->GetComponent<ui::UIToggle>() ||
                                         go->GetComponent<ui::UIInput>())) {
                controls.push_back(col);
            }
        }
        int drawn = 0;
        for (const ui::DrawItem& d : ui::CollectDrawList()) {
            engine::GameObject* go = d.object.get();
            if (!go || !isOnline(go) || d.color.a <= 0) continue;
            ++drawn;
            if (!ui::UIRoot::Of(go->GetTransform())) ADD_FAILURE() << go->Name() << " is drawn without a UI root";
            for (ui::UICollider* col : controls) {
                // A pop-up's curtain above the control takes its touches; what lies over both is the pop-up's.
                const bool behindCurtain = std::any_of(blockers.begin(), blockers.end(), [&](ui::UICollider* b) {
                    return b->Depth() > col->Depth() && !Within(col->GetGameObject(), b->GetGameObject());
                });
                if (!behindCurtain && Overlap(d.screenRect, ScreenBox(col)))
                    ADD_FAILURE() << go->GetTransform()->Parent()->GetGameObject()->Name() << "/" << go->Name()
                                  << " lies over " << col->GetGameObject()->Name();
            }
        }
        EXPECT_GE(drawn, 4);  // the friends toggle and the social screen's buttons at least
    }
}

}  // namespace

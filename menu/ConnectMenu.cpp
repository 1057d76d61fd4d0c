#include "menu/ConnectMenu.h"

#include "foundation/SaveManager.h"
#include "hud/ControlSettings.h"
#include "match/RoomController.h"
#include "match/SpawnManager.h"
#include "menu/TutorGate.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"

using engine::PlayerPrefs;

void ConnectMenu::Awake() {
    if (!SM::sm()) {
        returnedToStart = true;
        // Destroy first: a load outside a frame happens at once and takes this object with it.
        engine::Destroy(this);
        engine::SceneManager::LoadScene(0);
    }
}

void ConnectMenu::Start() {
    if (returnedToStart) return;
    switch (MenuStartFromPrefs()) {
        case MenuStart::Tutorial:
            StartCoroutine(Tutor_Baslat());
            break;
        case MenuStart::LayoutEditor:
            if (auto* cs = engine::FindObjectOfType<ControlSettings>()) {
                if (cs->kontrolSettingPanel) cs->kontrolSettingPanel->SetActive(true);
                if (cs->girisPanel) cs->girisPanel->SetActive(false);
            }
            break;
        case MenuStart::EntryPanel:
            break;
    }
}

engine::Routine ConnectMenu::Tutor_Baslat() {
    rt::Client* c = Client();
    if (!c) {
        engine::LogWarning("ConnectMenu: no realtime client, the tutorial cannot start");
        co_return;
    }
    while (c->State() == rt::ClientState::Initialising || c->State() == rt::ClientState::Connecting)
        co_await engine::NextFrame();
    while (c->IsConnected() && !c->OfflineMode()) {
        c->Disconnect();
        co_await engine::NextFrame();
    }
    PlayerPrefs::SetInt("PrivateRoom", 0);
    PlayerPrefs::SetInt("SingleMode", 1);
    PlayerPrefs::SetInt("NationMatch", 0);
    co_await engine::WaitForSeconds(0.1f);
    PlayerPrefs::SetInt("ghostMode", 0);
    c->SetOfflineMode(true);
    rt::RoomOptions options;
    options.customRoomProperties = {{"MapName", "Tutor"}, {"GameMode", "TDM"}, {"RoundDuration", 1200.0f}};
    const std::string name = "Oda" + std::to_string(engine::Random::Range(0, 1000000));
    co_await engine::WaitForSeconds(1);
    if (!c->CreateRoom(name, options)) engine::LogWarning("ConnectMenu: the tutorial's room was refused");
}

void ConnectMenu::OnDestroy() {
    if (sceneLoaded_) engine::SceneManager::RemoveSceneLoaded(sceneLoaded_);
    sceneLoaded_ = 0;
    NetworkCallbacks::OnDestroy();
}

void ConnectMenu::OnJoinedRoom() {
    rt::Client* c = Client();
    if (!c || !c->InRoom()) return;
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    c->SetLocalPlayerProperties(MatchJoinPlayerProperties(p ? p->Country() : 0));
    c->SetMessageQueueRunning(false);
    const auto& room = c->CurrentRoom()->options.customRoomProperties;
    auto map = room.find("MapName");
    if (map == room.end() || !map->second.IsString()) return;
    // This object outlives the menu scene until the map has loaded and the controller exists.
    engine::DontDestroyOnLoad(GetGameObject());
    if (!sceneLoaded_)
        sceneLoaded_ = engine::SceneManager::AddSceneLoaded([this](engine::Scene scene, engine::LoadSceneMode) {
            if (scene.BuildIndex() <= 1) return;
            HandOff();
            engine::Destroy(GetGameObject());
        });
    engine::SceneManager::LoadScene(map->second.AsString());
}

bool ConnectMenu::JoinOrCreateMatch(const MatchRoomSetup& setup) {
    rt::Client* c = Client();
    if (!c || !c->IsConnectedAndReady() || c->InRoom()) return false;
    rt::ClientState st = c->State();
    if (st != rt::ClientState::ConnectedToMaster && st != rt::ClientState::JoinedLobby) return false;
    return c->JoinOrCreateRoom(MatchRoomName(setup), MatchRoomOptions(setup));
}

engine::GameObject* ConnectMenu::HandOff() {
    SpawnManager* sm = SpawnManager::Static.get();
    if (!sm) return nullptr;
    engine::Vector3 pos;
    engine::Quaternion rot = engine::Quaternion::Identity();
    if (sm->WelcomeCamera) {
        pos = sm->WelcomeCamera->Position();
        rot = sm->WelcomeCamera->Rotation();
    }
    engine::GameObject* go = engine::Assets::InstantiateTemplate("_RoomController", pos, rot);
    if (!go) return nullptr;
    if (auto* rc = go->GetComponent<RoomController>()) {
        rc->teamASpawnPoints.assign(sm->SpawnPointsA.begin(), sm->SpawnPointsA.end());
        rc->teamBSpawnPoints.assign(sm->SpawnPointsB.begin(), sm->SpawnPointsB.end());
        if (sm->WelcomeCamera && !rc->welcomeCamera) rc->welcomeCamera = sm->WelcomeCamera->GetGameObject();
    }
    return go;
}

int MatchModePrefs::SingleMode() { return PlayerPrefs::GetInt("SingleMode", 0); }
int MatchModePrefs::NationMatch() { return PlayerPrefs::GetInt("NationMatch", 0); }
int MatchModePrefs::ghostMode() { return PlayerPrefs::GetInt("ghostMode", 0); }
int MatchModePrefs::QuickPlayMode() { return PlayerPrefs::GetInt("QuickPlayMode", 1); }
int MatchModePrefs::Ranked() { return PlayerPrefs::GetInt("Ranked", 0); }
int MatchModePrefs::RandomMode() { return PlayerPrefs::GetInt("RandomMode", 0); }
int MatchModePrefs::PrivateRoom() { return PlayerPrefs::GetInt("PrivateRoom", 0); }
int MatchModePrefs::GelenUlke() { return PlayerPrefs::GetInt("GelenUlke", 0); }

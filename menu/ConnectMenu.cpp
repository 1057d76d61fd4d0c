// The menu controller's gate, start, waiting clock, tutorial room and the hand-off to the match.
#include "menu/ConnectMenu.h"
#include "menu/MenuWidgets.h"

#include <nlohmann/json.hpp>

#include "foundation/GameDataManager.h"
#include "foundation/RemoteSettingsManager.h"
#include "foundation/SaveManager.h"
#include "hud/ControlSettings.h"
#include "match/RoomController.h"
#include "match/SpawnManager.h"
#include "menu/Names.h"
#include "menu/TutorGate.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"

using engine::PlayerPrefs;
using menuwidgets::SetLabel;
using menuwidgets::Show;


// Registers the members under string names. The names are plain strings here, so whatever looks a
// member up by name depends on the spelling used in this function.
void ConnectMenu::Describe(engine::TypeBuilder& t) {
    t.Field("playerLimits", &ConnectMenu::playerLimits);
    t.Field("gameModes", &ConnectMenu::gameModes);
    t.Field("roundDurations", &ConnectMenu::roundDurations);
    t.Field("killLimits", &ConnectMenu::killLimits);
    t.Field("playerLimitPrefsName", &ConnectMenu::playerLimitPrefsName);
    t.Field("gameModePrefsName", &ConnectMenu::gameModePrefsName);
    t.Field("selectedMapPrefsName", &ConnectMenu::selectedMapPrefsName);
    t.Field("availableMaps", &ConnectMenu::availableMaps);
    t.Field("mapsNamesLabel", &ConnectMenu::mapsNamesLabel);
    t.Field("dostRakipUlkeIsimleri", &ConnectMenu::dostRakipUlkeIsimleri);
// Stringizes the member's own identifier, so renaming a member listed below also changes the name
// it is registered under. The macro is undefined after the list to keep it out of the rest of the
// file.
#define CM_FIELD(name) t.Field(#name, &ConnectMenu::name)
    CM_FIELD(gold_money_buttons); CM_FIELD(tutorPerdesi); CM_FIELD(girisEkrani); CM_FIELD(kontrolSettingEkrani);
    CM_FIELD(gunBildirim); CM_FIELD(silahSecimSahnesi); CM_FIELD(selectServerEkrani); CM_FIELD(lobbyEkrani);
    CM_FIELD(roomObje); CM_FIELD(roomObjeParent); CM_FIELD(loobyButtonsGO); CM_FIELD(refreshingTextGO);
    CM_FIELD(refreshingCustomTextGO); CM_FIELD(quickBattleDM); CM_FIELD(quickBattleTDM);
    CM_FIELD(quickBattleNation); CM_FIELD(quick1vs1); CM_FIELD(gameSelectEkrani); CM_FIELD(gameSelectPanelleri);
    CM_FIELD(customButtonGO); CM_FIELD(gameSelectBackButtonGO); CM_FIELD(loadingBarGO);
    CM_FIELD(randomMapShowCase); CM_FIELD(secilenMapShowCase); CM_FIELD(searcingTheRoom);
    CM_FIELD(connectionErrorPopUp); CM_FIELD(killLimitGO); CM_FIELD(joinButton); CM_FIELD(tdmButton);
    CM_FIELD(ffaButton); CM_FIELD(loadingBarUISlider); CM_FIELD(buildVersionNumber); CM_FIELD(loadingSayacText);
    CM_FIELD(serverName); CM_FIELD(refreshingText); CM_FIELD(gameSelectInfo); CM_FIELD(createDurumText);
    CM_FIELD(roomNameLabel); CM_FIELD(loadingText); CM_FIELD(playerLimitLabel); CM_FIELD(killLimitText);
    CM_FIELD(quickDeathMatchPanel); CM_FIELD(quickTeamFightPanel); CM_FIELD(quickNationPanel); CM_FIELD(vsPanel);
    CM_FIELD(quickDeathMatchSeciliEffect); CM_FIELD(quickTeamFightSeciliEffect); CM_FIELD(quickNationSeciliEffect);
    CM_FIELD(vsSeciliEffect); CM_FIELD(vsPaneli); CM_FIELD(createEkrani); CM_FIELD(createPanelButtons);
    CM_FIELD(roomNameWarning); CM_FIELD(silahSecimEkrani); CM_FIELD(quickMapsDM); CM_FIELD(quickMapsTM);
    CM_FIELD(quickMapsNation); CM_FIELD(customMaps); CM_FIELD(SecilenMap); CM_FIELD(searchingRoomName); CM_FIELD(playTutorButton);
    CM_FIELD(main_Scenes); CM_FIELD(scoreboardEkrani);
    CM_FIELD(modeSelectEkrani); CM_FIELD(ourTeamEkrani); CM_FIELD(videolarEkrani); CM_FIELD(spinEkrani);
    CM_FIELD(freeMoneyPanel); CM_FIELD(yetersizParaEkrani); CM_FIELD(yetersizGoldEkrani); CM_FIELD(anaSettingEkrani);
    CM_FIELD(graphicSettingEkrani); CM_FIELD(profileEkrani); CM_FIELD(profileIsimGirGo); CM_FIELD(goldToCoinRoot);
    CM_FIELD(goldToCoinPanel); CM_FIELD(rateEkraniPopUp); CM_FIELD(rateBildirim); CM_FIELD(rateEkrani);
    CM_FIELD(tesekkurEkrani); CM_FIELD(inputLabel); CM_FIELD(storePageUrl); CM_FIELD(proStorePageUrl);
    CM_FIELD(ourPageUrl); CM_FIELD(teamMember0Url); CM_FIELD(teamMember1Url); CM_FIELD(videoUrl);
    CM_FIELD(freeUpgradeOffer); CM_FIELD(freeUpgradeComplated); CM_FIELD(currentSideGun_Sprite);
    CM_FIELD(upgradedSideGun_Sprite); CM_FIELD(complatedSideGun_Sprite); CM_FIELD(currentSideGunLevel);
    CM_FIELD(upgradedSideGunLevel); CM_FIELD(complatedSideGunLevel); CM_FIELD(currentSideGunDamage);
    CM_FIELD(upgradedSideGunDamage); CM_FIELD(complatedSideGunDamage);
#undef CM_FIELD
// Same scheme as the field macro: the registered method name is the identifier itself, including
// its odd spellings.
#define CM_METHOD(name) t.Method(#name, &ConnectMenu::name)
    CM_METHOD(QuickDeathMacth); CM_METHOD(QuickTeamFight); CM_METHOD(NationFight); CM_METHOD(VS);
    CM_METHOD(QuickJoinTDM); CM_METHOD(DirectStartToPlay); CM_METHOD(QuickJoinNation); CM_METHOD(QuickJoinDM);
    CM_METHOD(QuickJoinCreateRoomDM); CM_METHOD(QuickJoinCreateRoomTDM); CM_METHOD(QuickJoinCreateRoomNation);
    CM_METHOD(CreatePanelAc); CM_METHOD(TDM); CM_METHOD(FFA); CM_METHOD(PlayerLimitArttir);
    CM_METHOD(PlayerLimitAzalt); CM_METHOD(KillLimitArttir); CM_METHOD(KillLimitAzalt); CM_METHOD(Map1);
    CM_METHOD(Map2); CM_METHOD(BackCreate); CM_METHOD(CreateRoom); CM_METHOD(CreateRoom_Private);
    CM_METHOD(JoinBySearching); CM_METHOD(CreateRoomQuick);
    CM_METHOD(ScoreboardAc); CM_METHOD(ScoreboardKapa); CM_METHOD(SelectGameModeEkrani);
    CM_METHOD(MenuFromSelectGameMode); CM_METHOD(OurTeam); CM_METHOD(OurTeam_Back); CM_METHOD(YoutubeVideoAc);
    CM_METHOD(YoutubeVideoKapa); CM_METHOD(SpinEkraniAc); CM_METHOD(SpinEkraniKapa); CM_METHOD(FreeMoneyAC);
    CM_METHOD(FreeMoneyBack); CM_METHOD(YetersizGoldBack); CM_METHOD(AnaSettingAc); CM_METHOD(AnaSettingsKapa);
    CM_METHOD(KontrolSetting); CM_METHOD(GraphicSettingAc); CM_METHOD(GraphicSettingKapa);
    CM_METHOD(ProfileEkraniAc); CM_METHOD(ProfileEkraniKapa); CM_METHOD(GameSelectBack);
    CM_METHOD(BackGunSelection); CM_METHOD(BackOuickLooby); CM_METHOD(BackLobby); CM_METHOD(GoldToCoinAc);
    CM_METHOD(GoldToCoinKapa); CM_METHOD(GameSelectEkraniAc); CM_METHOD(SilahSecimEkraninaGit);
    CM_METHOD(SilahSecimEkraninaGit_Inventory); CM_METHOD(IsilGirEkraniAc); CM_METHOD(EnterName);
    CM_METHOD(RatePopUp); CM_METHOD(GoToRate); CM_METHOD(CancelRate); CM_METHOD(RateUs); CM_METHOD(GiveRate);
    CM_METHOD(GiveRate4_5); CM_METHOD(RateBitir); CM_METHOD(Buy_50_Money); CM_METHOD(Buy_100_Money);
    CM_METHOD(Buy_250_Money); CM_METHOD(Buy_1000_Money); CM_METHOD(OurPage); CM_METHOD(TeamMember0);
    CM_METHOD(TeamMember1); CM_METHOD(Video0); CM_METHOD(ShowLeaderboard); CM_METHOD(Option);
    CM_METHOD(GetUpgradeFree); CM_METHOD(CancelFreeUpgrade); CM_METHOD(Battle_AfterFreeUpgrade);
#undef CM_METHOD
    t.Method("SelectServer", &ConnectMenu::SelectServer);
    t.Method("EuServer", &ConnectMenu::EuServer);
    t.Method("USServer", &ConnectMenu::USServer);
    t.Method("AsiaServer", &ConnectMenu::AsiaServer);
    t.Method("AuServer", &ConnectMenu::AuServer);
    t.Method("JpServer", &ConnectMenu::JpServer);
    t.Method("ServerSettingLoad", &ConnectMenu::ServerSettingLoad);
    t.Method("RefreshRoom", &ConnectMenu::RefreshRoom);
    t.Method("QuickPlayHazirlik", &ConnectMenu::QuickPlayHazirlik);
    t.Method("CustomPlay", &ConnectMenu::CustomPlay);
    t.Method("Join", &ConnectMenu::Join);
    t.Method("CloseConnectionErrorPopUP", &ConnectMenu::CloseConnectionErrorPopUP);
    t.Method("Tutor", &ConnectMenu::Tutor);
    t.Method("VS_Mode", &ConnectMenu::VS_Mode);
    t.Method("CancelPlay", &ConnectMenu::CancelPlay);
}

// Static members outlive the menu object, so a stale window or instance would otherwise carry
// over. The values set here are the ones both members are initialised with.
void ConnectMenu::ResetStatics() {
    instance = nullptr;
    currentWindow = CurrentWindow::Main;
}

void ConnectMenu::Awake() {
    if (!SM::sm()) {
        // Recorded before the destroy so that Start can still see it and stop. Nothing after the
        // destroy touches a member of this object.
        returnedToStart = true;
        // Destroy first: a load outside a frame happens at once and takes this object with it.
        engine::Destroy(this);
        engine::SceneManager::LoadScene(0);
    }
}

void ConnectMenu::Start() {
    // Without a save manager the menu must not set itself up: it would start its routines and put
    // itself in `instance` although it is on its way out.
    if (returnedToStart) return;
    GetMapNames();
    if (RemoteSettingsManager* rs = RemoteSettingsManager::Instance.get())
        SetLabel(buildVersionNumber, rs->settingVersion);
    StartLoadingSayac();
    Show(gold_money_buttons, true);
    TutorModeKontrol();
    // The object has to survive the change of scene, because the callback registered in
    // OnJoinedRoom runs on it once the map has loaded.
    engine::DontDestroyOnLoad(GetGameObject());
    instance = this;
    freeUpgradeOfferActive = true;
    // Shown while the preference is 0 or was never stored.
    Show(gunBildirim, PlayerPrefs::GetInt("GunBildirim", 0) == 0);
    Show(silahSecimSahnesi, false);
    currentWindow = CurrentWindow::Main;
    rt::Client* c = Client();
    SetLabel(serverName, "Server : " + (c ? c->CloudRegion() : std::string()));
    if (c) c->SetKeepAliveInBackground(45);
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    engine::Cursor::SetVisible(true);
    roomName = "Gaming Room " + std::to_string(engine::Random::Range(11111, 99999));
    ::Profile* p = SM::Profile();
    // username() may be null, as may the profile; both give an empty name.
    playerName = p && p->username() ? *p->username() : std::string();
    RestoreChoices();
    // The stored region applies before the first connect of the menu.
    ServerSettingLoad();
    StartCoroutine(RatePopUpGoster());

    // The longer side becomes 1280 and the shorter keeps its proportion, rounded down: 1920x1080
    // gives 1080 / 1920 * 1280 = 720, so 1280x720, and 1080x1920 gives 720x1280. A square screen
    // becomes 1280x1280. Of unequal sizes, one with a side of zero or less is left alone, which
    // also keeps the division valid.
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    if (w == h) {
        engine::Screen::SetResolution(1280, 1280, true);
    } else if (w > 0 && h > 0) {
        const int longer = std::max(w, h), shorter = std::min(w, h);
        const int scaled = static_cast<int>(static_cast<float>(shorter) / static_cast<float>(longer) * 1280.0f);
        if (w > h) engine::Screen::SetResolution(1280, scaled, true);
        else engine::Screen::SetResolution(scaled, 1280, true);
    }
    engine::Application::SetTargetFrameRate(60);

}

// Fills mapsNames with the loadable scene names, while the labels get the display names. The list
// is cleared first so that a second call does not double it; without game data it stays empty.
void ConnectMenu::GetMapNames() {
    mapsNames.clear();
    GameDataManager* gm = GameDataManager::Instance.get();
    if (!gm || !gm->gameDataBuild) return;
    const auto& scenes = gm->gameDataBuild->AllScenes;
    for (size_t i = 0; i < scenes.size(); ++i) {
        mapsNames.push_back(scenes[i].RealSceneName);
        // There may be fewer labels than scenes. The name above is stored either way, so an index
        // into mapsNames still matches the index into AllScenes.
        if (i < mapsNamesLabel.size()) SetLabel(mapsNamesLabel[i], scenes[i].ShowName);
    }
}

// Chooses the first screen from the stored preferences. The tutorial and the layout editor both
// hide girisEkrani; the entry panel case changes nothing and leaves the scene as it was laid out.
void ConnectMenu::TutorModeKontrol() {
    switch (MenuStartFromPrefs()) {
        case MenuStart::Tutorial:
            StartCoroutine(Tutor_Baslat());
            Show(tutorPerdesi, true);
            Show(girisEkrani, false);
            break;
        case MenuStart::LayoutEditor:
            // The panel assigned to this menu is preferred. When it is unset, the scene's
            // ControlSettings is searched for and its own panels are switched instead; with
            // neither, only girisEkrani is hidden below.
            if (kontrolSettingEkrani) {
                Show(kontrolSettingEkrani, true);
            } else if (auto* cs = engine::FindObjectOfType<ControlSettings>()) {
                if (cs->kontrolSettingPanel) cs->kontrolSettingPanel->SetActive(true);
                if (cs->girisPanel) cs->girisPanel->SetActive(false);
            }
            Show(girisEkrani, false);
            break;
        case MenuStart::EntryPanel:
            break;
    }
}

// Reads the stored player limit, mode and map and brings each back into the range of its list,
// since a stored index may not fit the present lists. The buttons and labels are then set from the
// corrected values, so the checks must come first.
void ConnectMenu::RestoreChoices() {
    const int limits = static_cast<int>(playerLimits.size());
    // With nothing stored the middle entry is taken: eight limits give index 4.
    selectedPlayerLimit = PlayerPrefs::HasKey(playerLimitPrefsName) ? PlayerPrefs::GetInt(playerLimitPrefsName)
                                                                     : limits / 2;
    // An empty list gives index 0 here, which is not a valid entry; the check before the label
    // below covers that case.
    if (selectedPlayerLimit < 0 || selectedPlayerLimit >= limits) selectedPlayerLimit = limits / 2;
    selectedGameMode = PlayerPrefs::GetInt(gameModePrefsName, 0);
    if (selectedGameMode < 0 || selectedGameMode >= static_cast<int>(gameModes.size())) selectedGameMode = 0;
    selectedMap = PlayerPrefs::GetInt(selectedMapPrefsName, 0);
    // A stored map outside the list is replaced by a random one rather than by the first. With no
    // maps at all there is nothing to draw from, and the index becomes 0.
    if ((selectedMap < 0 || selectedMap >= static_cast<int>(availableMaps.size())) && !availableMaps.empty()) {
        // Kept only for the warning, because selectedMap is overwritten on the next line.
        const int stored = selectedMap;
        // The result is used as an index, so this relies on the upper bound being left out of the
        // draw.
        selectedMap = engine::Random::Range(0, static_cast<int>(availableMaps.size()));
        engine::LogWarning("ConnectMenu: stored map " + std::to_string(stored) + " is not among the " +
                           std::to_string(availableMaps.size()) + " maps; map " + std::to_string(selectedMap) +
                           " taken");
    } else if (availableMaps.empty()) {
        selectedMap = 0;
    }
    // The button of the mode already chosen is disabled: mode 0 turns off tdmButton, mode 1 turns
    // off ffaButton.
    if (tdmButton) tdmButton->SetIsEnabled(selectedGameMode != 0);
    if (ffaButton) ffaButton->SetIsEnabled(selectedGameMode != 1);
    Show(killLimitGO, true);
    if (selectedPlayerLimit >= 0 && selectedPlayerLimit < limits)
        SetLabel(playerLimitLabel, std::to_string(playerLimits[selectedPlayerLimit]));
    // The kill limit is not read from the preferences. It starts at index 1, which is 50 in the
    // default list.
    if (selectedKillLimit >= 0 && selectedKillLimit < static_cast<int>(killLimits.size()))
        SetLabel(killLimitText, std::to_string(killLimits[selectedKillLimit]));
}

// Formats seconds as minutes and seconds, both wrapping at 60: 125 gives "02:05", and 3725 also
// gives "02:05" because the full hour is dropped.
std::string ConnectMenu::ClockText(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", (n / 60) % 60, n % 60);
    return buf;
}

void ConnectMenu::StartLoadingSayac() {
    // A second routine running beside the first would advance the count twice a second.
    if (clock_.IsRunning()) return;
    clock_ = StartCoroutine(LoadingSayac());
}

// Writes the label before waiting, so the current count shows at once and not a second late. The
// loop has no end of its own, and the count lives in the member loadingSayacInt, so a restarted
// clock goes on from the value found there.
engine::Routine ConnectMenu::LoadingSayac() {
    for (;;) {
        SetLabel(loadingSayacText, ClockText(loadingSayacInt));
        co_await engine::WaitForSeconds(1);
        ++loadingSayacInt;
    }
}

void ConnectMenu::OnDestroy() {
    // The registered callback holds a raw `this`; left in place, it would run on a destroyed
    // object at the next scene load. Zero means that nothing is registered.
    if (sceneLoaded_) engine::SceneManager::RemoveSceneLoaded(sceneLoaded_);
    sceneLoaded_ = 0;
    // A menu stopped by the gate never entered itself here, so the comparison keeps its
    // destruction from clearing the entry of another menu.
    if (instance.get() == this) instance = nullptr;
    NetworkCallbacks::OnDestroy();
}

bool ConnectMenu::IsPlayableMap(const std::string& sceneName) {
    // Indexes 0 and 1 are refused along with names that have no higher build index. This check
    // comes before the file path is built, so only scene names from the build list reach the read
    // below.
    if (sceneName.empty() || engine::SceneManager::BuildIndexByName(sceneName) <= 1) return false;
    auto text = engine::Assets::ReadContentFile("scenes/" + sceneName + ".json");
    if (!text) return false;
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // tested next, instead of a throw inside a network callback.
    nlohmann::json scene = nlohmann::json::parse(*text, nullptr, false);
    if (scene.is_discarded()) return false;
    // Any object of the scene, at any depth, carrying the spawn manager.
    std::function<bool(const nlohmann::json&)> holds = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            // A match needs a "type" that is a string equal to "SpawnManager". An object with
            // another type, or none, is still searched through all its values, since the component
            // may lie deeper.
            auto type = j.find("type");
            if (type != j.end() && type->is_string() && *type == "SpawnManager") return true;
            for (const auto& [k, v] : j.items())
                if (holds(v)) return true;
        } else if (j.is_array()) {
            for (const auto& v : j)
                if (holds(v)) return true;
        }
        // Strings, numbers, booleans and nulls end up here, as do objects and arrays in which
        // nothing was found.
        return false;
    };
    return holds(scene);
}

// Takes the player from the joined room into the match. The properties are published first, then
// the queue is paused, the room's map is checked, the scene callback is registered and the load
// begins. A refused map leaves the room and undoes the pause.
void ConnectMenu::OnJoinedRoom() {
    rt::Client* c = Client();
    if (!c || !c->InRoom()) return;
    // The join has been answered, so a new one may start, and the drawn name waiting for a
    // possible retry is no longer needed.
    joining_ = false;
    pendingCreate_.reset();
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // Country 0 stands in when there is no save manager or no profile.
    c->SetLocalPlayerProperties(MatchJoinPlayerProperties(p ? p->Country() : 0));
    engine::Log("Done joining/creating new room");
    c->SetMessageQueueRunning(false);
    const auto& room = c->CurrentRoom()->options.customRoomProperties;
    auto map = room.find("MapName");
    // A missing "MapName" or one that is not a string becomes an empty name, which IsPlayableMap
    // refuses, so both cases take the same way out as an unknown map.
    const std::string scene = map != room.end() && map->second.IsString() ? map->second.AsString() : std::string();
    if (!IsPlayableMap(scene)) {
        // Another client's room may name anything: only a map of this build is loaded.
        engine::LogWarning("ConnectMenu: room \"" + c->CurrentRoom()->name + "\" names no playable map (\"" + scene +
                           "\"); leaving it");
        c->LeaveRoom();
        // The player stays in the menu on this path, so the queue paused above has to run again;
        // the return below skips everything that leads to the match.
        c->SetMessageQueueRunning(true);
        JoinFailedReaction();
        return;
    }
    engine::DontDestroyOnLoad(GetGameObject());
    // Registered once per menu object and before the load starts, so the map's loaded event cannot
    // be missed. A second registration would run the hand-off twice for one map.
    if (!sceneLoaded_)
        sceneLoaded_ = engine::SceneManager::AddSceneLoaded([this](engine::Scene loaded, engine::LoadSceneMode) {
            // Uses the same bound as IsPlayableMap, so a load of scene 0 or 1 does not trigger the
            // hand-off, while any map accepted there does.
            if (loaded.BuildIndex() <= 1) return;
            // The match controller is created before the menu's object is destroyed. That
            // destruction also removes this callback, through OnDestroy.
            HandOff();
            engine::Destroy(GetGameObject());
        });
    // Only shows the progress; the hand-off itself hangs on the callback above and does not wait
    // for this routine.
    StartCoroutine(Loading(scene));
}

// The name is taken by value so that the routine keeps its own copy after OnJoinedRoom has
// returned and its local string is gone.
engine::Routine ConnectMenu::Loading(std::string scene) {
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(scene);
    // No operation means there is no progress to show, and the routine ends without touching the
    // bar or the label.
    if (!op) co_return;
    while (!op->IsDone()) {
        if (loadingBarUISlider) loadingBarUISlider->SetValue(op->Progress());
        // The percent sign comes first and the fraction is cut off: a progress of 0.5 reads "%50".
        SetLabel(loadingText, "%" + std::to_string(static_cast<int>(op->Progress() * 100)));
        co_await engine::NextFrame();
    }
}

// Must run after the map has loaded, because the spawn manager it reads belongs to the map. It
// uses no member of the menu.
engine::GameObject* ConnectMenu::HandOff() {
    SpawnManager* sm = SpawnManager::Static.get();
    if (!sm) return nullptr;
    engine::Vector3 pos;
    engine::Quaternion rot = engine::Quaternion::Identity();
    // Without an overview camera the controller is created at the default position with no
    // rotation.
    if (sm->WelcomeCamera) {
        pos = sm->WelcomeCamera->Position();
        rot = sm->WelcomeCamera->Rotation();
    }
    engine::GameObject* go = engine::Assets::InstantiateTemplate("_RoomController", pos, rot);
    if (!go) return nullptr;
    // A template without this component is still returned, only with no spawn points copied.
    if (auto* rc = go->GetComponent<RoomController>()) {
        // assign replaces whatever the template held, so the controller ends up with the map's
        // points alone.
        rc->teamASpawnPoints.assign(sm->SpawnPointsA.begin(), sm->SpawnPointsA.end());
        rc->teamBSpawnPoints.assign(sm->SpawnPointsB.begin(), sm->SpawnPointsB.end());
        // A camera already set in the template is kept; the map's camera only fills an empty slot.
        if (sm->WelcomeCamera && !rc->welcomeCamera) rc->welcomeCamera = sm->WelcomeCamera->GetGameObject();
    }
    return go;
}

// These getters read the preference on every call and cache nothing, so a value the menu writes
// just before a match is what the next call returns.
int MatchModePrefs::SingleMode() { return PlayerPrefs::GetInt("SingleMode", 0); }
int MatchModePrefs::NationMatch() { return PlayerPrefs::GetInt("NationMatch", 0); }
int MatchModePrefs::ghostMode() { return PlayerPrefs::GetInt("ghostMode", 0); }
// The only getter here that falls back to 1; a stored 0 is still returned as 0.
int MatchModePrefs::QuickPlayMode() { return PlayerPrefs::GetInt("QuickPlayMode", 1); }
int MatchModePrefs::Ranked() { return PlayerPrefs::GetInt("Ranked", 0); }
int MatchModePrefs::RandomMode() { return PlayerPrefs::GetInt("RandomMode", 0); }
int MatchModePrefs::PrivateRoom() { return PlayerPrefs::GetInt("PrivateRoom", 0); }
int MatchModePrefs::GelenUlke() { return PlayerPrefs::GetInt("GelenUlke", 0); }

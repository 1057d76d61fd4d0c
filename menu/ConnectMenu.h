#pragma once
// The menu scene's controller: its gate (without a save manager the start-up scene loads again), what the menu
// opens with, the waiting clock, the region buttons, the custom lobby's room list and join, the join-or-create
// routine every online room goes through, the service's failure reports and the hand-off to the match (on
// joining a room it publishes the player's match properties, pauses the message queue and loads the room's map;
// once the map has loaded it creates the match controller and goes).
//
// Sources: ConnectMenu.cpp (start, clock, hand-off), ConnectMenuOffline.cpp (tutorial, league, cancel), ConnectMenuRooms.cpp (regions, refresh, rows, join,
// failure reactions), ConnectMenuScreens.cpp (screens, name entry, rate-us, exchange, links), ConnectMenuSetup.cpp (join-or-create, bot roster), ConnectMenuQuickPlay.cpp (mode panels,
// map-selection poller, quick play, create screen, private rooms, search by name).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NetworkCallbacks.h"
#include "menu/ListedRoom.h"
#include "menu/MatchRoomSetup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class Names;

class ConnectMenu : public NetworkCallbacks {
public:
    template <class T>
    using R = engine::Ref<T>;
    using GO = engine::Ref<engine::GameObject>;
    using Label = R<ui::UILabel>;

    enum class CurrentWindow { Main, PlayNow, Options, Profile, None };
    static inline CurrentWindow currentWindow = CurrentWindow::Main;
    static inline const std::string networkVersion = "1.45";
    static inline engine::Ref<ConnectMenu> instance;
    // Region codes by the "Server" preference's value.
    static constexpr const char* kRegions[5] = {"eu", "us", "asia", "au", "jp"};
    static constexpr const char* kTryAgain = "Unable to Connect to Server, Please Try Again...";
    // Redraws of a random room name the service reports taken, before creation counts as failed.
    static constexpr int kRoomNameRedraws = 5;

    struct AvailableMaps {
        std::string mapName;
        static void Describe(engine::TypeBuilder& t) { t.Field("mapName", &AvailableMaps::mapName); }
    };

    // ---- editor data ----
    std::vector<int> playerLimits{2, 2, 2, 2, 2, 2, 2, 2};
    std::vector<std::string> gameModes{"TDM", "FFA"};
    std::vector<int> roundDurations{210, 210};
    std::vector<int> killLimits{25, 50, 75, 100};
    std::string playerLimitPrefsName = "SelectedPlayerLimit";
    std::string gameModePrefsName = "SelectedGameMode";
    std::string selectedMapPrefsName = "SelectedMap";
    std::vector<AvailableMaps> availableMaps;
    std::vector<Label> mapsNamesLabel;
    std::vector<R<Names>> dostRakipUlkeIsimleri;  // one name list per country
    // Addresses of the deployment: the store pages (free and paid editions), the social page, two team members'
    // pages, a gameplay video.
    std::string storePageUrl, proStorePageUrl, ourPageUrl, teamMember0Url, teamMember1Url, videoUrl;

    // ---- widgets ----
    GO gold_money_buttons, tutorPerdesi, girisEkrani, kontrolSettingEkrani, gunBildirim, silahSecimSahnesi;
    GO selectServerEkrani, lobbyEkrani, roomObje, roomObjeParent, loobyButtonsGO, refreshingTextGO,
        refreshingCustomTextGO;
    GO quickBattleDM, quickBattleTDM, quickBattleNation, quick1vs1, gameSelectEkrani, gameSelectPanelleri,
        customButtonGO, gameSelectBackButtonGO, loadingBarGO, randomMapShowCase, secilenMapShowCase,
        searcingTheRoom, connectionErrorPopUp, killLimitGO;
    GO quickDeathMatchPanel, quickTeamFightPanel, quickNationPanel, vsPanel, quickDeathMatchSeciliEffect,
        quickTeamFightSeciliEffect, quickNationSeciliEffect, vsSeciliEffect, vsPaneli, createEkrani,
        createPanelButtons, roomNameWarning, silahSecimEkrani, playTutorButton;
    GO main_Scenes, scoreboardEkrani, modeSelectEkrani, ourTeamEkrani, videolarEkrani, spinEkrani, freeMoneyPanel,
        yetersizParaEkrani, yetersizGoldEkrani, anaSettingEkrani, graphicSettingEkrani, profileEkrani,
        profileIsimGirGo, goldToCoinRoot, goldToCoinPanel, rateEkraniPopUp, rateBildirim, rateEkrani,
        tesekkurEkrani;
    Label inputLabel;
    // Toggle groups: free-for-all maps (i = map i), team maps (0 = random, k = map k - 1), rival nations,
    // create-screen maps; one marker per team map.
    std::vector<R<ui::UIToggle>> quickMapsDM, quickMapsTM, quickMapsNation, customMaps;
    std::vector<GO> SecilenMap;
    Label searchingRoomName;
    R<ui::UIButton> joinButton, tdmButton, ffaButton;
    R<ui::UISlider> loadingBarUISlider;
    Label buildVersionNumber, loadingSayacText, serverName, refreshingText, gameSelectInfo, createDurumText,
        roomNameLabel, loadingText, playerLimitLabel, killLimitText;

    // ---- runtime state ----
    std::vector<std::string> mapsNames;
    std::string roomName, playerName;
    int selectedPlayerLimit = 0, selectedGameMode = 0, selectedMap = 0, selectedMap_Custom = 0;
    int selectedKillLimit = 1;
    int selectedRoom = -1;
    int selectedRakipUlke = 0;
    int randomMapInt = 0, randomUlke = 0, randomEnemyType = 0;
    std::vector<rt::RoomInfo> availableRooms;
    std::vector<GO> rooms;
    bool createRoom = false, refreshingRooms = false, odalariYaratti = false, quickPlayOdaBuldu = false;
    bool mapKontrol = true;
    bool mapKontrolQuickTM = true, mapKontrolQuickDM = false, mapKontrolQuickNation = false, mapKontrol1v1 = false,
         mapKontrolCustom = false;
    int loadingSayacInt = 0;

    // ---- the free-upgrade offer before quick team play ----
    // Its widgets; those left unset are the weapon shop's offer and completion screens and their children of
    // the same names.
    GO freeUpgradeOffer, freeUpgradeComplated;
    R<ui::UISprite> currentSideGun_Sprite, upgradedSideGun_Sprite, complatedSideGun_Sprite;
    Label currentSideGunLevel, upgradedSideGunLevel, complatedSideGunLevel, currentSideGunDamage,
        upgradedSideGunDamage, complatedSideGunDamage;
    bool freeUpgradeOfferActive = true;
    int randomGunType = 0, equipedGun = 0, ownedGun = 0, silahSeviye = 0, checkForFreeUpgrade_counter = 0;
    float gunDamage = 0;

    // Whether the gate sent the player back to the start-up scene.
    bool returnedToStart = false;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // ---- the service's reports ----
    void OnJoinedRoom() override;
    void OnCreateRoomFailed(std::int16_t code, const std::string& message) override;
    void OnJoinRoomFailed(std::int16_t code, const std::string& message) override;
    void OnFailedToConnect(rt::DisconnectCause cause) override;

    // ---- buttons ----
    void SelectServer();
    void EuServer() { SetRegion(0); }
    void USServer() { SetRegion(1); }
    void AsiaServer() { SetRegion(2); }
    void AuServer() { SetRegion(3); }
    void JpServer() { SetRegion(4); }
    void ServerSettingLoad();
    void RefreshRoom();
    void QuickPlayHazirlik();
    void CustomPlay();
    void Join();
    void CloseConnectionErrorPopUP();

    // ---- screens ----
    void ScoreboardAc();
    void ScoreboardKapa();
    void SelectGameModeEkrani();
    void MenuFromSelectGameMode();
    void OurTeam();
    void OurTeam_Back();
    void YoutubeVideoAc();
    void YoutubeVideoKapa();
    void SpinEkraniAc();
    void SpinEkraniKapa();
    void FreeMoneyAC();
    void FreeMoneyBack();
    void YetersizGoldBack();
    void AnaSettingAc();
    void AnaSettingsKapa();
    void KontrolSetting();
    void GraphicSettingAc();
    void GraphicSettingKapa();
    void ProfileEkraniAc();
    void ProfileEkraniKapa();
    void GameSelectBack();
    void BackGunSelection();
    void BackOuickLooby();
    void BackLobby();
    void GoldToCoinAc();
    void GoldToCoinKapa();
    void GameSelectEkraniAc();
    void SilahSecimEkraninaGit();
    void SilahSecimEkraninaGit_Inventory();
    void IsilGirEkraniAc();
    // Takes a typed name of more than 3 characters (code points) that differs from the current one; an
    // account's name changes once the backend has taken it (a refusal is shown and the old name stays).
    void EnterName();
    void RatePopUp();
    void GoToRate();
    void CancelRate();
    void RateUs();
    void GiveRate();
    void GiveRate4_5();
    void RateBitir();
    // Whether to offer one free upgrade by video before quick team play (a class whose equipped weapon is its
    // permanent one, at level 14 or below, with a video ready), the offer filled in.
    bool CheckForFreeUpgrade();
    void PrepareFreeUpgradePopup(int ownedGun, int randomGunType, int gunLevel, float gunDamage);
    void GetUpgradeFree();
    void CancelFreeUpgrade();
    void Battle_AfterFreeUpgrade();
    void Buy_50_Money() { ExchangeGold(50, 2400); }
    void Buy_100_Money() { ExchangeGold(100, 6000); }
    void Buy_250_Money() { ExchangeGold(250, 18000); }
    void Buy_1000_Money() { ExchangeGold(1000, 90000); }
    void OurPage() { OpenLink(ourPageUrl); }
    void TeamMember0() { OpenLink(teamMember0Url); }
    void TeamMember1() { OpenLink(teamMember1Url); }
    void Video0() { OpenLink(videoUrl); }
    void ShowLeaderboard() { OpenLink({}); }
    void Option() { OpenLink({}); }
    static constexpr const char* kNameRefused = "The name could not be changed";

    // ---- tutorial and league ----
    void Tutor();
    void VS_Mode();
    // Stops a search, league presentation or join-or-create under way and puts the game-select screen back.
    void CancelPlay();
    // The league room's presentation waits: rival panel 2..5 s after the search panel, the request 2.5 s later.
    static constexpr float kLeagueSearchMin = 2, kLeagueSearchMax = 5, kLeagueRivalShown = 2.5f;
    static constexpr float kConnectSettleSeconds = 3;
    bool tutorStarting_ = false;  // the tutorial is being started offline

    // ---- quick play and the create screen ----
    void QuickDeathMacth();
    void QuickTeamFight();
    void NationFight();
    void VS();
    void QuickJoinTDM();
    void DirectStartToPlay();
    void QuickJoinNation();
    void QuickJoinDM();
    void QuickJoinCreateRoomDM();
    void QuickJoinCreateRoomTDM();
    void QuickJoinCreateRoomNation();
    void CreatePanelAc();
    void TDM();
    void FFA();
    void PlayerLimitArttir();
    void PlayerLimitAzalt();
    void KillLimitArttir();
    void KillLimitAzalt();
    void Map1() { selectedMap = 1; }
    void Map2() { selectedMap = 2; }
    void BackCreate();
    void CreateRoom();
    void CreateRoom_Private();
    void JoinBySearching();
    void CreateRoomQuick();
    // Rival nation of each nation toggle (toggle 0 draws one of the others' range).
    static constexpr int kNationOfToggle[11] = {-1, 0, 2, 4, 5, 6, 7, 8, 10, 11, 13};
    // Whether a listed room may be joined by quick team play on `pickedMap` (empty: a random map, any map).
    static bool FitsQuickTeam(const rt::RoomInfo& room, const std::string& pickedMap);

    // Joins the room the setup names, creating it with the match's properties when nobody has (a setup without
    // a name creates a fresh "Room N"); false when a join is already under way or there is no client.
    bool JoinOrCreateMatch(const MatchRoomSetup& setup);

    // How a room's name was chosen: typed or listed names join or create; names the menu drew at random are
    // created only, and drawn again while the service reports them taken.
    using NameDraw = std::function<std::string()>;
    // Joins or creates a room of that name (empty: a random "Room N") with the match's properties.
    engine::Routine JoinCreateRoom(std::string newRoomName, std::string newMapName, int newMaxPlayers,
                                   std::string newGameMode, float roundDuration, int newKillLimit,
                                   NameDraw redraw = {});
    // The bot roster preferences of the next match.
    void DostRakipIsimBelirle();
    void SetAICharacterID();

    // The waiting clock and the row-selection poller; starting one that runs does nothing.
    void StartLoadingSayac();
    void StartSeciliOdaKontrol();
    // The map-selection poller of the quick-play screens; starting one that runs does nothing.
    void StartMapSecimKontrol();

    // Creates the match controller from its template at the map's overview camera and copies the map's spawn
    // points into it; null when the map has no spawn manager.
    static engine::GameObject* HandOff();
    // Whether a scene may be handed off to: in the build list above the menu, with a spawn manager.
    static bool IsPlayableMap(const std::string& sceneName);
    // "{0:00}:{1:00}" of the waiting clock.
    static std::string ClockText(int seconds);
    static void ResetStatics();

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Tutor_Baslat();
    // The quick-team row of the match preferences, then the search for a fitting room.
    void StartQuickTeam();
    void BindFreeUpgradeOffer();
    engine::Routine VS_Baslat();
    engine::Routine RatePopUpGoster();
    enum class Currency { Unchanged, Shown, Hidden };
    void Navigate(const GO& shown, bool tween, std::initializer_list<GO> hidden, Currency currency);
    void ApplyName(const std::string& name);
    void OpenStorePage();
    void ExchangeGold(int gold, int coins);
    void OpenLink(const std::string& url);
    // A plain create of a name `draw` makes, drawn again while taken; false when it could not be asked.
    bool CreateDrawnRoom(NameDraw draw, rt::RoomOptions options);
    engine::Routine LoadingSayac();
    engine::Routine Loading(std::string scene);
    engine::Routine RefreshRooms();
    engine::Routine SeciliOdaKontrol();
    engine::Routine ReconnectAndList(float settle, bool log, bool showRegion);
    engine::Routine RetryCreate();
    engine::Routine MapSecimKontrol();
    engine::Routine RefreshRoomsAndPlay();
    engine::Routine SearchRoomAndJoin(std::string typed);
    // mapsNames[index], or a random map of the list (logged) when the index is outside it; "" with no maps.
    std::string MapAt(int index) const;
    // The team map the poller's choices name: randomMapInt + selectedMap - 1.
    int TeamMapIndex() const { return randomMapInt + selectedMap - 1; }
    void SetQuickMode(int mode);
    void JoinListed(const rt::RoomInfo& info);
    void StartJoinCreate(std::string name, std::string map, int maxPlayers, std::string mode, float round,
                         int killLimit, NameDraw redraw = {});
    float DefaultRound() const;

    void GetMapNames();
    void TutorModeKontrol();
    void RestoreChoices();
    void SetRegion(int server);
    void BuildRows();
    // The common part of the three failure reactions.
    void FailureReaction();
    void JoinFailedReaction();
    void CreateFailedReaction();

    int sceneLoaded_ = 0;
    engine::RoutineHandle clock_, rowPoller_, mapPoller_;
    bool joining_ = false;  // a join-or-create is under way
    // A plain create of a drawn name waits for the service's answer.
    struct PendingCreate {
        NameDraw draw;
        rt::RoomOptions options;
        int redrawsLeft = 0;
    };
    std::optional<PendingCreate> pendingCreate_;
};
ENGINE_COMPONENT(ConnectMenu)

// The integer preferences the menu writes before a match and the match reads (0 when missing unless noted).
struct MatchModePrefs {
    static int SingleMode();
    static int NationMatch();
    static int ghostMode();
    static int QuickPlayMode();  // 1 when missing
    static int Ranked();
    static int RandomMode();
    static int PrivateRoom();
    static int GelenUlke();
    static constexpr const char* kPrivateRoomPrefix = "QuaP_";
};

/*
 * Runs one client's side of a match: it joins or starts the round, spawns the local avatar, keeps
 * the player lists, kill feed and bot tallies, and pays out cash. Lasting state goes through room
 * and player properties, written mostly by the master and read back in the update callbacks.
 * Passing events leave through SendAll and come back through the On... handlers, which check the
 * sender before calling the plain method of the same name. StartUp must finish before Update and
 * FixedUpdate do any work. Windows are opened by flipping flags that Update applies.
 */
#include "match/RoomController.h"

#include <algorithm>
#include <cmath>

#include "ai/CheckpointManager.h"
#include "ai/EnemyHub.h"
#include "ai/Networked_Spawner.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "hud/HudControl.h"
#include "match/BuyMenu.h"
#include "match/GameSettings.h"
#include "match/OptionsSettings.h"
#include "match/Scoreboard.h"
#include "match/MatchProtocol.h"
#include "match/MultiplayerChat.h"
#include "match/SpawnDraw.h"
#include "match/Spawner.h"
#include "match/WaveManager.h"
#include "player/FPSMouseLook.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"
#include "player/PlayerWeapons.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/Audio.h"

using engine::PlayerPrefs;
using match::BotRoomProperties;
using match::MatchPlayerProperties;
using match::RoundStateProperties;

namespace {
// An empty set with static lifetime, so that RoomProps can return a reference even when there is
// no room.
const rt::Properties kNoProperties;
// Hands back a reference into the current room, not a copy. Callers fetch it again for each use,
// and StartUp does so after each wait, since the room may have changed or gone by then.
const rt::Properties& RoomProps(rt::Client* c) {
    return c && c->InRoom() && c->CurrentRoom() ? c->CurrentRoom()->options.customRoomProperties : kNoProperties;
}
// Stricter than the client's own InRoom, as it also asks for a live connection. It accepts null,
// so the result of Net() can be passed straight in.
bool InRoom(rt::Client* c) { return c && c->IsConnected() && c->InRoom(); }
}  // namespace

// Each remote name is bound to the On... handler, not to the plain method, because the handler
// receives the NetInfo that tells who sent the call. A new remote needs an entry here as well as a
// handler with a sender check.
void RoomController::Describe(engine::TypeBuilder& t) {
    using R = RoomController;
    rt::Remote(t, match::calls::PostActivityRemote, &R::OnPostActivityRemote);
    rt::Remote(t, match::calls::PostActivityRemote_Nation, &R::OnPostActivityRemote_Nation);
    rt::Remote(t, match::calls::AddAIKillToPlayerInfo, &R::OnAddAIKillToPlayerInfo);
    rt::Remote(t, match::calls::AddAIDeathPlayerInfo, &R::OnAddAIDeathPlayerInfo);
    rt::Remote(t, match::calls::UpdateStrikeToPlayerInfo, &R::OnUpdateStrikeToPlayerInfo);
    rt::Remote(t, match::calls::AddAIStrikeToPlayerInfo, &R::OnAddAIStrikeToPlayerInfo);
    rt::Remote(t, match::calls::SendMasterState, &R::OnSendMasterState);
    t.Field("teamASpawnPoints", &RoomController::teamASpawnPoints);
    t.Field("teamBSpawnPoints", &RoomController::teamBSpawnPoints);
    t.Field("welcomeCamera", &RoomController::welcomeCamera);
    t.Field("waitBeforeRespawn", &RoomController::waitBeforeRespawn);
    t.Field("buySound", &RoomController::buySound);
    t.Field("cashRegisterSound", &RoomController::cashRegisterSound);
}

// ---- start-up and frames ----

void RoomController::Awake() {
    GetWeaponStats();
    Static = this;
    singleMode = PlayerPrefs::GetInt("SingleMode", 0) == 1;
    showScoreBoard = false;
}

void RoomController::Start() { StartCoroutine("StartUp", StartUp()); }

void RoomController::OnEnable() {
    // The flag keeps this object from being added twice as a callback target. With no client
    // present nothing is attached and the flag stays false, so a later enable tries again.
    if (auto* c = Net(); c && !callbacksAttached_) {
        c->AddCallbackTarget(this);
        callbacksAttached_ = true;
    }
}

void RoomController::OnDisable() {
    if (auto* c = Net(); c && callbacksAttached_) c->RemoveCallbackTarget(this);
    // Cleared even when the client is already gone, so the next OnEnable attaches to whichever
    // client exists then.
    callbacksAttached_ = false;
}

void RoomController::GetWeaponStats() {
    auto* m = GameDataManager::Instance.get();
    // Without a manager or build data the list becomes empty, which also drops entries from an
    // earlier call.
    weapons = m && m->gameDataBuild ? m->gameDataBuild->weaponStats : std::vector<engine::Ref<WeaponStats>>{};
}

void RoomController::ResetAmmoPrefs() {
    for (const char* key : {"SMG_Ammo_Reset", "Rifle_Ammo_Reset", "Shotgun_Ammo_Reset", "Sniper_Ammo_Reset",
                            "MachineGun_Ammo_Reset"})
        PlayerPrefs::SetInt(key, 0);
}

// Runs as a coroutine so that the steps fall in separate frames. The order matters: flags and
// component links come first, then the local player's properties, the round state, the room
// settings, and last the routines that rely on all of these.
engine::Routine RoomController::StartUp() {
    rt::Client* c = Net();
    // 1: take over the shared state and resume the message queue the menu paused.
    ResetAmmoPrefs();
    nationFight = PlayerPrefs::GetInt("NationMatch", 0) == 1;
    if (c) c->SetMessageQueueRunning(true);
    // The fixed id gives this object the same network address on all clients. SendAll uses the
    // same id when it finds no view.
    if (auto* v = View()) v->SetViewID(match::kRoomControllerViewId);
    GameSettings::rc = this;
    GameSettings::menuOpened = true;
    showScoreBoard = showBuyMenu = showOptions = false;
    eneteredBuySpot = leavingRoom = false;
    timeToPurchase = 0;
    redScreenFade = hitTopFade = hitBottomFade = hitLeftFade = hitRightFade = 0;
    doingHitDetector = false;
    ResetCash();
    mc = GetComponent<MultiplayerChat>();
    networkedSpawner = GetComponent<Networked_Spawner>();
    audioSource = GetComponent<engine::AudioSource>();
    bm = GetComponent<BuyMenu>();
    if (auto* board = GetComponent<Scoreboard>()) {
        sb = board;
        board->rc = this;
    }
    if (auto* options = GetComponent<OptionsSettings>()) {
        os = options;
        options->rc = this;
    }
    FollowFromOverview(nullptr);
    co_await engine::EndOfFrame();

    // 2: the local player enters the match unspawned.
    if (InRoom(c))
        c->SetLocalPlayerProperties({{MatchPlayerProperties::Kills, 0},
                                     {MatchPlayerProperties::Deaths, 0},
                                     {MatchPlayerProperties::Ping, c->GetPing()},
                                     {MatchPlayerProperties::Team, 0},
                                     {MatchPlayerProperties::PlayerHP, -1},
                                     {MatchPlayerProperties::PlayerArmor, -1}});
    RefreshPlayerList_AI();
    if (welcomeCamera) {
        // Keeps the camera's starting pose. PrepareRespawn moves the camera to where the player
        // died, and ShowOverview needs this pose to bring it back.
        welcomeCameraTransform = welcomeCamera->GetTransform();
        defaultCamPos = welcomeCameraTransform->Position();
        defaultCamRot = welcomeCameraTransform->Rotation();
    }
    timeleft = updateInterval;
    co_await engine::EndOfFrame();

    // 3: the master starts the round; the others take its state.
    if (IsMaster())
        StartAsMaster(NetTime(), Hooks());
    else
        TakeRoundState(RoomProps(c));
    co_await engine::EndOfFrame();

    // 4: the room's settings.
    ReadMatchSettings(RoomProps(c));
    // Has to follow ReadMatchSettings, which fills in the settings. The mode is published only if
    // the room really carries a "GameMode" entry; otherwise readers see no value instead of a
    // leftover or default one.
    GameSettings::currentGameMode = RoomProps(c).count("GameMode") ? std::optional<std::string>(currentGameMode)
                                                                    : std::nullopt;
    co_await engine::EndOfFrame();

    // 5: names and the timed routines.
    SetDostDusmanIsim();
    // Opens the gate for Update, FixedUpdate and the kill limit check in OnPlayerPropertiesUpdate.
    // Setting it earlier would let them run on round state and settings that have not been read
    // yet.
    doneSetup = true;
    StartCoroutine("Heartbeat", Heartbeat());
    StartCoroutine("MasterCheck", MasterCheck());
    StartCoroutine("RemainingTime", RemainingTime());
}

// Fills the names that PostActivityRemote_Nation hands to NationName, from the keys "dost0" to
// "dost3". A missing name gets a random number and is not saved, so it can differ in the next
// match.
void RoomController::SetDostDusmanIsim() {
    for (int i = 0; i < 4; ++i)
        dostIsimler[static_cast<std::size_t>(i)] =
            PlayerPrefs::GetString("dost" + std::to_string(i), "Player " + std::to_string(engine::Random::Range(1000, 9000)));
}

void RoomController::Update() {
    if (!doneSetup) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Tab)) ShowScoreboard();
    // The windows follow the flags on every frame, so other methods open or close one just by
    // changing its flag. Enabling a window directly would be undone here.
    if (os) os->SetEnabled(showOptions);
    if (sb) sb->SetEnabled(showScoreBoard);
    if (bm) bm->SetEnabled(showBuyMenu);
    if (engine::Input::GetKeyDown(GameSettings::playerKeys[13])) OpenBuyMenu();
    // Worked out after both keys were read, so a press counts in the same frame. The buy window
    // itself follows one frame later, because its flag was applied before the buy key was checked.
    GameSettings::menuOpened = showScoreBoard || showBuyMenu || showOptions;
    if (!playerObject) eneteredBuySpot = false;

    const float dt = engine::Time::Delta();
    // Averages the frame rate over updateInterval. With a time scale of 1, frames of 0.02 and 0.01
    // seconds add 50 and 100, and 150 over 2 frames gives 75. The test on dt avoids a division by
    // zero in a frame where no time passes.
    timeleft -= dt;
    if (dt > 0) accum += engine::Time::Scale() / dt;
    ++frames;
    if (timeleft <= 0) {
        GameSettings::currentFPS = frames > 0 ? accum / static_cast<float>(frames) : 0;
        timeleft = updateInterval;
        accum = 0;
        frames = 0;
    }
    // Eases distance towards 5 by a share of the gap. At dt 0.02 the share is 0.21, so a distance
    // of 1 becomes 1.84. The clamp to 1 keeps a long frame from overshooting the target.
    distance += (5 - distance) * std::clamp(dt * 10.5f, 0.0f, 1.0f);
}

void RoomController::FixedUpdate() {
    if (!doneSetup) return;
    Age(engine::Time::Delta());
    // Time and master role are read anew at each step, since the role can pass to this client in
    // the middle of a round.
    FixedStep(NetTime(), IsMaster(), Hooks());
}

// Lights one edge for directions 1 to 4 and all four edges for any other value. A hit during a
// running fade just sets the values back to 1, and the routine already under way carries on from
// there; doingHitDetector keeps a second one from doubling the fade speed.
void RoomController::DoHitDetector(int direction) {
    switch (direction) {
        case 1: hitTopFade = 1; break;
        case 2: hitBottomFade = 1; break;
        case 3: hitLeftFade = 1; break;
        case 4: hitRightFade = 1; break;
        default: hitTopFade = hitBottomFade = hitLeftFade = hitRightFade = 1;
    }
    redScreenFade = 1;
    if (!doingHitDetector) StartCoroutine("DoHitDetectorRoutine", DoHitDetectorRoutine());
}

engine::Routine RoomController::DoHitDetectorRoutine() {
    doingHitDetector = true;
    // Watching redScreenFade alone is enough: each hit sets it to 1 and all five values shrink by
    // the same factor, so no edge outlasts it. At dt 0.02 the factor is 0.9 and the fade ends
    // after 44 frames. Shrinking by a share never reaches zero, hence the plain reset after the
    // loop.
    while (redScreenFade > 0.01f) {
        const float f = std::clamp(engine::Time::Delta() * 5, 0.0f, 1.0f);
        for (float* v : {&redScreenFade, &hitTopFade, &hitBottomFade, &hitLeftFade, &hitRightFade}) *v -= *v * f;
        co_await engine::NextFrame();
    }
    redScreenFade = hitTopFade = hitBottomFade = hitLeftFade = hitRightFade = 0;
    doingHitDetector = false;
}

// ---- round and room ----

rt::Client* RoomController::Net() const { return NetworkCallbacks::Client(); }

// Zero stands for having no client. MVP_Control relies on this when it asks for a time above 0.
float RoomController::NetTime() const {
    auto* c = Net();
    return c ? static_cast<float>(c->Time()) : 0.0f;
}

// False outside a room, so work reserved for the master stops by itself once this client leaves.
bool RoomController::IsMaster() const {
    auto* c = Net();
    return c && c->InRoom() && c->IsMasterClient();
}

// Gives the round logic its ways to reach the room, the HUD and the player lists. The network
// client and the singletons are looked up when a hook runs, not when it is built, so one that has
// gone by then is skipped. Several hooks capture this, so they must not outlive the controller.
RoundCycle::Hooks RoomController::Hooks() {
    RoundCycle::Hooks h;
    h.writeRoom = [this](const rt::Properties& p) {
        if (auto* c = Net(); c && c->InRoom()) c->SetRoomProperties(p);
    };
    h.endScreenStep = [this] { ShowScoreboardEndGame(); };
    h.closeSpawnButtons = [] {
        if (auto* hud = HudControl::Static.get()) hud->SpawnButtonlariniKapat();
    };
    h.handOver = [] {
        if (auto* hud = HudControl::Static.get()) hud->SkipScoreBoard();
    };
    h.endInput = [this] {
        match::RoundEndInput in;
        if (auto* ghosts = Spawner::Static.get(); ghosts && ghosts->ghostMode) {
            in.ghostMode = true;
            in.ghostTeamID = ghosts->ghostTeamID;
            in.ghostKill = ghosts->ghostKill;
            in.ghostDeath = ghosts->ghostDeath;
        }
        // The list is rebuilt first, because the leader is simply the front entry of teamAPlayers
        // and an old list could name the wrong player. With an empty list ffaLeader is left unset.
        if (currentGameMode == match::kModeFFA) {
            RefreshPlayerList_AI();
            if (!teamAPlayers.empty()) in.ffaLeader = teamAPlayers.front().actorNumber;
        }
        return in;
    };
    h.log = [](const std::string& s) { engine::Log(s); };
    return h;
}

void RoomController::GetTeamScores() {
    if (InRoom(Net())) RoundCycle::GetTeamScores(RoomProps(Net()));
}

// Does nothing on other clients, which learn of the new status through the room properties.
void RoomController::ResetGameStatus(int statusIndex, std::optional<int> wp) {
    if (IsMaster()) RoundCycle::ResetGameStatus(statusIndex, wp, NetTime(), Hooks());
}

// Goes ahead only once the round clock has run down and both the network time and the round's
// reference time are known. The scores are reloaded from the room before MvpTeam is asked, and an
// empty answer leaves the HUD alone.
void RoomController::MVP_Control() {
    if (!(currentRoundTime < 0.1f && NetTime() > 0 && referenceTime > 0)) return;
    GetTeamScores();
    if (auto team = MvpTeam(NetTime()))
        if (auto* hud = HudControl::Static.get()) hud->MVP(*team);
}

// Closes the other two windows so that they never overlap with the board. The lists are rebuilt on
// opening only, as closing has no use for them.
void RoomController::ShowScoreboard() {
    showBuyMenu = showOptions = false;
    showScoreBoard = !showScoreBoard;
    if (showScoreBoard) RefreshPlayerList_AI();
}

// Toggles the flag instead of setting it. ApplyRoomUpdate clears showScoreBoard when the end
// screen begins, so the first toggle after that opens the board.
void RoomController::ShowScoreboardEndGame() {
    MVP_Control();
    showBuyMenu = showOptions = false;
    showScoreBoard = !showScoreBoard;
}

// Notes a sign of life from the master. SendAll also delivers to the sender, so the master has to
// ignore its own beat here.
void RoomController::SendMasterState() {
    if (!IsMaster()) MasterWatch::Heartbeat();
}

// Loops on all clients but sends only while this one is master. A client that takes over the role
// therefore starts beating without further setup.
engine::Routine RoomController::Heartbeat() {
    for (;;) {
        co_await engine::WaitForSeconds(2);
        if (IsMaster()) SendAll(match::calls::SendMasterState, {});
    }
}

engine::Routine RoomController::MasterCheck() {
    for (;;) {
        co_await engine::WaitForSeconds(1);
        auto* c = Net();
        if (!c || !c->InRoom()) continue;
        // True only for the player who comes right after the present master in actor order. Check
        // receives this along with the player count, so clients can tell whose turn it is to take
        // over.
        const bool next = c->NextPlayerAfter(c->MasterClientActor()) == c->LocalActorNumber();
        if (Check(c->IsMasterClient(), static_cast<int>(c->PlayerList().size()), next))
            c->SetMasterClient(c->LocalActorNumber());
    }
}

// Stores the round clock in the room as a whole number, so the stored value can lag the master's
// clock by about five seconds.
engine::Routine RoomController::RemainingTime() {
    for (;;) {
        co_await engine::WaitForSeconds(5);
        auto* c = Net();
        if (IsMaster() && InRoom(c))
            c->SetRoomProperties({{RoundStateProperties::RT, engine::Mathf::CheckedInt(currentRoundTime)}});
    }
}

void RoomController::OnRoomPropertiesUpdate(const rt::Properties&) {
    // Handled from the first start-up step on (the queue runs again from there): a round that ends while this
    // client is entering still shows its end screen and pays its winner.
    ApplyRoomUpdate(OnRoomProperties(RoomProps(Net())));
}

void RoomController::ApplyRoomUpdate(const RoundCycle::RoomUpdate& u) {
    // Without this a countdown still running at the end of a round would go on to open the spawn
    // interface over the end screen.
    if (u.stopRespawn) StopCoroutine("PrepareRespawnRoutine");
    if (u.change == Change::EndScreenBegins) {
        // Must come before BotStop, which walks playersAI and would miss bots that are not in the
        // list yet.
        RefreshPlayerList_AI();
        BotStop();
        if (ourPlayer && ourPlayer->playerWeapons && InRoom(Net()))
            ourPlayer->playerWeapons->GetGameObject()->SetActive(false);
        // Starts the end screen from a known state, since ShowScoreboardEndGame toggles this flag.
        showScoreBoard = false;
        ShowOverview();
        // Each client compares the winner with its own actor number, so only the winner's client
        // pays, and it pays itself.
        if (winningPlayer && Net() && *winningPlayer == Net()->LocalActorNumber())
            StartCoroutine("AddCashDelayed", AddCashDelayed());
    } else if (u.change == Change::NextRoundBegins) {
        if (IsMaster()) {
            // Stops an earlier run that may still be waiting for players, so that two resets never
            // overlap.
            StopCoroutine("ResetKillsDeaths");
            StartCoroutine("ResetKillsDeaths", ResetKillsDeaths());
            if (auto* ghosts = Spawner::Static.get()) ghosts->Resetle();
        }
        // Runs on all clients, because the counts on the avatars are local copies. The shared
        // player properties are cleared by the master alone.
        ResetKillDeathsFromScript();
        const auto* me = Net() ? Net()->LocalPlayer() : nullptr;
        if (me && me->customProperties.count(MatchPlayerProperties::Team))
            GameSettings::ourTeam = ourTeam = PropertyInt(me->customProperties, MatchPlayerProperties::Team);
    }
}

engine::Routine RoomController::ResetKillsDeaths() {
    auto* c = Net();
    while (c && c->InRoom() && c->PlayerList().empty()) co_await engine::NextFrame();
    // Asked again because the wait above also ends when this client leaves the room.
    if (!c || !c->InRoom()) co_return;
    for (const auto& p : c->PlayerList())
        c->SetPlayerProperties(p.actorNumber, {{MatchPlayerProperties::Kills, 0}, {MatchPlayerProperties::Deaths, 0}});
}

void RoomController::OnPlayerPropertiesUpdate(const rt::PlayerInfo& player, const rt::Properties& changed) {
    auto* c = Net();
    if (!c || !c->InRoom()) return;
    if (IsMaster()) {
        // The master guards the kill and death counts. OnChange sees whose counts changed and who
        // wrote them, and returns the values to restore, or an empty set if the change stands.
        rt::Properties back = masterCounts.OnChange(player.actorNumber, c->PropertiesWriter(), c->LocalActorNumber(), changed);
        if (!back.empty()) {
            engine::LogWarning("RoomController: counts of player " + std::to_string(player.actorNumber) +
                               " written by " + std::to_string(c->PropertiesWriter()) + " put back");
            c->SetPlayerProperties(player.actorNumber, back);
        }
    }
    // Runs for a change to any player and simply reads the local player's own values again. The
    // presence test keeps the old numbers until StartUp has written the first ones.
    if (const auto* me = c->LocalPlayer(); me && me->customProperties.count(MatchPlayerProperties::PlayerHP)) {
        currentHP = PropertyInt(me->customProperties, MatchPlayerProperties::PlayerHP);
        currentArmor = PropertyInt(me->customProperties, MatchPlayerProperties::PlayerArmor);
    }
    // The kill limit belongs to the master and needs the settings from StartUp. An earlier change
    // is not judged here; the next one after setup is.
    if (!doneSetup || !IsMaster()) return;
    teamAPlayers = TeamPlayers(c->PlayerList(), match::kTeamA);
    std::optional<rt::PlayerInfo> leader;
    if (!teamAPlayers.empty()) leader = teamAPlayers.front();
    CheckKillLimit(NetTime(), true, leader, Hooks());
}

void RoomController::OnPlayerEnteredRoom(const rt::PlayerInfo& player) {
    // Posted locally and not through SendAll: the other clients get this callback too, and sending
    // would repeat the line once per client. The -1 stands where a kill line carries its weapon
    // id.
    PostActivityRemote("", -1, player.nickName + " joined room", 0, 0, 0);
    StartCoroutine(RefreshLater(1));
}

void RoomController::OnPlayerLeftRoom(const rt::PlayerInfo& player) {
    // Drops the stored counts of an actor who is gone, so the master no longer holds values for
    // them.
    masterCounts.Forget(player.actorNumber);
    PostActivityRemote("", -1, player.nickName + " left room", 0, 0, 0);
    // Five refreshes, at 0.5 second steps up to 2.5 seconds, so an avatar that disappears late
    // still drops out of the lists. A player who joins gets a single one.
    StartCoroutine(RefreshLater(5));
}

engine::Routine RoomController::RefreshLater(int times) {
    for (int i = 0; i < times; ++i) {
        co_await engine::WaitForSeconds(0.5f);
        RefreshPlayerList_AI();
    }
}

void RoomController::OnMasterClientSwitched(const rt::PlayerInfo& newMaster) {
    auto* c = Net();
    // Only the new master seeds, since only a master calls OnChange. Starting from the counts the
    // players hold now gives it a base against which to judge later changes.
    if (c && c->InRoom() && newMaster.actorNumber == c->LocalActorNumber()) masterCounts.Seed(c->PlayerList());
}

void RoomController::OnLeftRoom() {
    if (auto* hud = HudControl::Static.get()) hud->ShowLostConnection();
    StartCoroutine("ReturnToMenu", ReturnToMenu());
}

engine::Routine RoomController::ReturnToMenu() {
    co_await engine::WaitForSeconds(1);
    engine::SceneManager::LoadScene(1);
}

// ---- teams and spawning ----

void RoomController::ShowOverview() {
    if (!welcomeCamera) return;
    welcomeCamera->GetTransform()->SetPositionAndRotation(defaultCamPos, defaultCamRot);
    welcomeCamera->SetActive(true);
}

void RoomController::FollowFromOverview(engine::Transform* target) {
    if (!welcomeCamera) return;
    if (auto* look = welcomeCamera->GetComponent<FPSMouseLook>()) look->AssignTarget(target);
}

// The first entry of resourcePrefabs is the avatar template, so the order of that list matters. On
// failure the result is null and playerObject and ourPlayer keep their former values.
engine::GameObject* RoomController::CreateAvatar(const engine::Transform& at) {
    auto* data = GameDataManager::Instance ? GameDataManager::Instance->gameDataBuild.get() : nullptr;
    if (!data || data->resourcePrefabs.empty() || !data->resourcePrefabs[0]) {
        engine::LogError("RoomController: the build data lists no avatar template");
        return nullptr;
    }
    auto* go = rt::NetObjects::Instantiate(data->resourcePrefabs[0]->Name(), at.Position(), at.Rotation());
    if (!go) return nullptr;
    playerObject = go;
    ourPlayer = go->GetComponent<PlayerNetwork>();
    return go;
}

// The sign of team picks the case. A negative value means the player was killed: -7 names player 7
// as the killer, and the camera goes to the place of death and turns to that avatar. Zero or more
// is a team choice, which hides the avatar, returns to the overview and writes the team with -1
// for health and armor.
void RoomController::PrepareRespawn(int team, bool wasSwitched) {
    auto* c = Net();
    if (!wasSwitched)
        if (auto* buy = GetComponent<BuyMenu>()) buy->ResetSelectedWeapons();
    if (team < 0) {
        const int killer = -team;
        engine::Ref<engine::Transform> killerT;
        // Walks backwards so that erasing an entry does not shift those still to be visited.
        for (std::size_t i = playersAI.size(); i-- > 0;) {
            if (!playersAI[i]) {
                playersAI.erase(playersAI.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (auto* info = playersAI[i]->GetComponent<PlayerNetworkInfo>(); info && info->playerID == killer)
                killerT = playersAI[i]->GetTransform();
        }
        if (playerObject && welcomeCamera) {
            welcomeCamera->GetTransform()->SetPosition(playerObject->GetTransform()->Position());
            // If the killer has no avatar in the list, the camera falls back to following a part
            // of the player's own object.
            if (!killerT)
                if (auto* audio = playerObject->GetComponentInChildren<engine::AudioSource>(true))
                    killerT = audio->GetTransform();
        }
        if (welcomeCamera) {
            welcomeCamera->SetActive(true);
            FollowFromOverview(killerT.get());
        }
        team = killer;
    } else {
        if (playerObject) playerObject->SetActive(false);
        ShowOverview();
        if (InRoom(c))
            c->SetLocalPlayerProperties({{MatchPlayerProperties::Team, team},
                                         {MatchPlayerProperties::PlayerHP, -1},
                                         {MatchPlayerProperties::PlayerArmor, -1}});
    }
    // The countdown runs only in status 0. It is restarted from the top, so two quick calls leave
    // one timer and not two.
    if (currentGameStatus == 0) {
        StopCoroutine("PrepareRespawnRoutine");
        StartCoroutine("PrepareRespawnRoutine", PrepareRespawnRoutine());
    }
    if (wasSwitched) JoinedTeam(team);
}

// Counts down to 1, not to 0. With a wait of 5 it shows 4, 3, 2 and 1 for a second each and opens
// the spawn interface after 4 seconds; a wait of 1 or less opens it at once. The value -1 means
// that no countdown is running.
engine::Routine RoomController::PrepareRespawnRoutine() {
    if (auto* hud = HudControl::Static.get()) hud->SpawnButtonlariniKapat();
    currentRespawnTime = waitBeforeRespawn;
    while (currentRespawnTime > 1) {
        currentRespawnTime -= 1;
        co_await engine::WaitForSeconds(1);
    }
    currentRespawnTime = -1;
    if (auto* hud = HudControl::Static.get()) hud->StartGameUI();
}

// Teams 1 and 2 put the player on the field, and any other value makes a spectator recorded as
// team 0. An existing avatar is moved and used again; a new one is created only if there is none.
void RoomController::SpawnPlayer(int team) {
    auto* c = Net();
    if (playerObject) playerObject->SetActive(false);
    int used = 0;
    if (team == 1 || team == 2) {
        used = team;
        auto pick = match::PickSpawnPoint(currentGameMode, team, static_cast<int>(teamASpawnPoints.size()),
                                          static_cast<int>(teamBSpawnPoints.size()));
        engine::Transform* point = nullptr;
        // The list is chosen by the team in the pick, not by the team asked for, because the index
        // belongs to that list. No pick leaves point null.
        if (pick) point = (pick->team == 1 ? teamASpawnPoints : teamBSpawnPoints)[static_cast<std::size_t>(pick->index)];
        // In single mode the checkpoint replaces the picked point. StartCheckpoints has to run
        // before lastCheckPoint is read, and a missing checkpoint leads to the overview branch
        // below.
        if (singleMode && CheckpointManager::Instance) {
            CheckpointManager::Instance->StartCheckpoints();
            point = CheckpointManager::Instance->lastCheckPoint.get();
        }
        if (playerObject && point) {
            // The avatar was switched off at the top, so it is moved while hidden and appears at
            // its new place.
            playerObject->GetTransform()->SetPositionAndRotation(point->Position(), point->Rotation());
            playerObject->SetActive(true);
            if (auto* me = playerObject->GetComponent<PlayerNetwork>()) {
                // The weapons were switched off when the end screen began, so they have to be
                // switched on again for an avatar that is used again.
                if (me->playerWeapons) me->playerWeapons->GetGameObject()->SetActive(true);
                me->PoolSpawn();
            }
        } else if (!playerObject && point && (singleMode || InRoom(c))) {
            CreateAvatar(*point);
        }
        if (GetComponent<BuyMenu>()) {
            GameSettings::switchWeaponIndex = 1;
            StartCoroutine(ApplyWeaponsLater());
        }
        if (point) {
            if (welcomeCamera) welcomeCamera->SetActive(false);
        } else {
            // Nowhere to stand (no spawn point on this side, or no checkpoint yet): the overview stays on.
            engine::LogWarning("RoomController: no spawn point for team " + std::to_string(team) +
                               "; staying on the overview camera");
            ShowOverview();
        }
        // Restarts the buying time at each spawn. Without the stop, an older timer would count
        // down the same value alongside the new one.
        StopCoroutine("PurchaseTimer");
        StartCoroutine("PurchaseTimer", PurchaseTimer());
    } else {
        ShowOverview();
        FollowFromOverview(nullptr);
    }
    if (InRoom(c)) {
        const auto* me = c->LocalPlayer();
        // Writes the team only if it differs, which spares a needless network update. A missing
        // team reads as -1, which never equals 0, 1 or 2, so the first write does go out.
        if (!me || PropertyInt(me->customProperties, MatchPlayerProperties::Team, -1) != used)
            c->SetLocalPlayerProperties({{MatchPlayerProperties::Team, used}});
    }
    currentRespawnTime = -1;
}

engine::Routine RoomController::ApplyWeaponsLater() {
    co_await engine::WaitForSeconds(0.035f);
    // The component is looked up again after the wait instead of being carried over from
    // SpawnPlayer, as it may have gone in between.
    if (auto* buy = GetComponent<BuyMenu>()) buy->ApplySelectedWeapons();
}

// Lowers the value before waiting, and leaves without a wait on reaching 0. Starting from 30 this
// makes 29 waits of one second, so buying stays open for about 29 seconds.
engine::Routine RoomController::PurchaseTimer() {
    timeToPurchase = 30;
    while (timeToPurchase > 0) {
        timeToPurchase -= 1;
        if (timeToPurchase <= 0) break;
        co_await engine::WaitForSeconds(1);
    }
}

void RoomController::JoinedTeam(int team) {
    SendAll(match::calls::PostActivityRemote,
            {"", -1, LocalName() + " joined", 0, (team == 1 || team == 2) ? team : 0, 0});
}

void RoomController::OpenBuyMenu() {
    // The time limit applies only to a player who has an avatar. Before the first spawn the menu
    // opens freely, so weapons can be chosen ahead.
    if (playerObject && timeToPurchase <= 0) return;
    showScoreBoard = showOptions = false;
    showBuyMenu = !showBuyMenu;
    if (auto* buy = GetComponent<BuyMenu>()) buy->buySection = BuyMenu::BuySection::Primary;
}

// ---- feed and kill counts ----

std::string RoomController::LocalName() const {
    auto* c = Net();
    return c ? c->NickName() : std::string();
}

// Sends to all clients, this one included, so callers must not also apply the effect themselves or
// it would happen twice. Outside a room the call is dropped without a message.
void RoomController::SendAll(const char* method, std::vector<rt::Value> args) {
    auto* c = Net();
    if (!c || !c->InRoom()) return;
    if (auto* v = View())
        v->SendRpc(method, rt::RpcTarget::All, std::move(args));
    else
        c->Rpc(match::kRoomControllerViewId, method, rt::RpcTarget::All, std::move(args));
}

// True means that the call came from this client, or that there is no client, and the sender rules
// do not apply. In that case out is left unfilled, so handlers must test Local first and look at
// the sender only when it returns false.
bool RoomController::Local(const rt::NetInfo& info, match::Sender& out) const {
    auto* c = Net();
    if (!c || info.sender == c->LocalActorNumber()) return true;
    out.actor = info.sender;
    out.master = c->MasterClientActor();
    out.nick = info.senderPlayer.nickName;
    out.team = PropertyInt(info.senderPlayer.customProperties, MatchPlayerProperties::Team);
    return false;
}

namespace {
void Dropped(const char* method, int sender) {
    engine::LogWarning(std::string("\"") + method + "\" from actor " + std::to_string(sender) + " refused");
}
}  // namespace

void RoomController::OnPostActivityRemote(std::string leftText, int middleText, std::string rightText,
                                          int leftColorRef, int rightColorRef, int strike, const rt::NetInfo& info) {
    match::Sender s;
    // Read from this client's own preferences, not from the message, so a sender cannot claim the
    // ghost mode rules for itself.
    const bool ghost = PlayerPrefs::GetInt("ghostMode", 0) != 0;
    if (!Local(info, s) && !match::AcceptActivityLine(s, leftText, rightText, ghost))
        return Dropped(match::calls::PostActivityRemote, info.sender);
    PostActivityRemote(std::move(leftText), middleText, std::move(rightText), leftColorRef, rightColorRef, strike);
}

void RoomController::OnPostActivityRemote_Nation(int killerID, int middleText, int killedID, int leftColorRef,
                                                 int rightColorRef, const rt::NetInfo& info) {
    match::Sender s;
    if (!Local(info, s) && !match::AcceptNationLine(s, killerID))
        return Dropped(match::calls::PostActivityRemote_Nation, info.sender);
    PostActivityRemote_Nation(killerID, middleText, killedID, leftColorRef, rightColorRef);
}

void RoomController::OnAddAIKillToPlayerInfo(int playerID, int killCount, const rt::NetInfo& info) {
    match::Sender s;
    // Counts of bots are kept by the master, so the same update from another player is refused.
    // The death, bot strike and heartbeat handlers follow the same rule.
    if (!Local(info, s) && !s.IsMaster()) return Dropped(match::calls::AddAIKillToPlayerInfo, info.sender);
    AddAIKillToPlayerInfo(playerID, killCount);
}

void RoomController::OnAddAIDeathPlayerInfo(int playerID, int deathCount, const rt::NetInfo& info) {
    match::Sender s;
    if (!Local(info, s) && !s.IsMaster()) return Dropped(match::calls::AddAIDeathPlayerInfo, info.sender);
    AddAIDeathPlayerInfo(playerID, deathCount);
}

void RoomController::OnUpdateStrikeToPlayerInfo(int playerID, int strikeCount, const rt::NetInfo& info) {
    match::Sender s;
    // Unlike the bot counts, this one may come from an ordinary player. The rule therefore gets
    // both the sender and the player whose strike is to change.
    if (!Local(info, s) && !match::AcceptStrikeUpdate(s, playerID))
        return Dropped(match::calls::UpdateStrikeToPlayerInfo, info.sender);
    UpdateStrikeToPlayerInfo(playerID, strikeCount);
}

void RoomController::OnAddAIStrikeToPlayerInfo(int playerID, int strikeCount, const rt::NetInfo& info) {
    match::Sender s;
    if (!Local(info, s) && !s.IsMaster()) return Dropped(match::calls::AddAIStrikeToPlayerInfo, info.sender);
    AddAIStrikeToPlayerInfo(playerID, strikeCount);
}

void RoomController::OnSendMasterState(const rt::NetInfo& info) {
    match::Sender s;
    if (!Local(info, s) && !s.IsMaster()) return Dropped(match::calls::SendMasterState, info.sender);
    SendMasterState();
}

// Shared by the four setters below, with the member pointer choosing the count. It stores a total
// and does not add, so the same message arriving twice does no harm. It reaches just the avatars
// found by the last refresh, and skips those destroyed since.
void RoomController::SetCount(int playerID, int value, int PlayerNetworkInfo::*field) {
    for (std::size_t i = playersAI.size(); i-- > 0;) {
        if (!playersAI[i]) continue;
        if (auto* info = playersAI[i]->GetComponent<PlayerNetworkInfo>(); info && info->playerID == playerID)
            info->*field = value;
    }
}

void RoomController::AddAIKillToPlayerInfo(int id, int v) { SetCount(id, v, &PlayerNetworkInfo::killCount); }
void RoomController::AddAIDeathPlayerInfo(int id, int v) { SetCount(id, v, &PlayerNetworkInfo::deathCount); }
void RoomController::UpdateStrikeToPlayerInfo(int id, int v) { SetCount(id, v, &PlayerNetworkInfo::strike); }
void RoomController::AddAIStrikeToPlayerInfo(int id, int v) { SetCount(id, v, &PlayerNetworkInfo::strike); }

void RoomController::AddKillForPlayer(int playerID, int killCount) {
    SendAll(match::calls::AddAIKillToPlayerInfo, {playerID, killCount});
}
void RoomController::AddDeathForPlayer(int playerID, int deathCount) {
    SendAll(match::calls::AddAIDeathPlayerInfo, {playerID, deathCount});
}
void RoomController::UpdateStrikeForPlayer(int playerID, int strikeCount) {
    SendAll(match::calls::UpdateStrikeToPlayerInfo, {playerID, strikeCount});
}

// Clears kills and deaths on the listed avatars; strike is left as it is.
void RoomController::ResetKillDeathsFromScript() {
    for (auto& go : playersAI)
        if (go)
            if (auto* info = go->GetComponent<PlayerNetworkInfo>()) info->killCount = info->deathCount = 0;
}

// Adds this client's own team to the line, so the feed can present the same event according to who
// is watching.
void RoomController::PostActivityRemote(std::string leftText, int middleText, std::string rightText, int leftColorRef,
                                        int rightColorRef, int strike) {
    Post(std::move(leftText), middleText, std::move(rightText), leftColorRef, rightColorRef, strike,
         GameSettings::ourTeam);
}

// Only ids travel over the network and each client turns them into names itself, so NationName can
// treat the local player and others differently. An actor no longer in the room gives an empty
// nickname.
void RoomController::PostActivityRemote_Nation(int killerID, int middleText, int killedID, int leftColorRef,
                                               int rightColorRef) {
    auto* c = Net();
    const int local = c ? c->LocalActorNumber() : 0;
    auto nick = [c](int actor) {
        const auto* p = c ? c->GetPlayer(actor) : nullptr;
        return p ? p->nickName : std::string();
    };
    PostNation(killerID, middleText, killedID, leftColorRef, rightColorRef,
               [&](int actor) { return NationName(actor, local, LocalName(), dostIsimler, nick); });
}

// The strike sent is the one stored in the local player's properties, read at the time of the
// kill.
void RoomController::ReportKill(const std::string& killedName, int weaponID, int killedTeam, int) {
    auto* c = Net();
    const auto* me = c ? c->LocalPlayer() : nullptr;
    const int strike = me ? PropertyInt(me->customProperties, MatchPlayerProperties::Strike) : 0;
    SendAll(match::calls::PostActivityRemote, {LocalName(), weaponID, killedName, ourTeam, killedTeam, strike});
}

void RoomController::ReportKill_Nation(int killedID, int weaponID, int killedTeam) {
    auto* c = Net();
    SendAll(match::calls::PostActivityRemote_Nation,
            {c ? c->LocalActorNumber() : 0, weaponID, killedID, ourTeam, killedTeam});
}

// Takes names and teams from the caller, because the killer here need not be the local player.
void RoomController::GhostReportKill(const std::string& killerName, const std::string& killedNameGhost,
                                     int weaponIDGhost, int killedTeamGhost, int ourTeamGhost, int strike) {
    SendAll(match::calls::PostActivityRemote,
            {killerName, weaponIDGhost, killedNameGhost, ourTeamGhost, killedTeamGhost, strike});
}

void RoomController::JoinedTeamAI(int team, const std::string& killerName) {
    SendAll(match::calls::PostActivityRemote, {"", -1, killerName + " joined", 0, (team == 1 || team == 2) ? team : 0, 0});
}

// Returns a reference to a list that the next call overwrites. A caller who wants to keep the
// result must copy it, as RefreshPlayerList_AI does with playersAI.
std::vector<engine::Ref<engine::GameObject>>& RoomController::AddPlayersToList(
    const std::vector<engine::GameObject*>& objects) {
    newPlayerList.clear();
    for (auto* go : objects) newPlayerList.emplace_back(go);
    return newPlayerList;
}

// Positive when b has more kills, which puts the higher count first: 3 for a and 5 for b give 2.
int RoomController::SortPlayers(const rt::PlayerInfo& a, const rt::PlayerInfo& b) {
    return PropertyInt(b.customProperties, MatchPlayerProperties::Kills) -
           PropertyInt(a.customProperties, MatchPlayerProperties::Kills);
}

void RoomController::RefreshPing() {
    auto* c = Net();
    if (InRoom(c)) c->SetLocalPlayerProperties({{MatchPlayerProperties::Ping, c->GetPing()}});
}

void RoomController::UpdateGameLogicMob() { SetNewWave(0); }

void RoomController::SetNewWave(int waveNum) {
    const auto& waves = WaveManager::Wawes();
    [[maybe_unused]] const Wave& wave =
        waves[static_cast<std::size_t>(std::clamp(waveNum, 0, static_cast<int>(waves.size()) - 1))];
    for (int i = 0; i < 3; ++i) CreateMod();
}

void RoomController::CreateMod() {
    if (teamASpawnPoints.empty() || !teamASpawnPoints[0]) {
        engine::LogWarning("RoomController: no spawn point for a monster");
        return;
    }
    rt::NetObjects::InstantiateRoomObject("Skeleton", teamASpawnPoints[0]->Position(), engine::Quaternion::Identity());
}

// Builds two kinds of list. The ...All lists hold tagged avatars, bots included, sorted by the
// counts on the avatar. The teamAPlayers and teamBPlayers lists hold the room's network players
// and are rebuilt only in a room.
void RoomController::RefreshPlayerList_AI() {
    playersAI = AddPlayersToList(engine::GameObject::FindGameObjectsWithTag("Player"));
    teamAPlayersAll.clear();
    teamBPlayersAll.clear();
    spectatorNames.clear();
    for (auto& go : playersAI) {
        auto* info = go->GetComponent<PlayerNetworkInfo>();
        const int team = info ? info->teamID : 0;
        // Whatever is on neither team is named as a spectator. An avatar without player info also
        // lands there, under its object name.
        if (team == 1)
            teamAPlayersAll.push_back(go);
        else if (team == 2)
            teamBPlayersAll.push_back(go);
        else
            spectatorNames += (spectatorNames.empty() ? "" : ", ") + (info ? info->playerName : go->Name());
    }
    auto kills = [](const engine::Ref<engine::GameObject>& a, const engine::Ref<engine::GameObject>& b) {
        auto* ia = a->GetComponent<PlayerNetworkInfo>();
        auto* ib = b->GetComponent<PlayerNetworkInfo>();
        // Strictly greater, because the sort needs two equal entries to compare as unordered.
        // Being stable, it keeps players with the same kills in the order they were found.
        return (ia ? ia->killCount : 0) > (ib ? ib->killCount : 0);
    };
    std::stable_sort(teamAPlayersAll.begin(), teamAPlayersAll.end(), kills);
    std::stable_sort(teamBPlayersAll.begin(), teamBPlayersAll.end(), kills);
    auto* c = Net();
    if (InRoom(c)) {
        teamAPlayers = TeamPlayers(c->PlayerList(), match::kTeamA);
        teamBPlayers = TeamPlayers(c->PlayerList(), match::kTeamB);
        // Without a stored team ourTeam keeps its last value, so the feed does not change sides
        // while the property is missing.
        if (const auto* me = c->LocalPlayer(); me && me->customProperties.count(MatchPlayerProperties::Team))
            GameSettings::ourTeam = ourTeam = PropertyInt(me->customProperties, MatchPlayerProperties::Team);
    }
}

void RoomController::AddTeamScoreAI(int teamID) {
    auto* c = Net();
    if (!IsMaster() || !c) return;
    // Other team ids get no key and change no score. A stored score of 4 for the chosen team is
    // written back as 5.
    const char* key = teamID == 1 ? RoundStateProperties::TeamAScore
                      : teamID == 2 ? RoundStateProperties::TeamBScore
                                    : nullptr;
    if (!key) return;
    c->SetRoomProperties({{key, PropertyInt(RoomProps(c), key) + 1}});
}

// ---- bot records ----

void RoomController::AddBotsInfoToRoom(int playerID, const std::string& playerName, int countryID, int teamID,
                                       int weaponIndex, int charType) {
    // The slot number is part of each property name below, so the getters must work out the same
    // slot from the id to find this bot again.
    const int n = match::BotSlot(playerID);
    if (auto* c = Net(); IsMaster() && c)
        c->SetRoomProperties({{BotRoomProperties::Key(BotRoomProperties::AIName, n), playerName},
                              {BotRoomProperties::Key(BotRoomProperties::AICountry, n), countryID},
                              {BotRoomProperties::Key(BotRoomProperties::AIWeapon, n), weaponIndex},
                              {BotRoomProperties::Key(BotRoomProperties::AIKillCount, n), 0},
                              {BotRoomProperties::Key(BotRoomProperties::AIDeathCount, n), 0},
                              {BotRoomProperties::Key(BotRoomProperties::CharType, n), charType}});
    JoinedTeamAI(teamID, playerName);
}

void RoomController::AIRespawn() {
    if (auto* c = Net(); IsMaster() && c) c->SetRoomProperties({{RoundStateProperties::AIspawn, 1}});
}

// Turns false once the 1 written by AIRespawn is in the room properties.
bool RoomController::IsRespanwable() const { return PropertyInt(RoomProps(Net()), RoundStateProperties::AIspawn) != 1; }

// Outside a room it returns the last name read, whichever bot that belonged to. In a room a bot
// without a record gives no value, and the remembered name stays untouched.
std::optional<std::string> RoomController::GetAIName(int playerID) {
    auto* c = Net();
    if (!InRoom(c)) return aiName;
    const auto& props = RoomProps(c);
    auto it = props.find(BotRoomProperties::Key(BotRoomProperties::AIName, match::BotSlot(playerID)));
    if (it == props.end()) return std::nullopt;
    // A name that cannot be read as text.
    aiName = it->second.IsString() ? it->second.AsString() : std::string("Unknown");
    return aiName;
}

// Each kind of number has one remembered value shared by all bots. Outside a room the result is
// therefore the last one read for that kind, not necessarily this bot's.
int RoomController::BotNumber(const char* key, int playerID, int& last) {
    auto* c = Net();
    if (!InRoom(c)) return last;
    last = PropertyInt(RoomProps(c), BotRoomProperties::Key(key, match::BotSlot(playerID)));
    return last;
}

int RoomController::GetAICountryID(int id) { return BotNumber(BotRoomProperties::AICountry, id, aiCountryID); }
int RoomController::GetAIKillCount(int id) { return BotNumber(BotRoomProperties::AIKillCount, id, aiKillCount); }
int RoomController::GetAIDeathCount(int id) { return BotNumber(BotRoomProperties::AIDeathCount, id, aiDeathCount); }
int RoomController::GetAIWeaponIndex(int id) { return BotNumber(BotRoomProperties::AIWeapon, id, aiWeaponIndex); }
int RoomController::GetAICharType(int id) { return BotNumber(BotRoomProperties::CharType, id, aiCharType); }

// Expects the count before this kill and adds the 1 itself, so passing 3 stores and sends 4. The
// room record is what GetAIKillCount reads, while the message updates the count on the avatars.
void RoomController::AddAIKill(int playerID, int killCount) {
    auto* c = Net();
    if (!IsMaster() || !c) return;
    c->SetRoomProperties({{BotRoomProperties::Key(BotRoomProperties::AIKillCount, match::BotSlot(playerID)), killCount + 1}});
    SendAll(match::calls::AddAIKillToPlayerInfo, {playerID, killCount + 1});
}

// Expects the new total, unlike AddAIKill, and stores it as given. The same write sets the bot's
// strike back to 0, since a death ends it.
void RoomController::AddAIDeath(int playerID, int deathCount) {
    auto* c = Net();
    if (!IsMaster() || !c) return;
    const int n = match::BotSlot(playerID);
    c->SetRoomProperties({{BotRoomProperties::Key(BotRoomProperties::AIDeathCount, n), deathCount},
                          {BotRoomProperties::Key(BotRoomProperties::AIStrikeCount, n), 0}});
    SendAll(match::calls::AddAIDeathPlayerInfo, {playerID, deathCount});
}

// Takes the strike before this kill, as AddAIKill does with its count: 2 is stored and sent as 3.
void RoomController::UpdateStrikeForAI(int playerID, int strikeCount) {
    auto* c = Net();
    if (!IsMaster() || !c) return;
    c->SetRoomProperties(
        {{BotRoomProperties::Key(BotRoomProperties::AIStrikeCount, match::BotSlot(playerID)), strikeCount + 1}});
    SendAll(match::calls::AddAIStrikeToPlayerInfo, {playerID, strikeCount + 1});
}

void RoomController::BotStop() {
    for (auto& go : playersAI) {
        if (!go) continue;
        // Having this component is what marks an avatar as a bot, so human players pass through
        // untouched. The flag is set before the reset, so the reset already sees the new state.
        if (auto* hub = go->GetComponent<QuarnelAI::Enemy_Master>()) {
            hub->stopAI = true;
            if (auto* reset = go->GetComponent<QuarnelAI::Enemy_Reset>()) reset->CallEnemyReset();
        }
    }
}

// Counterpart of BotStop. It reaches the bots in playersAI, so one that appeared since the last
// refresh is not released.
void RoomController::BotPlay() {
    for (auto& go : playersAI) {
        if (!go) continue;
        if (auto* hub = go->GetComponent<QuarnelAI::Enemy_Master>()) {
            hub->stopAI = false;
            if (auto* reset = go->GetComponent<QuarnelAI::Enemy_Reset>()) reset->CallEnemyReset();
        }
    }
}

// ---- cash ----

void RoomController::AddKillCash(int bodyPart) {
    if (MatchCash::AddKillCash(bodyPart)) StartCashColors();
}

// BeginCashColors decides whether a new routine is needed, and AddKillCashRoutine then steps the
// colours once per frame until StepCashColors returns false.
void RoomController::StartCashColors() {
    if (BeginCashColors()) StartCoroutine("AddKillCashRoutine", AddKillCashRoutine());
}

engine::Routine RoomController::AddKillCashRoutine() {
    while (StepCashColors(engine::Time::Delta())) co_await engine::NextFrame();
}

// Pays a round win through the same path as a kill, with a special body part value selecting the
// amount, so the win gets the same colour effect.
engine::Routine RoomController::AddCashDelayed() {
    co_await engine::WaitForSeconds(0.35f);
    AddKillCash(kRoundWinBodyPart);
}

void RoomController::SubstractCash(int type) {
    auto* buy = GetComponent<BuyMenu>();
    // Type -1 costs nothing and needs no price lookup. For other types a missing BuyMenu gives a
    // price of -1, which MatchCash has to tell apart from a real cost.
    const int price = type == -1 ? 0 : buy ? buy->GetWeaponCost(type) : -1;
    const Sound s = MatchCash::SubstractCash(type, price);
    if (s != Sound::None && audioSource) {
        // Stopped before the clip is swapped, so a purchase right after another plays its own
        // sound from the start.
        audioSource->Stop();
        audioSource->SetClip(s == Sound::Buy ? buySound.get() : cashRegisterSound.get());
        audioSource->Play();
    }
    StartCashColors();
}

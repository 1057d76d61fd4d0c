/*
 * Ties one avatar to its network player. The owner streams its pose, and other clients buffer it
 * and replay it in Update. A hit goes by remote call to every client; each one checks it, but only
 * the master client computes health, publishes it as player properties and, at zero, sends the
 * kill call. That call splits the work: the master books deaths and scores, the victim's client
 * shows the death and starts the respawn, and the killer's client takes its rewards. PoolSpawn
 * brings the avatar back. The playerKilled and protected_ flags gate most of this.
 */
#include "player/PlayerNetwork.h"

#include <algorithm>

#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_TakeDamage.h"
#include "economy/QuestController.h"
#include "economy/RewardSystem.h"
#include "foundation/GameDataManager.h"
#include "foundation/PerkData.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "foundation/UserPrefs.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "match/BuyMenu.h"
#include "match/ComboManager.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "match/Spawner.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "player/AvatarLink.h"
#include "player/FPSController.h"
#include "player/FPSMouseLook.h"
#include "player/HitBox.h"
#include "player/FPSWeapon.h"
#include "player/PlayerNetworkInfo.h"
#include "player/PlayerWeapons.h"
#include "player/RakipSkinChange.h"
#include "player/SoldierAnimation.h"
#include "player/WeaponCatalog.h"
#include "player/WeaponDamage.h"

using engine::Vector3;

namespace {

constexpr const char* kTag = "PlayerNetwork: ";
constexpr int kAvatarLayer = 2;
constexpr int kSingleModeLayer = 13;

// The mode pointer may be unset; both mode tests are then false, and the match counts as neither
// team play nor free-for-all.
bool TeamMode() { return GameSettings::currentGameMode && *GameSettings::currentGameMode == "TDM"; }
bool FreeForAll() { return GameSettings::currentGameMode && *GameSettings::currentGameMode == "FFA"; }

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

::Profile* LocalProfile() { return SaveManager::Instance() ? SM::Profile() : nullptr; }

constexpr engine::Color kEnemyLabel{1, 0, 0, 1};
constexpr engine::Color kFriendLabel{0, 1, 0, 1};

// Gives no value when the key is absent or isn't an integer, so each caller picks its own default.
// Values beyond the int range are clamped rather than wrapped.
std::optional<int> IntOf(const rt::Properties& props, const std::string& key) {
    auto it = props.find(key);
    if (it == props.end() || !it->second.IsInt()) return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(it->second.AsInt(), INT_MIN, INT_MAX));
}

// The largest damage a shot may carry under the present weapon table and perks.
int MatchDamageCap() {
    std::vector<const WeaponStats*> table;
    if (RoomController* rc = RoomController::Static.get())
        for (const auto& w : rc->weapons) table.push_back(w.get());
    // Takes the single highest damage perk over the six weapon classes, read at the end of its
    // upgrade list, not the sum and not the level owned. Class maxima of 5, 10 and 8 would give
    // 10. Without a HUD the perk part stays 0.
    float perk = 0;
    if (HudControl* hud = HudControl::Static.get()) {
        for (const auto* list : {&hud->perk_Stats_SMG, &hud->perk_Stats_Rifle, &hud->perk_Stats_Shotgun,
                                 &hud->perk_Stats_Sniper, &hud->perk_Stats_MachineGun, &hud->perk_Stats_Pistol})
            for (const auto& p : *list)
                if (p && p->perkType == PerkData::PerkType::damage)
                    perk = std::max(perk, p->ValueAt(static_cast<int>(p->upgradeValue.size())));
    }
    return weapondamage::DamageCap(table, perk);
}

}  // namespace

void PlayerNetwork::Describe(engine::TypeBuilder& t) {
    using P = PlayerNetwork;
    t.Field("_playerNetworkInfo", &P::_playerNetworkInfo);
    t.Field("characterController", &P::characterController);
    t.Field("hitBoxForAI", &P::hitBoxForAI);
    t.Field("playerWeapons", &P::playerWeapons);
    t.Field("soldierAnimation", &P::soldierAnimation);
    t.Field("comboManagerScript", &P::comboManagerScript);
    t.Field("rakipSkinChangeScript", &P::rakipSkinChangeScript);
    t.Field("firstPersonView", &P::firstPersonView);
    t.Field("thirdPersonBody", &P::thirdPersonBody);
    t.Field("headHitBoxes", &P::headHitBoxes);
    t.Field("torsoHitBoxes", &P::torsoHitBoxes);
    t.Field("limbsHitBoxes", &P::limbsHitBoxes);
    t.Field("extraHeathKitSkill", &P::extraHeathKitSkill);
    t.Field("nameLabelTransform", &P::nameLabelTransform);
    t.Field("nameLabel", &P::nameLabel);
    t.Field("playerAudio", &P::playerAudio);
    t.Field("hitSound", &P::hitSound);
    t.Field("armaMeshRenderer", &P::armaMeshRenderer);
    t.Field("playerFlagMeshRenderer", &P::playerFlagMeshRenderer);
    t.Field("bayrakTextures", &P::bayrakTextures);
    t.Field("soldierBody0", &P::soldierBody0);
    t.Field("recoveryGO", &P::recoveryGO);
    t.Field("recoveryParticle", &P::recoveryParticle);
    t.Field("spawnEffectGO", &P::spawnEffectGO);
    t.Field("spawnEffectParticle", &P::spawnEffectParticle);
    t.Field("teamALook_body", &P::teamALook_body);
    t.Field("teamALook_Leg", &P::teamALook_Leg);
    t.Field("teamBLook_body", &P::teamBLook_body);
    t.Field("teamBLook_Leg", &P::teamBLook_Leg);
    t.Field("lodVar", &P::lodVar);
    t.Field("formaTextureA", &P::formaTextureA);
    t.Field("formaTextureB", &P::formaTextureB);
    t.Field("dostMaterials", &P::dostMaterials);
    t.Field("dusmanMaterials", &P::dusmanMaterials);
    t.Field("dostArmaMaterial", &P::dostArmaMaterial);
    t.Field("dusmanArmaMaterial", &P::dusmanArmaMaterial);
    t.Field("fpsHandMaterial", &P::fpsHandMaterial);
    t.Field("swatHand", &P::swatHand);
    t.Field("rebelHand", &P::rebelHand);
    t.Field("characters", &P::characters);
    t.Field("walkingAudio", &P::walkingAudio);
    t.Field("walkingSounds", &P::walkingSounds);
    t.Field("walkingSoundsWater", &P::walkingSoundsWater);
    t.Field("ladderSounds", &P::ladderSounds);
    // InvokeRepeating and CancelInvoke find this method by its string, so the name here and in
    // PlayWalkingSound must stay the same.
    t.Method("PlayWalkingSoundInvoke", &P::PlayWalkingSoundInvoke);
    // These strings are the names passed to View()->RPC elsewhere in the code. Renaming one means
    // changing both the registration and the sender.
    rt::Remote(t, "DamageRemote", &P::DamageRemote);
    rt::Remote(t, "DamageRemoteFromAI", &P::DamageRemoteFromAI);
    rt::Remote(t, "KillPlayer", &P::KillPlayer);
    rt::Remote(t, "KillPlayerYeni", &P::KillPlayerYeni);
    rt::Remote(t, "AddKillAI_Remote", &P::AddKillAI_Remote);
    rt::Remote(t, "PoolSpawnRPC", &P::PoolSpawnRPC);
    rt::Remote(t, "FireRemoteRPC", &P::FireRemoteRPC);
    rt::Remote(t, "DoReloadRemote", &P::DoReloadRemote);
    rt::Remote(t, "RecoveryParticleRPC", &P::RecoveryParticleRPC);
}

// ---- helpers ----

rt::Client* PlayerNetwork::Net() const { return rt::NetObjects::CurrentClient(); }
// Actor 0 stands for no actor here and in OwnerActor. The kill handlers skip their bookkeeping for
// victim 0 for that reason.
int PlayerNetwork::LocalActor() const { return Net() ? Net()->LocalActorNumber() : 0; }
int PlayerNetwork::OwnerActor() const { return View() ? View()->OwnerActorNr() : 0; }
bool PlayerNetwork::IsMine() const { return View() && View()->IsMine(); }

// An unknown player, an absent key and a non-integer value all come back as no value.
std::optional<int> PlayerNetwork::PlayerProperty(int actor, const std::string& key) const {
    const rt::PlayerInfo* p = Net() ? Net()->GetPlayer(actor) : nullptr;
    return p ? IntOf(p->customProperties, key) : std::nullopt;
}
std::optional<int> PlayerNetwork::OwnerProperty(const std::string& key) const { return PlayerProperty(OwnerActor(), key); }

// Guards the calls that only the avatar's owner may make: respawn, fire, reload and the recovery
// effect. A refused call is logged and changes nothing.
bool PlayerNetwork::FromOwner(const rt::NetInfo& info, const char* call) const {
    if (info.sender == OwnerActor()) return true;
    engine::LogWarning(std::string(kTag) + call + " refused: sent by actor " + std::to_string(info.sender) +
                       ", not the avatar's owner");
    return false;
}

// Guards the kill calls and AddKillAI_Remote. Without a client there is no master to compare with,
// so the call is refused.
bool PlayerNetwork::FromMaster(const rt::NetInfo& info, const char* call) const {
    if (Net() && info.sender == Net()->MasterClientActor()) return true;
    engine::LogWarning(std::string(kTag) + call + " refused: sent by actor " + std::to_string(info.sender) +
                       ", not the master client");
    return false;
}

// In free-for-all every player is on team 1, yet everyone is an enemy.
const char* PlayerNetwork::ZoneTag() const { return playerTeam == GameSettings::ourTeam && !FreeForAll() ? "Dost" : "Body"; }

// True only for another player's avatar on the local side. ApplyDamage and DamageGhost use it to
// drop friendly fire before anything is sent; DamageAI doesn't test it.
bool PlayerNetwork::TeamMateCopy() const { return playerTeam == GameSettings::ourTeam && !IsMine() && !FreeForAll(); }

void PlayerNetwork::ReadTeam() {
    playerTeam = OwnerProperty("Team").value_or(0);
    // The info component knows only sides 1 and 2, so a player with no team yet (0) is entered
    // there as 2, while playerTeam keeps the 0.
    if (_playerNetworkInfo) _playerNetworkInfo->teamID = playerTeam == 1 ? 1 : 2;
}

void PlayerNetwork::TagZones(const std::string& tag) {
    for (auto* list : {&headHitBoxes, &torsoHitBoxes, &limbsHitBoxes})
        for (auto& c : *list)
            if (c) c->GetGameObject()->SetTag(tag);
}

// Zones take hits unless shielded, and on remote copies only once a state has shown where the copy is.
void PlayerNetwork::RefreshZones() {
    // This is the one place that decides whether the zones are on. It reads protected_, so whoever
    // changes that flag must call this afterwards; Update also repeats it every frame, which picks
    // up a copy's first received state.
    bool live = !protected_ && (IsMine() || !View() || View()->HasReceivedState());
    zonesLive_ = live;
    for (auto* list : {&headHitBoxes, &torsoHitBoxes, &limbsHitBoxes})
        for (auto& c : *list)
            if (c && c->Enabled() != live) c->SetEnabled(live);
}

// ---- set-up ----

void PlayerNetwork::Start() {
    thisT = GetTransform();
    fpsController = GetComponent<FPSController>();
    if (!_playerNetworkInfo) _playerNetworkInfo = GetComponent<PlayerNetworkInfo>();
    if (fpsController) {
        // Keeps the speeds the controller was set up with, before anything changes them.
        // UpdateMoveSpeed overwrites these as well as the live speeds.
        originWalkSpeed = fpsController->walkSpeed;
        originRunSpeed = fpsController->runSpeed;
        fpsController->pn = this;
    }
    if (playerWeapons) {
        // The back references are filled in first, so they are in place when QuickSetup runs.
        playerWeapons->playerNetwork = this;
        playerWeapons->fpsController = fpsController;
        playerWeapons->soldierAnimation = soldierAnimation;
        playerWeapons->QuickSetup(IsMine());
    }
    // Used by OwnerDeath as the killer's name in ghost mode; a random "Player" number stands in
    // when none is stored.
    ghostRakip0Isim = engine::PlayerPrefs::GetString("rakip0", "Player " + std::to_string(engine::Random::Range(0, 100000)));
    mapIndex = engine::SceneManager::GetActiveScene().BuildIndex();
    ghostMode = engine::PlayerPrefs::GetInt("ghostMode", 0) != 0;
    const rt::PlayerInfo* owner = Net() ? Net()->GetPlayer(OwnerActor()) : nullptr;
    if (owner) GetGameObject()->SetName(owner->nickName);
    playerKilled = false;
    singleMode = engine::PlayerPrefs::GetInt("SingleMode", 0) == 1;
    GetGameObject()->SetLayer(singleMode ? kSingleModeLayer : kAvatarLayer);

    if (IsMine()) {
        playerArmor = engine::PlayerPrefs::GetInt(UserPrefKey("ArmorValue"), damage::kDefaultArmour);
        // Publishes the starting values as player properties because ApplyModel on the master
        // works from those, not from the fields here. Until they arrive it falls back to full
        // health and its own copy's playerArmor.
        if (Net()) Net()->SetLocalPlayerProperties({{"PlayerArmor", playerArmor}, {"PlayerHP", damage::kFullHealth}, {"Strike", 0}});
        currentHP = damage::kFullHealth;
        currentArmor = playerArmor;
        if (rakipSkinChangeScript) rakipSkinChangeScript->SetEnabled(true);
        HudControl* hud = HudControl::Static.get();
        if (hud) {
            Show(hud->PanelTDM, false);
            Show(hud->scoreboardPanelFFA, false);
            Show(hud->inGamePanel, true);
            Show(hud->canvasObje, true);
        }
        if (SoundController* sound = SoundController::Static.get()) sound->PlayStart();
        if (firstPersonView) firstPersonView->SetActive(true);
        if (thirdPersonBody) thirdPersonBody->SetActive(false);
        if (nameLabelTransform) nameLabelTransform->GetGameObject()->SetActive(false);
        GetGameObject()->SetTag("Player");
        if (hud) {
            if (!hud->tutorActive) Show(hud->healthButtonGO, true);
            hud->sonucAnnouncerAktif = true;
        }
        if (QuestController* quests = QuestController::instance.get()) quests->QuestTypeReset();
        if (hud) {
            hud->SkillUpdate();
            hud->UlkeIsimUpdate();
        }
        GameSettings::mobileFiring = false;
        if (hud) {
            Show(hud->killCamGO, false);
            Show(hud->gameplayButtons, true);
            hud->KanEffectKapat();
        }
        // The callback is static and can outlast this avatar, so it holds a reference and answers
        // 0 once that reference is empty.
        engine::Ref<PlayerNetwork> self = this;
        QuarnelAI::Enemy_TakeDamage::localWeapon = [self] { return self ? self->LocalGunID() : 0; };
    } else {
        // A remote copy takes its pose from the stream, so the components that read input or steer
        // the avatar are switched off. The third-person body replaces the first-person view.
        if (auto* look = GetComponent<FPSMouseLook>()) look->SetEnabled(false);
        if (fpsController) fpsController->SetEnabled(false);
        if (comboManagerScript) comboManagerScript->SetEnabled(false);
        if (rakipSkinChangeScript) rakipSkinChangeScript->SetEnabled(false);
        if (playerWeapons) playerWeapons->SetEnabled(false);
        if (firstPersonView) firstPersonView->SetActive(false);
        if (thirdPersonBody) thirdPersonBody->SetActive(true);
        if (soldierAnimation) {
            soldierAnimation->playerWeapons = playerWeapons;
            soldierAnimation->playerNetwork = this;
            soldierAnimation->Setup();
        }
        StartCoroutine(SetupBoxesLater());
        if (RoomController* rc = RoomController::Static.get()) rc->otherPlayers.push_back(GetGameObject());
        if (hitBoxForAI) hitBoxForAI->SetActive(false);
        GetGameObject()->SetTag("Player");  // the match's player list finds every avatar by the tag
    }

    // Comes after both branches and before TeamLook, which picks its textures and materials from
    // playerTeam.
    ReadTeam();
    playerID = OwnerActor();
    if (_playerNetworkInfo) _playerNetworkInfo->playerID = playerID;
    if (engine::PlayerPrefs::GetInt("NationMatch", 0) == 1) {
        // In a nation match both countries come from local preferences, not from the owner's
        // properties. The skin flag makes the label routine put on the jersey at each pass.
        nationFight = true;
        ulkeInt = engine::PlayerPrefs::GetInt("UlkeInt", 0);
        rakipUlkeInt = engine::PlayerPrefs::GetInt("GelenUlke", 0);
        SetDostDusmanIsim();
        nationFightSkinUpdate = true;
    } else if (owner) {
        auto it = owner->customProperties.find("UlkeInt");
        int country = 0;
        // The country may arrive as text or as a number: "7" and 7 both give 7. Text that doesn't
        // start with a number gives 0, and a negative value is raised to 0.
        if (it != owner->customProperties.end()) {
            country = engine::Mathf::CheckedInt(it->second.IsString() ? std::strtod(it->second.AsString().c_str(), nullptr)
                                                                      : it->second.AsNumber(0));
        }
        ulkeInt = std::max(country, 0);
        if (_playerNetworkInfo) {
            _playerNetworkInfo->countryID = ulkeInt;
            _playerNetworkInfo->playerName = owner->nickName;
        }
        FlagUpdate();
    }
    // The first spawn gets the same shield as a respawn. Starting the routine by name lets
    // PoolSpawnRPC stop it.
    StartCoroutine("KursunIslemez", KursunIslemez());
    TeamLook();
    StartCoroutine("DostDusmanIsimUpdate", DostDusmanIsimUpdate());
    if (Spawner* ghosts = Spawner::Static.get()) {
        RoomController* rc = RoomController::Static.get();
        ghosts->TeamNewUpdate(rc && !rc->teamAPlayers.empty());
    }
    if (RoomController* rc = RoomController::Static.get()) rc->RefreshPlayerList_AI();
    // Remembers which client took the registration, so that OnDestroy can tell whether it is still
    // the current one. With no client nothing is registered.
    if ((listening_ = Net())) listening_->AddCallbackTarget(this);
}

void PlayerNetwork::FlagUpdate() {
    if (ulkeInt < 0) ulkeInt = 0;
    if (!playerFlagMeshRenderer || bayrakTextures.empty()) return;
    std::size_t index = static_cast<std::size_t>(ulkeInt);
    // An index past the list falls back to the first flag: with 10 textures, country 12 shows
    // entry 0 and logs a warning.
    if (index >= bayrakTextures.size()) {
        engine::LogWarning(std::string(kTag) + "no flag for country " + std::to_string(ulkeInt) + "; showing the first");
        index = 0;
    }
    // A new material is created with the badge's shader, so setting the flag texture doesn't alter
    // the badge material that other renderers may share.
    engine::Material* badge = armaMeshRenderer ? armaMeshRenderer->SharedMaterial() : nullptr;
    engine::Material* flag = engine::Material::Create(badge ? badge->Shader() : "Standard");
    flag->SetMainTexture(bayrakTextures[index].get());
    playerFlagMeshRenderer->SetSharedMaterial(flag);
}

void PlayerNetwork::TeamLook() {
    // Only the owner sees first-person hands. Any team but 1, including the unset 0, gets the
    // second texture.
    if (IsMine() && fpsHandMaterial) fpsHandMaterial->SetMainTexture(playerTeam == 1 ? swatHand.get() : rebelHand.get());
    if (GameDataManager::CurrentProject() != GameDataBuild::Project::Drovask || !soldierBody0) return;
    // With no valid side the body keeps its present material. The rest of the method can then
    // treat "not 1" as team 2.
    if (playerTeam != 1 && playerTeam != 2) return;
    engine::Material* body = playerTeam == 1 ? teamALook_body.get() : teamBLook_body.get();
    engine::Material* leg = playerTeam == 1 ? teamALook_Leg.get() : teamBLook_Leg.get();
    // With lodVar set the body renderer takes two materials, body first and leg second; otherwise
    // it takes the leg material alone.
    if (lodVar)
        soldierBody0->SetSharedMaterials({body, leg});
    else
        soldierBody0->SetSharedMaterial(leg);
}

void PlayerNetwork::NationJersey(bool enemy) {
    // The jersey uses only the first material of the chosen side. The texture is set on the
    // material itself, so everything that shares it changes too.
    auto& materials = enemy ? dusmanMaterials : dostMaterials;
    if (!materials.empty() && materials[0]) {
        materials[0]->SetMainTexture(enemy ? formaTextureB.get() : formaTextureA.get());
        if (soldierBody0) soldierBody0->SetSharedMaterial(materials[0].get());
    }
    engine::Material* badge = enemy ? dusmanArmaMaterial.get() : dostArmaMaterial.get();
    if (!badge) return;
    if (!bayrakTextures.empty()) {
        // A negative or too large country falls back to the first flag, as in FlagUpdate, but
        // without a warning.
        int country = std::max(enemy ? rakipUlkeInt : ulkeInt, 0);
        std::size_t index = static_cast<std::size_t>(country) < bayrakTextures.size() ? static_cast<std::size_t>(country) : 0;
        badge->SetMainTexture(bayrakTextures[index].get());
    }
    // Arm badge and flag share one material here, so both show the same country.
    if (armaMeshRenderer) armaMeshRenderer->SetSharedMaterial(badge);
    if (playerFlagMeshRenderer) playerFlagMeshRenderer->SetSharedMaterial(badge);
}

// Shows the one character whose position equals the index and hides the others. An index outside
// the list, such as -1, hides them all.
void PlayerNetwork::CharacterSkinUpdate(int weaponIndex) {
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (characters[i]) characters[i]->SetActive(static_cast<int>(i) == weaponIndex);
}

// Fills four names for each side. A missing preference gets a random number from 1000 to 8999, and
// because the draw isn't stored, each client may show a different one.
void PlayerNetwork::SetDostDusmanIsim() {
    for (int i = 0; i < 4; ++i) {
        dostIsimler[i] = engine::PlayerPrefs::GetString("dost" + std::to_string(i),
                                                        "Player " + std::to_string(engine::Random::Range(1000, 9000)));
        rakipIsimler[i] = engine::PlayerPrefs::GetString("rakip" + std::to_string(i),
                                                         "Player " + std::to_string(engine::Random::Range(1000, 9000)));
    }
}

// Repeats for the life of the avatar because the local player's team may be chosen, or the owner's
// team changed, after the label was first drawn. A pass comes every 3 s in a nation match and
// every 2 s otherwise.
engine::Routine PlayerNetwork::DostDusmanIsimUpdate() {
    for (;;) {
        DostDusmanIsimStep();
        if (nationFightSkinUpdate) {
            co_await engine::WaitForSeconds(1);
            co_await engine::WaitForSeconds(2);
        } else {
            co_await engine::WaitForSeconds(2);
        }
    }
}

// Red for the other side (everyone in free-for-all), green for team mates; nation matches show the names
// they were given, by owner actor number (past the four given names, the owner's own name).
void PlayerNetwork::DostDusmanIsimStep() {
    if (IsMine() || !nameLabel) return;
    // Until the local player has a team (0), nobody counts as an enemy outside free-for-all, so
    // labels start green.
    bool enemy = FreeForAll() || (GameSettings::ourTeam != 0 && playerTeam != GameSettings::ourTeam);
    std::string name = GetGameObject()->Name();
    if (nationFightSkinUpdate) {
        int actor = OwnerActor();
        // The name arrays hold four entries, so only actors 0 to 3 may index them. Actor 5 keeps
        // the object's name, which Start took from the owner's nickname.
        if (actor >= 0 && actor < 4) name = enemy ? rakipIsimler[actor] : dostIsimler[actor];
        NationJersey(enemy);
    }
    nameLabel->SetText(name);
    nameLabel->color = enemy ? kEnemyLabel : kFriendLabel;
}

// Hidden on a dead copy and, for a player with a team, on the other side and in free-for-all.
void PlayerNetwork::UpdateNameLabel() {
    if (!nameLabelTransform) return;
    // Before the local player has a team, only death hides the label.
    bool hide = playerKilled ||
                (GameSettings::ourTeam != 0 && (playerTeam != GameSettings::ourTeam || FreeForAll()));
    engine::GameObject* go = nameLabelTransform->GetGameObject();
    // Equal values mean the present state is the wrong one: active while it should be hidden, or
    // the reverse. The engine is therefore called only on a change.
    if (go->ActiveSelf() == hide) go->SetActive(!hide);
}

void PlayerNetwork::OnDestroy() {
    // The pointer is compared with the current client before it is used, so a client that has
    // since been replaced is not touched.
    if (listening_ && listening_ == Net()) listening_->RemoveCallbackTarget(this);
    listening_ = nullptr;
}

// A team change of the owner re-derives the side, the zone tags and the side's looks.
void PlayerNetwork::OnPlayerPropertiesUpdate(const rt::PlayerInfo& player, const rt::Properties& changed) {
    // This arrives for every player and every property. Health and score changes come often, so
    // anything but this owner's team is passed over.
    if (player.actorNumber != OwnerActor() || !changed.count("Team")) return;
    ReadTeam();
    TagZones(ZoneTag());
    TeamLook();
}

engine::Routine PlayerNetwork::SetupBoxesLater() {
    // The zones get their HitBox and tag one second after the copy starts. Until then a zone
    // carries whatever the scene or an earlier TagZones call gave it.
    co_await engine::WaitForSeconds(1);
    SetupBoxes(headHitBoxes, damage::BodyPart::Head);
    SetupBoxes(torsoHitBoxes, damage::BodyPart::Torso);
    SetupBoxes(limbsHitBoxes, damage::BodyPart::Limbs);
}

void PlayerNetwork::SetupBoxes(const std::vector<engine::Ref<engine::Collider>>& colliders, damage::BodyPart part) {
    for (const auto& c : colliders) {
        if (!c) continue;
        engine::GameObject* go = c->GetGameObject();
        // Reuses a HitBox already on the object, so a second run, or two colliders on one object,
        // adds no duplicate. In the latter case the part set last wins.
        HitBox* box = go->GetComponent<HitBox>();
        if (!box) box = go->AddComponent<HitBox>();
        box->playerNetwork = this;
        box->bodyPart = part;
        go->SetTag(ZoneTag());
    }
}

void PlayerNetwork::UpdateMoveSpeed(float newSpeed) {
    // The stored originals are changed together with the live speeds, so anything that later
    // restores them restores the new speed. Walking and running become equally fast.
    originWalkSpeed = originRunSpeed = newSpeed;
    if (fpsController) fpsController->walkSpeed = fpsController->runSpeed = newSpeed;
}

// ---- stream and frames ----

void PlayerNetwork::OnSerializeView(rt::NetStream& s, const rt::NetInfo& info) {
    // Writer and reader must handle the same seven values in the same order and with the same
    // types: position, aim, weapon, firing, movement state, health, armour. A change on one side
    // alone shifts every value after it.
    if (s.IsWriting()) {
        if (!thisT) return;
        Vector3 aim;
        // The aim is sent as a point 100 units in front of the camera, not as a direction, so the
        // receiver can turn the body and the weapon camera towards it with LookAt.
        if (fpsController && fpsController->playerCamera)
            aim = fpsController->playerCamera->Position() + fpsController->playerCamera->Forward() * 100.0f;
        Vector3 pos = thisT->Position();
        int weapon = playerWeapons ? playerWeapons->globalWeaponIndex : -1;
        int state = fpsController ? fpsController->movementState : 1;
        bool firing = playerWeapons && playerWeapons->isFiring;
        s.Serialize(pos);
        s.Serialize(aim);
        s.Serialize(weapon);
        s.Serialize(firing);
        s.Serialize(state);
        s.Serialize(currentHP);
        s.Serialize(currentArmor);
        return;
    }
    // Weapon and state are read into locals first, so a value out of range can be dropped and the
    // last good one kept.
    int weapon = currentWeaponIndex, state = remoteMovementState;
    s.Serialize(playerPos);
    s.Serialize(aimPos);
    s.Serialize(weapon);
    s.Serialize(isFiringRemote);
    s.Serialize(state);
    s.Serialize(currentHP_remote);
    s.Serialize(currentArmor_remote);
    int count = playerWeapons ? static_cast<int>(playerWeapons->totalWeapons.size()) : 0;
    // The value -1 means no weapon and is accepted. With 12 weapons the range is -1 to 11; without
    // a weapons component only -1 passes.
    if (weapon >= -1 && weapon < count) currentWeaponIndex = weapon;
    // Movement states run from 0 to 4, and PlayWalkingSound chooses its rhythm by them.
    if (state >= 0 && state <= 4) remoteMovementState = state;
    if (soldierAnimation) soldierAnimation->movementState = remoteMovementState;
    // Stored with the sender's timestamp, so InterpolatePosition can ask for a place by network
    // time rather than by arrival time.
    m_BufferedState.Push(info.timestamp, playerPos);
}

void PlayerNetwork::InterpolatePosition() {
    if (!thisT || !Net()) return;
    // Measured before the copy is moved. A gap above 0.1 to the buffered state counts as moving,
    // which drives the animation and lets PlayWalkingSoundInvoke play.
    d = Vector3::Distance(thisT->Position(), m_BufferedState[0].pos);
    if (soldierAnimation) soldierAnimation->isMoving = d > 0.1f;
    thisT->SetPosition(m_BufferedState.PositionAt(Net()->Time(), thisT->Position()));
}

void PlayerNetwork::Update() {
    // The owner's avatar is moved by its controller, so it needs only its zones and footsteps
    // here. Everything below applies to remote copies.
    if (IsMine() || !thisT) {
        RefreshZones();
        FootstepStep();
        return;
    }
    // The zones' side follows the local player's team too, which may be chosen after this copy was made.
    if (taggedForTeam_ != GameSettings::ourTeam) {
        taggedForTeam_ = GameSettings::ourTeam;
        TagZones(ZoneTag());
    }
    // The body shows once a state says where the copy is, and stays through death (it falls) and respawn.
    bool hasState = !View() || View()->HasReceivedState();
    if (thirdPersonBody && thirdPersonBody->ActiveSelf() != hasState) thirdPersonBody->SetActive(hasState);
    RefreshZones();
    // Until a first state arrives there is no position to move to and no aim to follow.
    if (!hasState) return;
    InterpolatePosition();
    // Closes a share of the gap each frame: with a smoother of 10 and a frame of 0.02 s, a fifth
    // of it. The clamp keeps a long frame from overshooting the target.
    smoothAimPos = Vector3::Lerp(smoothAimPos, aimPos, engine::Mathf::Clamp01(engine::Time::Delta() * positionSmoother));
    // An aim at the origin is taken as no aim, and the copy keeps its heading.
    if (aimPos.SqrMagnitude() >= 1e-10f) {
        Vector3 p = thisT->Position();
        // Height is left out, so the body turns only about the vertical axis and doesn't tilt. The
        // weapon camera gets the full aim point and does look up and down.
        Vector3 look{smoothAimPos.x - p.x, 0, smoothAimPos.z - p.z};
        if (look.SqrMagnitude() > 1e-10f) thisT->LookAt(p + look);
        if (playerWeapons && playerWeapons->playerCamera) playerWeapons->playerCamera->LookAt(smoothAimPos);
    }
    // Runs every frame while the streamed flag is set; single shots come through FireRemoteRPC
    // instead.
    if (isFiringRemote && playerWeapons) playerWeapons->FireRemote();
    // Switches only on a change. The index is copied to the weapons component first, because
    // SwitchWeaponRemote takes no argument.
    if (currentWeaponIndex != previousWeaponIndex && playerWeapons) {
        previousWeaponIndex = currentWeaponIndex;
        playerWeapons->globalWeaponIndex = currentWeaponIndex;
        playerWeapons->SwitchWeaponRemote();
        if (GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik) CharacterSkinUpdate(currentWeaponIndex);
    }
    UpdateNameLabel();
    FootstepStep();
}

// A dead copy falls silent; a living one restarts its footsteps whenever its movement state changes.
void PlayerNetwork::FootstepStep() {
    // The owner reads its controller, a copy the state from the stream. Without a controller the
    // owner counts as state 1.
    int state = IsMine() ? (fpsController ? fpsController->movementState : 1)
                         : (soldierAnimation ? soldierAnimation->movementState : remoteMovementState);
    if (playerKilled) {
        if (walkingAudio && walkingAudio->IsPlaying()) walkingAudio->Stop();
        return;
    }
    // Without this test the repeating sound would be cancelled and restarted every frame, and its
    // 0.09 s delay would never run out.
    if (state == movementStateLocal) return;
    movementStateLocal = state;
    PlayWalkingSound();
}

void PlayerNetwork::PlayWalkingSound() {
    // Cancels the running repetition first, or footsteps of the old and the new state would
    // overlap.
    CancelInvoke("PlayWalkingSoundInvoke");
    float interval = 0;
    const float speed = fpsController ? fpsController->speed : 0;
    switch (movementStateLocal) {
        case 0:
        // The interval is a stride length divided by speed: at speed 7 a step sounds every 0.5 s.
        // The speed is read once, when the state changes. State 3, and any speed of zero or less,
        // leaves the interval at 0 and therefore silent.
        case 1: interval = speed > 0 ? 3.5f / speed : 0; break;
        case 2: interval = fpsController && fpsController->crouchSpeed > 0 ? 3.5f / fpsController->crouchSpeed : 0; break;
        case 4: interval = fpsController && fpsController->ladderSpeed > 0 ? 2.5f / fpsController->ladderSpeed : 0; break;
        default: break;
    }
    if (interval > 0) InvokeRepeating("PlayWalkingSoundInvoke", 0.09f, interval);
}

void PlayerNetwork::PlayWalkingSoundInvoke() {
    if (!walkingAudio) return;
    walkingAudio->Stop();
    // The timer keeps running while the avatar stands still, so movement is checked at each tick.
    // Either source is enough: the controller for the owner, the animation for a copy.
    bool moving = (fpsController && fpsController->isMoving) || (soldierAnimation && soldierAnimation->isMoving);
    if (!moving) return;
    // The ladder is tested before water, so climbing out of water uses the ladder sounds.
    const auto& clips = movementStateLocal == 4 ? ladderSounds : onWater ? walkingSoundsWater : walkingSounds;
    if (clips.empty()) return;
    // The last clip of each list is never drawn.
    int index = engine::Random::Range(0, std::max(static_cast<int>(clips.size()) - 1, 0));
    walkingAudio->SetClip(clips[static_cast<std::size_t>(index)].get());
    walkingAudio->Play();
}

// ---- damage ----

void PlayerNetwork::ApplyDamage(std::vector<int> values, Vector3 source) {
    // Runs on the shooter's client. Hits on a dead avatar or a team mate and lists of any length
    // but four are dropped before anything is sent. The length test also makes the indexing below
    // valid.
    if (playerKilled || TeamMateCopy() || values.size() != 4 || !View()) return;
    std::array<int, 4> v{values[0], values[1], values[2], values[3]};
    // Goes to all clients, the sender included. Its own DamageRemote call is where it notes the
    // weapon and body part for a later kill credit.
    View()->RPC("DamageRemote", rt::RpcTarget::All, v, LocalActor(), source);
}

void PlayerNetwork::DamageAI(std::vector<float> values, int killerId, Vector3 source) {
    // There is no team-mate test here, unlike in ApplyDamage and DamageGhost; CheckAIDamage judges
    // the hit when it arrives.
    if (playerKilled || !View()) return;
    // The values come as floats and must become integers for the call. A result of nothing means
    // one was not finite, and the hit is dropped with an error.
    auto v = damage::BuildAIValues(values);
    if (!v) {
        engine::LogError(std::string(kTag) + "bot damage that is not a finite number is dropped");
        return;
    }
    View()->RPC("DamageRemoteFromAI", rt::RpcTarget::All, *v, killerId, source);
}

void PlayerNetwork::DamageGhost(std::vector<float> values, Vector3 source) {
    if (playerKilled || TeamMateCopy() || !View()) return;
    auto v = damage::BuildGhostValues(values);
    if (!v) {
        engine::LogError(std::string(kTag) + "ghost damage that is not a finite number is dropped");
        return;
    }
    // Shares the bot path but names a fixed killer id instead of a bot's, so the kill goes on to
    // KillPlayerYeni.
    View()->RPC("DamageRemoteFromAI", rt::RpcTarget::All, *v, damage::kGhostKiller, source);
}

bool PlayerNetwork::DamageAccepted(const std::array<int, 4>& values, int killerID, const rt::NetInfo& info, bool fromAI) {
    // Each client gathers the same facts and judges the call itself before showing feedback or
    // changing health. Callers must have tested Net() first, since it is used here without a
    // check.
    damage::DamageCall call;
    call.values.assign(values.begin(), values.end());
    call.killerId = killerID;
    call.sender = info.sender;
    call.masterActor = Net()->MasterClientActor();
    call.victimOwner = OwnerActor();
    // A missing team counts as 0 and missing health as full, so a player whose properties have not
    // arrived can still be judged.
    call.victimTeam = OwnerProperty("Team").value_or(0);
    call.killerTeam = PlayerProperty(killerID, "Team").value_or(0);
    call.teamMode = TeamMode();
    int hp = OwnerProperty("PlayerHP").value_or(damage::kFullHealth);
    call.victimHP = hp;
    // Only player hits get a cap, worked out anew each time from the weapon table and perks. Bot
    // hits leave the field at its default.
    if (!fromAI) call.maxDamage = MatchDamageCap();
    auto refused = fromAI ? damage::CheckAIDamage(call) : damage::CheckPlayerDamage(call);
    if (refused) {
        engine::LogWarning(std::string(kTag) + (fromAI ? "DamageRemoteFromAI" : "DamageRemote") + " refused from actor " +
                           std::to_string(info.sender) + ": " + *refused);
        return false;
    }
    return true;
}

void PlayerNetwork::ApplyModel(const std::array<int, 4>& values, int killerID, const rt::NetInfo& info, bool fromAI) {
    // Others' damage only: the owner's own falls and traps still count.
    if (protected_ && info.sender != OwnerActor()) {
        engine::LogWarning(std::string(kTag) + (fromAI ? "DamageRemoteFromAI" : "DamageRemote") + " refused from actor " +
                           std::to_string(info.sender) + ": the victim is spawn-shielded");
        return;
    }
    // Works from the owner's published properties rather than currentHP, which on this client is
    // only a mirror. Runs on the master alone; if every client did this, one hit would be
    // subtracted several times.
    int hp = OwnerProperty("PlayerHP").value_or(damage::kFullHealth);
    damage::Health h{hp, OwnerProperty("PlayerArmor").value_or(playerArmor)};
    // Values 0, 1 and 3 go into the damage figure. ApplyArmour then splits that between armour and
    // health, and both results are published together.
    h = damage::ApplyArmour(h, GetDMG(values[0], values[1], values[3]));
    Net()->SetPlayerProperties(OwnerActor(), {{"PlayerHP", h.hp}, {"PlayerArmor", h.armour}});
    // Bot and player hits end in different kill calls because the killer id is looked up in
    // different places: the bot list or the room's players.
    if (h.hp <= 0) {
        View()->RPC(fromAI ? "KillPlayerYeni" : "KillPlayer", rt::RpcTarget::All, killerID);
        // Set at once, not when the kill call is handled, so a further hit handled in between
        // can't send a second kill and count the death twice.
        playerKilled = true;
    }
}

// The hit's feedback: the owner slows and hears it, every other client sees the body flinch.
void PlayerNetwork::HitFeedback(Vector3 source) {
    if (IsMine()) {
        DamageIndicator(source);
        if (fpsController) fpsController->fallSlowDown = 0.5f;
        PlayHitSound();
    } else if (soldierAnimation) {
        soldierAnimation->DoHitMovement();
    }
}

void PlayerNetwork::DamageIndicator(Vector3 source) {
    if (HudControl* hud = HudControl::Static.get()) hud->ShowDamageIndicator(source, GetTransform());
}

void PlayerNetwork::PlayHitSound() {
    if (!playerAudio || hitSound.empty()) return;
    // Stops the clip still playing, so quick hits in a row each restart the sound.
    playerAudio->Stop();
    playerAudio->SetClip(hitSound[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(hitSound.size())))].get());
    playerAudio->Play();
}

void PlayerNetwork::DamageRemote(std::array<int, 4> values, int killerID, Vector3 target, const rt::NetInfo& info) {
    // Order matters from here: check the call, show the feedback, then leave if the avatar is
    // dead. A body that has already fallen can therefore still flinch, but loses no more health.
    if (!Net() || !DamageAccepted(values, killerID, info, false)) return;
    HitFeedback(target);
    if (playerKilled) return;
    // Only the shooter's own client records these, and only for a call it sent itself.
    // CreditOwnKill reads them when the kill call arrives, so the last accepted hit decides the
    // weapon and the head-shot reward.
    if (killerID == LocalActor() && killerID == info.sender) {
        lastWeaponID = LocalGunID();
        lastBodyPart = values[1];
    }
    if (Net()->IsMasterClient()) ApplyModel(values, killerID, info, false);
    // Mirrors the published values into the fields that the owner streams. A property that isn't
    // there leaves the field as it was.
    currentHP = OwnerProperty("PlayerHP").value_or(currentHP);
    currentArmor = OwnerProperty("PlayerArmor").value_or(currentArmor);
}

void PlayerNetwork::DamageRemoteFromAI(std::array<int, 4> values, int killerID, Vector3 target, const rt::NetInfo& info) {
    // Follows DamageRemote step by step but uses the bot check and leads to KillPlayerYeni. It
    // doesn't refresh currentHP and currentArmor.
    if (!Net() || !DamageAccepted(values, killerID, info, true)) return;
    HitFeedback(target);
    if (playerKilled) return;
    if (killerID == LocalActor() && killerID == info.sender) {
        lastWeaponID = LocalGunID();
        lastBodyPart = values[1];
    }
    if (Net()->IsMasterClient()) ApplyModel(values, killerID, info, true);
}

// The gun id of the local player's weapon in hand; 0 without an avatar.
int PlayerNetwork::LocalGunID() const {
    RoomController* rc = RoomController::Static.get();
    engine::GameObject* mine = rc ? rc->playerObject.get() : nullptr;
    // Without a registered player object, this avatar is used if it is the local one. The method
    // is const, hence the cast; nothing is modified through the pointer.
    PlayerNetwork* own = mine ? mine->GetComponent<PlayerNetwork>() : (IsMine() ? const_cast<PlayerNetwork*>(this) : nullptr);
    if (!own || !own->playerWeapons) return 0;
    auto* set = own->playerWeapons->SetOf(own->playerWeapons->currentSelectedWeapon);
    return set ? set->gunID : 0;
}

// ---- death and kill credit ----

void PlayerNetwork::Die(bool byBot) {
    // Runs on every client for both kinds of kill. The "Death" tag replaces the side tag on the
    // zones until PoolSpawnRPC restores it.
    playerKilled = true;
    if (characterController) characterController->SetEnabled(false);
    TagZones("Death");
    // For a bot's kill the bots' target is switched off on all clients; for a player's kill
    // OwnerDeath does it on the owner, as copies have it off from Start.
    if (byBot && hitBoxForAI) hitBoxForAI->SetActive(false);
}

// The bot with this player id in the match's list (the last match), or null.
engine::GameObject* PlayerNetwork::ListedBot(int killerID) const {
    RoomController* rc = RoomController::Static.get();
    if (!rc) return nullptr;
    engine::GameObject* found = nullptr;
    for (const auto& go : rc->playersAI) {
        PlayerNetworkInfo* info = go ? go->GetComponent<PlayerNetworkInfo>() : nullptr;
        if (info && info->playerID == killerID) found = go.get();
    }
    return found;
}

void PlayerNetwork::ShowKillCam() {
    HudControl* hud = HudControl::Static.get();
    if (!hud) return;
    Show(hud->killCamGO, true);
    hudw::Text(hud->killerName, killCam.killerName);
    hudw::Text(hud->gunLevel, killCam.gunLevel);
    hud->KillCam_Order(killCam.gunID);
    hudw::Text(hud->armorLevel, killCam.armorLevel);
    // Sliders take a share of 1000 while the text shows the plain number: damage 250 puts the
    // slider at 0.25.
    hudw::Value(hud->damageSlider, static_cast<float>(killCam.damage) / 1000);
    hudw::Text(hud->damageText, std::to_string(killCam.damage));
    hudw::Value(hud->enemyHealthSlider, static_cast<float>(killCam.health) / 1000);
    hudw::Text(hud->enemyHealth_Text, std::to_string(killCam.health));
    hudw::Value(hud->enemyArmorSlider, static_cast<float>(killCam.armour) / 1000);
    hudw::Text(hud->enemyArmor_Text, std::to_string(killCam.armour));
    // Hides the controls and the game canvas behind the kill cam. Start shows both again for a new
    // avatar.
    Show(hud->gameplayButtons, false);
    Show(hud->canvasObje, false);
    hud->AimKapat();
}

// The victim's own client: kill cam, the death in the profile, the body shown, the respawn countdown and,
// in ghost mode, the kill-feed line.
void PlayerNetwork::OwnerDeath(int killerID, bool byBot, engine::GameObject* bot) {
    RoomController* rc = RoomController::Static.get();
    if (!byBot) {
        if (hitBoxForAI) hitBoxForAI->SetActive(false);
        // A killer who has already left the room gives no entry, and the kill cam is then skipped;
        // the rest of the death still runs.
        if (const rt::PlayerInfo* killer = Net()->GetPlayer(killerID)) {
            // Cleared first, so a field this killer doesn't fill can't show the previous killer's
            // value. The numbers come from the killer's published properties, with 0 for missing
            // ones.
            killCam = {};
            killCam.killerName = killer->nickName;
            killCam.gunLevel = std::to_string(PlayerProperty(killerID, "GunLv").value_or(0));
            killCam.gunID = PlayerProperty(killerID, "GunID").value_or(0);
            killCam.armorLevel = std::to_string(PlayerProperty(killerID, "ArmorLv").value_or(0));
            killCam.damage = PlayerProperty(killerID, "GunDmg").value_or(0);
            killCam.health = PlayerProperty(killerID, "PlayerHP").value_or(0);
            killCam.armour = PlayerProperty(killerID, "PlayerArmor").value_or(0);
            ShowKillCam();
        }
    } else if (bot) {
        auto* info = bot->GetComponent<PlayerNetworkInfo>();
        auto* attack = bot->GetComponentInChildren<QuarnelAI::Enemy_Attack>(true);
        auto* health = bot->GetComponentInChildren<QuarnelAI::Enemy_Health>(true);
        killCam = {};
        killCam.killerName = info->playerName;
        // The same offset of 5 is used for the bot's weapon in the kill feed below and in
        // KillPlayerYeni; the three must agree.
        killCam.gunID = info->weaponIndex + 5;
        killCam.damage = attack ? attack->AttackDamage : 0;
        killCam.health = health ? health->enemyHealth : 0;
        if (HudControl* hud = HudControl::Static.get()) hud->CharacterSelectionOpenClose(true);
        ShowKillCam();
    }
    // The statistic belongs to the local profile, so it is raised only here on the victim's
    // client. The room's Deaths property is counted separately by the master.
    if (::Profile* p = LocalProfile()) p->SetDeaths_Stat(p->Deaths_Stat() + 1);
    if (thirdPersonBody) thirdPersonBody->SetActive(true);
    if (firstPersonView) firstPersonView->SetActive(false);
    // Looking and shooting stop until PoolSpawnRPC switches them on again. Clearing isFiring keeps
    // the stream from telling copies to go on firing.
    if (auto* look = GetComponent<FPSMouseLook>()) look->SetEnabled(false);
    if (playerWeapons) {
        playerWeapons->SetEnabled(false);
        playerWeapons->isFiring = false;
    }
    if (rc) rc->PrepareRespawn(-killerID, false);
    if (ghostMode && rc) {
        ::Profile* p = LocalProfile();
        // The profile's user name is preferred; without one the avatar's object name is used.
        std::string me = p && p->username() ? *p->username() : GetGameObject()->Name();
        int team = OwnerProperty("Team").value_or(0);
        int weapon = byBot && bot ? bot->GetComponent<PlayerNetworkInfo>()->weaponIndex + 5 : 5;
        // The killer's side is taken as the opposite of the victim's: team 1 gives 2, and anything
        // else gives 1.
        rc->GhostReportKill(ghostRakip0Isim, me, weapon, team, team == 1 ? 2 : 1, 0);
    }
}

void PlayerNetwork::KillPlayer(int killerID, const rt::NetInfo& info) {
    if (!FromMaster(info, "KillPlayer") || !Net()) return;
    // Die runs on every client before the work splits by role. One client can hold several roles
    // at once, for instance both master and killer.
    Die(false);
    RoomController* rc = RoomController::Static.get();
    const int victim = OwnerActor();
    if (IsMine()) OwnerDeath(killerID, false, nullptr);
    // Only the master writes deaths, kills and scores, so each is counted once whatever the number
    // of clients. Victim 0 means no owner is known.
    if (Net()->IsMasterClient() && victim != 0) {
        if (ghostMode)
            if (Spawner* ghosts = Spawner::Static.get()) ++ghosts->ghostKill;
        int deaths = OwnerProperty("Deaths").value_or(0) + 1;
        // A death ends the streak: the victim's Strike returns to 0 in the same update that raises
        // Deaths.
        Net()->SetPlayerProperties(victim, {{"Deaths", deaths}, {"Strike", 0}});
        if (rc) rc->AddDeathForPlayer(victim, deaths);
        // A fall or other self-inflicted death adds a death but no kill and no team point.
        if (killerID != victim) {
            rt::Properties scores;
            const rt::Room* room = Net()->CurrentRoom();
            auto score = [&](const char* key) {
                // Adds one to the score the room holds now: 4 becomes 5, and a missing score
                // becomes 1. Results collect in one set and are sent together below.
                int now = room ? IntOf(room->options.customRoomProperties, key).value_or(0) : 0;
                scores[key] = now + 1;
            };
            if (Net()->GetPlayer(killerID)) {
                int kills = PlayerProperty(killerID, "Kills").value_or(0) + 1;
                Net()->SetPlayerProperties(killerID, {{"Kills", kills}});
                if (rc) rc->AddKillForPlayer(killerID, kills);
                if (TeamMode()) {
                    // The point goes by the killer's published team; a killer without a team
                    // scores for neither side.
                    int team = PlayerProperty(killerID, "Team").value_or(0);
                    if (team == 1) score("TeamAScore");
                    if (team == 2) score("TeamBScore");
                }
            } else {
                // The killer isn't in the room, so the side is worked out from the victim: a
                // victim on team 1 gives team B the point.
                int team = OwnerProperty("Team").value_or(0);
                if (team == 1) score("TeamBScore");
                if (team == 2) score("TeamAScore");
            }
            if (!scores.empty()) Net()->SetRoomProperties(scores);
        }
    }
    if (killerID == LocalActor()) CreditOwnKill(killerID, false, nullptr);
    if (soldierAnimation) soldierAnimation->PlayKillAnimation();
}

// The head-shot steps of the killer's client: reward counter, sound, profile statistic, banner, combo flag.
void PlayerNetwork::HeadShotSteps() {
    // The reward counter, the statistic and the combo flag are local to the killer's client. Both
    // callers run this before ComboCheck, so the flag is already set when the combo is evaluated.
    if (RewardSystem* rewards = RewardSystem::Static.get()) ++rewards->headshotSayisi;
    if (SoundController* sound = SoundController::Static.get()) sound->PlayHeadShot();
    if (::Profile* p = LocalProfile()) p->SetHeadShots_Stat(p->HeadShots_Stat() + 1);
    if (HudControl* hud = HudControl::Static.get()) hud->ComboTextGoster(0, "HEADSHOT !");
    ComboManager::headShotAktif = true;
}

// The killer's own client: coins, quests, combo, kill-feed line, streak and the in-match cash (a fall
// credits its own victim).
void PlayerNetwork::CreditOwnKill(int killerID, bool byBot, engine::GameObject* bot) {
    RoomController* rc = RoomController::Static.get();
    // Starts from the weapon noted at the last accepted hit; a head shot replaces it below with a
    // fixed feed id.
    int weaponID = lastWeaponID;
    const rt::PlayerInfo* owner = Net()->GetPlayer(OwnerActor());
    std::string victimName = owner ? owner->nickName : GetGameObject()->Name();
    int victimTeam = OwnerProperty("Team").value_or(0);
    HudControl* hud = HudControl::Static.get();
    QuestController* quests = QuestController::instance.get();
    // Body part 0 is the head here and earns 15 coins instead of 10. The quest call gets 1 for a
    // head shot and 0 for other hits.
    if (lastBodyPart == 0) {
        HeadShotSteps();
        if (hud) hud->OdulVerOyunIci(15);
        if (quests) quests->KillEkle(mapIndex, 1);
        weaponID = byBot ? 35 : 58;
    } else if (lastBodyPart == damage::kFallBodyPart) {
        // A fall earns no coins or quest progress; the feed shows "down" with no team in place of
        // a name.
        victimName = "down";
        victimTeam = 0;
    } else {
        ComboManager::headShotAktif = false;
        if (hud) hud->OdulVerOyunIci(10);
        if (quests) quests->KillEkle(mapIndex, 0);
    }
    if (ComboManager* combo = ComboManager::Static.get()) combo->ComboCheck();
    // One kill is reported by one route only: the nation feed, or the bot or player feed outside
    // ghost mode. In plain ghost mode nothing is reported from here.
    if (nationFight) {
        if (rc) rc->ReportKill_Nation(OwnerActor(), weaponID, victimTeam);
    } else if (!ghostMode && byBot) {
        // The bot may be missing from the list; the streak is then reported as 0.
        int strike = bot ? bot->GetComponent<PlayerNetworkInfo>()->strike : 0;
        if (rc) rc->ReportKill(victimName, weaponID, victimTeam, strike);
    } else if (!ghostMode) {
        // The killer's client raises its own streak, for example from 2 to 3, and publishes it;
        // the master only resets it on death.
        int streak = PlayerProperty(LocalActor(), "Strike").value_or(0) + 1;
        Net()->SetLocalPlayerProperties({{"Strike", streak}});
        if (rc) {
            rc->UpdateStrikeForPlayer(killerID, streak);
            rc->ReportKill(victimName, weaponID, victimTeam, 0);
        }
    }
    // Paid for every kind of kill, after the report; the body part is passed on, falls included.
    if (rc) rc->AddKillCash(lastBodyPart);
}

void PlayerNetwork::KillPlayerYeni(int killerID, const rt::NetInfo& info) {
    if (!FromMaster(info, "KillPlayerYeni") || !Net()) return;
    Die(true);
    RoomController* rc = RoomController::Static.get();
    const int victim = OwnerActor();
    // May be null if no listed bot has this id, as can happen with the ghost killer. OwnerDeath
    // and CreditOwnKill accept that, and the scoring below is then skipped.
    engine::GameObject* bot = ListedBot(killerID);
    if (IsMine()) OwnerDeath(killerID, true, bot);
    if (Net()->IsMasterClient() && victim != 0) {
        if (ghostMode)
            if (Spawner* ghosts = Spawner::Static.get()) ++ghosts->ghostKill;
        int deaths = OwnerProperty("Deaths").value_or(0) + 1;
        Net()->SetPlayerProperties(victim, {{"Deaths", deaths}, {"Strike", 0}});
        if (rc) rc->AddDeathForPlayer(victim, deaths);
        if (killerID != victim && bot) {
            auto* botInfo = bot->GetComponent<PlayerNetworkInfo>();
            // A bot's side comes from its info component, since it has no player properties. Only
            // sides 1 and 2 have a score.
            if (TeamMode() && (botInfo->teamID == 1 || botInfo->teamID == 2)) {
                const char* key = botInfo->teamID == 1 ? "TeamAScore" : "TeamBScore";
                const rt::Room* room = Net()->CurrentRoom();
                int now = room ? IntOf(room->options.customRoomProperties, key).value_or(0) : 0;
                Net()->SetRoomProperties({{key, now + 1}});
            }
            if (rc) {
                // The bot's own kill count and streak are passed on as they stand; nothing is
                // added here, unlike for a player's kill.
                rc->AddAIKill(killerID, botInfo->killCount);
                rc->UpdateStrikeForAI(killerID, botInfo->strike);
                const rt::PlayerInfo* owner = Net()->GetPlayer(victim);
                int team = OwnerProperty("Team").value_or(0);
                rc->GhostReportKill(botInfo->playerName, owner ? owner->nickName : GetGameObject()->Name(),
                                    botInfo->weaponIndex + 5, team, team == 1 ? 2 : 1, botInfo->strike);
            }
        }
    }
    // For killers that are players this credits the local one; a bot's id matches no client as
    // long as it differs from the actor numbers.
    if (killerID == LocalActor()) CreditOwnKill(killerID, true, bot);
    if (soldierAnimation) soldierAnimation->PlayKillAnimation();
}

void PlayerNetwork::AddKillAI(int killerID, int bodyPart) {
    // Must be sent by the master client, because the receiving side refuses every other sender.
    if (View()) View()->RPC("AddKillAI_Remote", rt::RpcTarget::All, killerID, bodyPart);
}

void PlayerNetwork::AddKillAI_Remote(int killerID, int bodyPart, const rt::NetInfo& info) {
    if (!FromMaster(info, "AddKillAI_Remote") || !Net()) return;
    RoomController* rc = RoomController::Static.get();
    // Counted on the master, and only on the avatar that belongs to the killer, so this call has
    // to go through the killer's own avatar.
    if (Net()->IsMasterClient() && killerID == OwnerActor() && Net()->GetPlayer(killerID)) {
        int kills = PlayerProperty(killerID, "Kills").value_or(0) + 1;
        Net()->SetPlayerProperties(killerID, {{"Kills", kills}});
        if (rc) rc->AddKillForPlayer(killerID, kills);
        int strike = PlayerProperty(killerID, "Strike").value_or(0) + 1;
        // Kills and streak both go up by one: 4 kills and streak 1 become 5 and 2.
        Net()->SetPlayerProperties(killerID, {{"Strike", strike}});
        if (rc) rc->UpdateStrikeForPlayer(killerID, strike);
    }
    // From here on only the killer's own client goes on, since coins, quests and combo are local
    // to it.
    if (killerID != LocalActor()) return;
    if (bodyPart != damage::kFallBodyPart) {
        int reward = 10;
        // Body part 2 is the head shot in this call, while CreditOwnKill tests for 0; the two
        // numberings must not be mixed.
        if (bodyPart == 2) {
            HeadShotSteps();
            reward = 15;
        } else {
            ComboManager::headShotAktif = false;
        }
        if (HudControl* hud = HudControl::Static.get()) hud->OdulVerOyunIci(reward);
        // The comparison passes 1 for a head shot and 0 otherwise, matching the values
        // CreditOwnKill uses.
        if (QuestController* quests = QuestController::instance.get()) quests->KillEkle(mapIndex, reward == 15);
    }
    if (ComboManager* combo = ComboManager::Static.get()) combo->ComboCheck();
}

// ---- respawn and one-way calls ----

void PlayerNetwork::PoolSpawn() {
    // Sets the ammo reset mark for five weapon classes in the caller's preferences before the
    // respawn is announced.
    for (WeaponClass c : {WeaponClass::Primary, WeaponClass::Rifle, WeaponClass::Shotgun, WeaponClass::Sniper,
                          WeaponClass::MachineGun})
        engine::PlayerPrefs::SetInt(weapons::AmmoResetKey(c), 1);
    if (View()) View()->RPC("PoolSpawnRPC", rt::RpcTarget::All);
}

void PlayerNetwork::PoolSpawnRPC(const rt::NetInfo& info) {
    // The respawn is announced by the avatar's owner, not by the master, so the sender is checked
    // against the owner.
    if (!FromOwner(info, "PoolSpawnRPC") || !Net()) return;
    playerKilled = false;
    // Stops a shield still running before starting a new one. Otherwise the old routine would end
    // the new shield early, and both would blink the body.
    StopCoroutine("KursunIslemez");
    StartCoroutine("KursunIslemez", KursunIslemez());
    if (characterController) characterController->SetEnabled(true);
    if (IsMine()) {
        HudControl* hud = HudControl::Static.get();
        if (hud) {
            if (GameDataManager::CurrentProject() != GameDataBuild::Project::Tessik) hud->GetWeaponForNewRound();
            hud->SkillUpdate();
        }
        if (RoomController* rc = RoomController::Static.get())
            if (auto* buy = dynamic_cast<BuyMenu*>(rc->bm.get())) buy->ResetWeapons();
        if (thirdPersonBody) thirdPersonBody->SetActive(false);
        // Health and armour go back to the owner's starting values in the properties, which are
        // the base for the next hit, and then in the local mirrors.
        Net()->SetLocalPlayerProperties({{"PlayerArmor", playerArmor}, {"PlayerHP", damage::kFullHealth}});
        currentHP = damage::kFullHealth;
        currentArmor = playerArmor;
        if (hitBoxForAI) hitBoxForAI->SetActive(true);
        if (firstPersonView) firstPersonView->SetActive(true);
        if (auto* look = GetComponent<FPSMouseLook>()) look->SetEnabled(true);
        if (fpsController) {
            fpsController->SetEnabled(true);
            fpsController->preparingToFire = false;
        }
        if (playerWeapons) {
            playerWeapons->SetEnabled(true);
            playerWeapons->isAimed = false;
            // The weapon is selected first, because the lines below reset the ammunition of
            // whichever weapon is selected then and deploy it.
            playerWeapons->GetWeaponToSelect(GameSettings::switchWeaponIndex);
            playerWeapons->isFiring = true;
            if (FPSWeapon* w = playerWeapons->currentSelectedWeapon) {
                w->AmmoReset();
                w->Deploy();
            }
        }
        FillAmmo();
        if (hud) {
            Show(hud->healthButtonGO, true);
            // The extra-kit skill gives two health kits per life instead of one. The total is set
            // before the reset call.
            hud->toplamCanKutusu = extraHeathKitSkill ? 2 : 1;
            hud->CanKutusuReset();
        }
        ComboManager::comboSayisi = 0;
        // A player who died in water respawns elsewhere, so the footsteps must not go on using the
        // water sounds.
        onWater = false;
    } else {
        if (soldierAnimation) soldierAnimation->AnimationReset();
        if (thirdPersonBody) thirdPersonBody->SetActive(true);
    }
    if (Net()->IsMasterClient()) {
        // The master writes the health as well, since its ApplyModel takes this property as the
        // base for the next hit.
        Net()->SetPlayerProperties(OwnerActor(), {{"PlayerHP", damage::kFullHealth}});
        currentHP = damage::kFullHealth;
    }
    // The team is read again before tagging, because ZoneTag depends on it. This also removes the
    // "Death" tag that Die put on the zones.
    ReadTeam();
    TagZones(ZoneTag());
}

// Shots pass through for 2.6 s while the spawn effect plays and the body's renderer blinks, ending shown.
engine::Routine PlayerNetwork::KursunIslemez() {
    // The flag is set before the zones are refreshed, since RefreshZones derives their state from
    // it. While it is set, ApplyModel also refuses damage from others.
    protected_ = true;
    RefreshZones();
    if (soldierBody0) soldierBody0->SetEnabled(false);
    co_await engine::WaitForSeconds(0.4f);
    if (spawnEffectGO) spawnEffectGO->SetActive(true);
    if (spawnEffectParticle) {
        spawnEffectParticle->Stop(true, true);
        spawnEffectParticle->Play();
    }
    int i = 0;
    co_await engine::WaitForSeconds(0.1f);
    for (;;) {
        // Takes the values 0 to 20, so there are 21 steps of 0.1 s; with the 0.4 s and 0.1 s
        // before them that makes 2.6 s. Even values show the body and odd ones hide it, so step 20
        // leaves it visible.
        int previous = i++;
        if (previous >= 21) break;
        if (soldierBody0) soldierBody0->SetEnabled(previous % 2 == 0);
        co_await engine::WaitForSeconds(0.1f);
    }
    if (spawnEffectGO) spawnEffectGO->SetActive(false);
    // Cleared before the refresh, or the zones would stay off until the next Update. A copy that
    // has received no state keeps them off even now.
    protected_ = false;
    RefreshZones();
}

void PlayerNetwork::FireSingleRemote() {
    // Leaves out the sender, whose own client isn't called back; the copies elsewhere play the
    // shot.
    if (View()) View()->RPC("FireRemoteRPC", rt::RpcTarget::Others);
}
void PlayerNetwork::FireRemoteRPC(const rt::NetInfo& info) {
    if (FromOwner(info, "FireRemoteRPC") && playerWeapons) playerWeapons->FireRemote();
}
void PlayerNetwork::DoReload() {
    if (View()) View()->RPC("DoReloadRemote", rt::RpcTarget::Others);
}
void PlayerNetwork::DoReloadRemote(const rt::NetInfo& info) {
    // The reload is only shown on the copy's selected weapon; without one the call does nothing.
    if (FromOwner(info, "DoReloadRemote") && playerWeapons && playerWeapons->currentSelectedWeapon)
        playerWeapons->currentSelectedWeapon->ReloadNetworkSync();
}

// Five refills of the selected primary and secondary weapons.
void PlayerNetwork::FillAmmo() {
    if (!playerWeapons) return;
    for (int slot : {1, 6}) {
        int* selected = nullptr;
        // SlotList returns the slot's weapons and also points selected at that slot's current
        // index, so the pointer may be read only after this call.
        auto& list = playerWeapons->SlotList(slot, &selected);
        // An index of -1 or past the end means nothing is chosen in this slot; the loop goes on to
        // the next one.
        if (*selected < 0 || *selected >= static_cast<int>(list.size())) continue;
        FPSWeapon* w = list[static_cast<std::size_t>(*selected)].firstPersonWeapon;
        for (int i = 0; w && i < 5; ++i) w->RefillAmmo();
    }
}
void PlayerNetwork::RecoveryParticleRemote() {
    if (View()) View()->RPC("RecoveryParticleRPC", rt::RpcTarget::Others);
}
void PlayerNetwork::RecoveryParticleRPC(const rt::NetInfo& info) {
    if (!FromOwner(info, "RecoveryParticleRPC")) return;
    if (recoveryGO) recoveryGO->SetActive(true);
    if (recoveryParticle) {
        // Stops and clears before playing, so a second recovery soon after the first starts the
        // effect again.
        recoveryParticle->Stop(true, true);
        recoveryParticle->Play();
    }
}

// ---- the avatar link ----

namespace avatar {

// These free functions accept a null avatar and answer with false, null or no action, so callers
// needn't test first.
bool IsKilled(const PlayerNetwork* pn) { return pn && pn->playerKilled; }
bool WeaponsBusy(const PlayerNetwork* pn) {
    return pn && pn->playerWeapons && (pn->playerWeapons->isAimed || pn->playerWeapons->isFiring);
}
void ApplyDamage(PlayerNetwork* pn, const DamageValues& values, Vector3 source) {
    // The values are copied into a list because the method takes one; it drops any list that
    // doesn't hold exactly four.
    if (pn) pn->ApplyDamage({values.begin(), values.end()}, source);
}
void SetOnWater(PlayerNetwork* pn, bool on) {
    if (pn) pn->onWater = on;
}
FPSController* LocalController(engine::GameObject& go) {
    auto* fc = go.GetComponent<FPSController>();
    // Start disables the controller on remote copies, so they are filtered out here already. The
    // ownership test below covers a copy whose Start has not run yet, and an object without a
    // PlayerNetwork counts as local.
    if (!fc || !fc->Enabled()) return nullptr;
    if (auto* pn = go.GetComponent<PlayerNetwork>()) return pn->IsMine() ? fc : nullptr;
    return fc;
}

}  // namespace avatar

/*
 * Runs an online bot's identity, looks and weapon on each client, and its AI on the master. At
 * Start the master switches the navigation and detection components on, while other clients wait
 * and then read the bot's record from RoomController by playerID. That record feeds the name
 * label, flag, character mesh and weapon figures. Hub events hide the label at death and bring it
 * back at rebirth. When the master leaves, the client that takes over starts the AI, reads the
 * record again and repeats the buffered RPCs.
 */
#include "ai/Mob.h"

#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Detection.h"
#include "ai/Enemy_DestinationReached.h"
#include "ai/Enemy_NavPause.h"
#include "ai/Enemy_NavPursue.h"
#include "ai/Enemy_NavWander.h"
#include "ai/Enemy_Reset.h"
#include "ai/Enemy_Sounds.h"
#include "ai/Enemy_Weapon.h"
#include "foundation/CharacterManager.h"
#include "foundation/CharacterStats.h"
#include "foundation/GameDataManager.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/ui/Markup.h"
#include "player/PlayerNetworkInfo.h"

using namespace QuarnelAI;

namespace {
bool Tessik() { return GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik; }
// Only the current master may set a bot's identity; with no client the call is accepted.
bool FromMaster(const rt::NetInfo& info) {
    rt::Client* c = rt::NetObjects::CurrentClient();
    return !c || info.sender == c->MasterClientActor();
}
}  // namespace

void Mob::Describe(engine::TypeBuilder& t) {
    t.Field("teamID", &Mob::teamID);
    t.Field("nameLabelTransform", &Mob::nameLabelTransform);
    t.Field("nameLabel", &Mob::nameLabel);
    t.Field("playerFlagMeshRenderer", &Mob::playerFlagMeshRenderer);
    t.Field("dostFlagMaterial", &Mob::dostFlagMaterial);
    t.Field("bayrakTextures", &Mob::bayrakTextures);
    t.Field("weapons", &Mob::weapons);
    t.Field("characterMeshesGO", &Mob::characterMeshesGO);
    t.Field("characterMaterial", &Mob::characterMaterial);
    rt::Remote(t, "Remote_SendInfoToOthers", &Mob::Remote_SendInfoToOthers);
}

PlayerNetworkInfo* Mob::Info() const { return GetComponent<PlayerNetworkInfo>(); }

void Mob::Awake() {
    if (rt::Client* c = rt::NetObjects::CurrentClient()) {
        c->AddCallbackTarget(this);
        // Remembers that this object was registered, so OnDestroy removes only a target that was
        // added.
        listening_ = true;
    }
}

void Mob::OnDestroy() {
    if (rt::Client* c = rt::NetObjects::CurrentClient(); c && listening_) c->RemoveCallbackTarget(this);
    listening_ = false;
}

void Mob::OnEnable() {
    if (Enemy_Master* hub = Hub()) {
        hub->EventEnemyDie.Add(this, "CharIsDied", [this] { CharIsDied(); });
        hub->EventEnemyReset.Add(this, "CharReborn", [this] { CharReborn(); });
    }
}

void Mob::OnDisable() {
    if (Enemy_Master* hub = Hub()) {
        hub->EventEnemyDie.Remove(this, "CharIsDied");
        hub->EventEnemyReset.Remove(this, "CharReborn");
    }
}

// Start passes false and gets only navigation and detection. A new master passes true and also
// gets attack, animator and agent, with the "MemberObject" message sent between the last two.
// Components the bot lacks are skipped.
void Mob::StartAI(bool withAttack) {
    auto on = [this](auto* c) {
        if (c) c->SetEnabled(true);
    };
    on(GetComponent<Enemy_NavPause>());
    on(GetComponent<Enemy_NavWander>());
    on(GetComponent<Enemy_Detection>());
    on(GetComponent<Enemy_DestinationReached>());
    on(GetComponent<Enemy_NavPursue>());
    if (!withAttack) return;
    on(GetComponent<Enemy_Attack>());
    on(GetComponent<engine::Animator>());
    GetGameObject()->SendMessage("MemberObject", {}, engine::SendMessageOptions::DontRequireReceiver);
    on(GetComponent<engine::NavMeshAgent>());
}

void Mob::Start() {
    if (Enemy_Master::IsMasterClient())
        StartAI(false);
    else
        StartCoroutine(GetInfoFromServer());
    // Runs on master and clients alike, without waiting for GetInfoFromServer, so the names and
    // scores read there come later.
    if (RoomController* rc = RoomController::Static.get()) rc->RefreshPlayerList_AI();
}

void Mob::SendInfoToOthers(int playerID) {
    Enemy_Master* hub = Hub();
    // The hub's view is preferred, this object's own view being used only without a hub. The RPC
    // is buffered so that later joiners receive the ID too.
    if (rt::NetworkView* v = hub ? hub->View() : View()) v->RPC("Remote_SendInfoToOthers", rt::RpcTarget::AllBuffered, playerID);
}

void Mob::Remote_SendInfoToOthers(int playerID, const rt::NetInfo& info) {
    if (!FromMaster(info)) return;
    // This ID is the key for the RoomController lookups below; a wrong one would fetch another
    // bot's name, score and weapon.
    if (PlayerNetworkInfo* i = Info()) i->playerID = playerID;
}

engine::Routine Mob::GetInfoFromServer() {
    // The lookups use whatever playerID is set once this wait ends, so the ID has 0.5 s to arrive.
    // Label, weapon and character follow 2 s after the start, when name and country are already
    // stored.
    co_await engine::WaitForSeconds(0.5f);
    GetName();
    GetCountryID();
    GetKillCount();
    GetDeathCount();
    co_await engine::WaitForSeconds(1.5f);
    SetNameFlag();
    GetWeaponIndex();
    // In this project the character decides the weapon: GetWeaponIndex has returned at once, and
    // ConfigureChar applies the weapon instead.
    if (Tessik()) {
        if (RoomController* rc = RoomController::Static.get(); rc && Info())
            ConfigureChar(rc->GetAICharType(Info()->playerID));
        GetAICharType();
    }
}

void Mob::GetName() {
    RoomController* rc = RoomController::Static.get();
    // A bot without a stored name is called "Unknown".
    if (PlayerNetworkInfo* i = Info(); rc && i) i->playerName = rc->GetAIName(i->playerID).value_or("Unknown");
}
void Mob::GetCountryID() {
    RoomController* rc = RoomController::Static.get();
    if (PlayerNetworkInfo* i = Info(); rc && i) i->countryID = rc->GetAICountryID(i->playerID);
}
void Mob::GetKillCount() {
    RoomController* rc = RoomController::Static.get();
    if (PlayerNetworkInfo* i = Info(); rc && i) i->killCount = rc->GetAIKillCount(i->playerID);
}
void Mob::GetDeathCount() {
    RoomController* rc = RoomController::Static.get();
    if (PlayerNetworkInfo* i = Info(); rc && i) i->deathCount = rc->GetAIDeathCount(i->playerID);
}

void Mob::SetNameFlag() {
    PlayerNetworkInfo* i = Info();
    if (!i) return;
    // Stored before the team test, so that Update doesn't call this again each frame for an
    // opponent, whose label stays hidden.
    labelTeam_ = GameSettings::ourTeam;
    const bool ownTeam = i->teamID == GameSettings::ourTeam;
    if (!ownTeam) {
        if (nameLabelTransform) nameLabelTransform->GetGameObject()->SetActive(false);
        return;
    }
    if (nameLabel) {
        // A name is shown as typed, brackets and all.
        nameLabel->SetText(ui::EscapeMarkup(i->playerName));
        nameLabel->color = engine::Color(0, 1, 0, 1);
    }
    if (nameLabelTransform) nameLabelTransform->GetGameObject()->SetActive(true);
    // Bot IDs count from 500000, so 500003 uses material slot 3. An ID or country outside its list
    // leaves the flag as it was, but the name is already visible by then.
    const int slot = i->playerID - 500000;
    if (slot < 0 || slot >= static_cast<int>(dostFlagMaterial.size()) || !dostFlagMaterial[slot]) return;
    if (i->countryID < 0 || i->countryID >= static_cast<int>(bayrakTextures.size())) return;
    engine::Material* m = dostFlagMaterial[slot].get();
    // The texture is set on the slot's shared material, so it changes on every renderer using that
    // material. A slot for each bot keeps their flags apart.
    m->SetMainTexture(bayrakTextures[i->countryID].get());
    if (playerFlagMeshRenderer) playerFlagMeshRenderer->SetSharedMaterial(m);
}

// Shows the weapon model and copies its figures into the bot's attack and sound components. An
// index outside the list, or an empty entry, changes nothing.
void Mob::ApplyWeapon(int index) {
    if (index < 0 || index >= static_cast<int>(weapons.size()) || !weapons[index]) return;
    selectedWeapon = weapons[index];
    // Activation comes before the record is read: a model that was inactive wakes here, and
    // Enemy_Weapon::Awake fills in damage and attackRate. Read earlier, they would still be the
    // defaults.
    selectedWeapon->SetActive(true);
    auto* w = selectedWeapon->GetComponent<Enemy_Weapon>();
    if (!w) return;
    auto* attack = GetComponent<Enemy_Attack>();
    if (attack) attack->bulletMuzzle = w->muzzleFlash;
    if (auto* sounds = GetComponent<Enemy_Sounds>()) sounds->attack = w->fireSound;
    rankStar = engine::PlayerPrefs::GetInt("RankStar", 0);
    if (!attack) return;
    // RankStar comes from this machine's preferences and adds 5 damage per star: a weapon damage
    // of 20 with 3 stars gives 35.
    attack->AttackDamage = w->damage + 5 * rankStar;
    // The hit record follows at once: a master that takes over deals its own figure, not the old one.
    attack->ghostMessage[0] = static_cast<float>(attack->AttackDamage);
    attack->bulletClip = w->bulletClip;
    attack->attackRate = w->attackRate;
}

void Mob::GetWeaponIndex() {
    if (Tessik()) return;
    PlayerNetworkInfo* i = Info();
    RoomController* rc = RoomController::Static.get();
    if (!i || !rc) return;
    i->weaponIndex = rc->GetAIWeaponIndex(i->playerID);
    ApplyWeapon(i->weaponIndex);
}

// One ID indexes three lists: character stats, meshes and weapons. Each use has its own range
// check, so a short list skips just its part. An ID that matches no mesh hides them all.
void Mob::ConfigureChar(int characterID) {
    if (!Tessik()) return;
    PlayerNetworkInfo* i = Info();
    if (!i) return;
    i->characterID = characterID;
    CharacterManager* cm = CharacterManager::Instance.get();
    if (cm && characterID >= 0 && characterID < static_cast<int>(cm->characterStats.size()) &&
        cm->characterStats[characterID])
        i->tessikType = cm->characterStats[characterID]->tessikType;
    for (int n = 0; n < static_cast<int>(characterMeshesGO.size()); ++n)
        if (characterMeshesGO[n]) characterMeshesGO[n]->SetActive(n == characterID);
    ApplyWeapon(characterID);
    // Green marks a friend, red an opponent. In "FFA" everyone is red. In other modes a bot of
    // team 2 is red for a player of team 1, but green while ourTeam is 0. The test reads this
    // object's teamID, not the one in the identity record.
    const bool friendOutline = GameSettings::currentGameMode.value_or("") != "FFA" &&
                               (teamID == GameSettings::ourTeam || GameSettings::ourTeam == 0);
    engine::Color outline = friendOutline ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1);
    engine::Material* m = characterMaterial.get();
    // Without an assigned material the outline goes to the chosen mesh's shared one, which also
    // tints other renderers that use it. The search includes inactive children.
    if (!m && characterID >= 0 && characterID < static_cast<int>(characterMeshesGO.size()) && characterMeshesGO[characterID])
        if (auto* skin = characterMeshesGO[characterID]->GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
            m = skin->SharedMaterial();
    if (m) m->SetColor("_OutlineColor", outline);
}

// Stores only the character's tessikType; mesh, weapon and outline are left to ConfigureChar.
void Mob::GetAICharType() {
    PlayerNetworkInfo* i = Info();
    RoomController* rc = RoomController::Static.get();
    CharacterManager* cm = CharacterManager::Instance.get();
    if (!i || !rc || !cm) return;
    const int type = rc->GetAICharType(i->playerID);
    if (type < 0 || type >= static_cast<int>(cm->characterStats.size()) || !cm->characterStats[type]) return;
    i->tessikType = cm->characterStats[type]->tessikType;
}

void Mob::Update() {
    // The label follows the local side when it changes after it was first set.
    if (labelTeam_ >= 0 && labelTeam_ != GameSettings::ourTeam) SetNameFlag();
    FlagNamePositionUpdate();
}

void Mob::FlagNamePositionUpdate() {
    PlayerNetworkInfo* i = Info();
    // Opponents' labels are hidden, so only team-mates' labels are turned.
    if (!i || i->teamID != GameSettings::ourTeam || !nameLabelTransform) return;
    // The camera is kept while it is active. Once it is gone or switched off, this frame only
    // looks for the main camera, and the label turns again from the next frame on.
    if (camera_ && camera_->GetGameObject()->ActiveInHierarchy()) {
        nameLabelTransform->LookAt(camera_->Position());
        return;
    }
    engine::Component* cam = engine::MainCameraComponent();
    camera_ = cam ? cam->GetTransform() : nullptr;
}

void Mob::CharIsDied() {
    if (nameLabelTransform) nameLabelTransform->GetGameObject()->SetActive(false);
}

void Mob::CharReborn() {
    // Each rebirth draws a new delay of 0.5 to 1 s before the bot's attack.
    if (auto* attack = GetComponent<Enemy_Attack>()) attack->waitForAttack = engine::Random::Range(0.5f, 1.0f);
    PlayerNetworkInfo* i = Info();
    // CharIsDied hides the label whatever the team, so the team is tested here to keep an
    // opponent's label hidden.
    if (i && i->teamID == GameSettings::ourTeam && nameLabelTransform)
        nameLabelTransform->GetGameObject()->SetActive(true);
}

void Mob::OnMasterClientSwitched(const rt::PlayerInfo&) {
    // The switch is reported to every client, but only the new master goes on. An inactive bot is
    // left out, since the coroutine below needs an active object.
    if (!Enemy_Master::IsMasterClient() || !GetGameObject()->ActiveInHierarchy()) return;
    StartAI(true);
    StartCoroutine(GetInfoFromServer());
    // Sent again under the new master, because receivers drop an ID whose sender is not the
    // current master. The hit box tags are requested anew for the same reason.
    if (PlayerNetworkInfo* i = Info()) SendInfoToOthers(i->playerID);
    if (auto* reset = GetComponent<Enemy_Reset>()) reset->SetColliderTags();
}

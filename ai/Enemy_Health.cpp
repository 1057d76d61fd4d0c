/*
 * Keeps an enemy's health and carries out its death. Damage arrives through the hub's
 * EventEnemyDeductHealth into DeductHealth. Without networking it is subtracted on the spot, and
 * death pays the prize and XP, asks for a drop and removes the object after five seconds. With
 * networking the hit goes to all clients as ApplyDamageRemote; each lowers its own copy, but only
 * the master client declares death through Kill_RPC, which then plays on every client while the
 * master alone books the score. isLive makes each life end once.
 */
#include "ai/Enemy_Health.h"

#include <algorithm>

#include "ai/Enemy_Reset.h"
#include "foundation/PerkData.h"
#include "foundation/WeaponStats.h"
#include "hud/HudControl.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "match/Spawner.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"
#include "player/WeaponDamage.h"
#include "ai/ProbsPoolManager.h"

namespace QuarnelAI {

namespace {

// The largest damage one shot of a player may carry under the match's weapon table and perks.
int PlayerDamageCap() {
    // Damage perks count at the level equal to their number of upgrade values, and the largest
    // wins. Without a HUD the perk part is 0; without a room the weapon table is empty.
    std::vector<const WeaponStats*> table;
    if (RoomController* rc = RoomController::Static.get())
        for (const auto& w : rc->weapons) table.push_back(w.get());
    float perk = 0;
    if (HudControl* hud = HudControl::Static.get())
        for (const auto* list : {&hud->perk_Stats_SMG, &hud->perk_Stats_Rifle, &hud->perk_Stats_Shotgun,
                                 &hud->perk_Stats_Sniper, &hud->perk_Stats_MachineGun, &hud->perk_Stats_Pistol})
            for (const auto& p : *list)
                if (p && p->perkType == PerkData::PerkType::damage)
                    perk = std::max(perk, p->ValueAt(static_cast<int>(p->upgradeValue.size())));
    return weapondamage::DamageCap(table, perk);
}

// A player whose "Team" property is absent or not an integer counts as team 0.
int TeamOf(const rt::PlayerInfo& p) {
    auto it = p.customProperties.find("Team");
    return it != p.customProperties.end() && it->second.IsInt() ? static_cast<int>(it->second.AsInt()) : 0;
}

bool FromMaster(const rt::NetInfo& info) {
    // With no network client at all, the call counts as the master's.
    rt::Client* c = rt::NetObjects::CurrentClient();
    return !c || info.sender == c->MasterClientActor();
}

bool IsGhostCopy(const engine::GameObject* go) {
    const Spawner* ghosts = Spawner::Static.get();
    if (!ghosts) return false;
    for (const auto* slots : {&ghosts->teamAplayersCurrent, &ghosts->teamBplayersCurrent})
        for (const auto& g : *slots)
            if (g.get() == go) return true;
    return false;
}

}  // namespace

int ScaledMaxHealth(int maxHealth, int level) {
    static const int p[] = {70, 80, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    // Level 0 gives 70 percent, level 4 the full value, and a level outside 0 to 10, negatives
    // included, 170. The division truncates: 125 at level 0 is 8750 / 100 = 87.
    int pct = (level >= 0 && level <= 10) ? p[level] : 170;
    return maxHealth * pct / 100;
}

void Enemy_Health::Describe(engine::TypeBuilder& t) {
    using H = Enemy_Health;
    t.Field("maxHealth", &H::maxHealth);
    t.Field("enemyHealth", &H::enemyHealth);
    t.Field("prize", &H::prize);
    t.Field("unitXp", &H::unitXp);
    t.Field("dropRandom", &H::dropRandom);
    t.Field("dropChance", &H::dropChance);
    rt::Remote(t, "ApplyDamageRemote", &H::ApplyDamageRemote);
    rt::Remote(t, "Kill_RPC", &H::Kill_RPC);
}

void Enemy_Health::OnEnable() {
    isLive = true;
    // The max keeps the range from being empty when dropChance is 0 or less.
    chanceInt = engine::Random::Range(0, std::max(1, dropChance));
    enemyMaster = GetComponent<Enemy_Master>();
    // Scaling overwrites maxHealth, so difficultReady limits it to once per object. A pooled
    // monster of 100 at level 0 would otherwise drop to 70, then to 49 on its next enable.
    if (enemyMaster && !enemyMaster->networked && !difficultReady) {
        zorlukLevel = engine::PlayerPrefs::GetInt("zorlukLevel", 0);
        maxHealth = ScaledMaxHealth(maxHealth, zorlukLevel);
        difficultReady = true;
    }
    if (enemyMaster) enemyHealth = maxHealth;
    enemyReset = GetComponent<Enemy_Reset>();
    _playerNetworkInfo = GetComponent<PlayerNetworkInfo>();
    Subscribe();
}

// A hub added after the health (objects built in code) is found when the frames begin.
void Enemy_Health::Start() {
    if (!subscribed_ && (enemyMaster = GetComponent<Enemy_Master>())) Subscribe();
}

void Enemy_Health::Subscribe() {
    // The flag keeps one handler per enable; OnDisable clears it so that the next enable
    // subscribes again.
    if (!enemyMaster || subscribed_) return;
    enemyMaster->EventEnemyDeductHealth.Add(this, "DeductHealth", [this](int h, int k, int kt, int kw, int bp) {
        DeductHealth(h, k, kt, kw, bp);
    });
    subscribed_ = true;
}

void Enemy_Health::OnDisable() {
    if (enemyMaster && subscribed_) enemyMaster->EventEnemyDeductHealth.Remove(this, "DeductHealth");
    subscribed_ = false;
}

void Enemy_Health::DeductHealth(int healthChange, int killerID, int killerTeamID, int killerWeaponID, int bodyPart) {
    if (enemyMaster && enemyMaster->networked) {
        // Health is not touched here: the call to all includes this client, so subtracting as well
        // would count the hit twice locally.
        if (rt::NetworkView* v = enemyMaster->View())
            v->RPC("ApplyDamageRemote", rt::RpcTarget::All, healthChange, killerID, killerTeamID, killerWeaponID,
                   bodyPart);
        return;
    }
    enemyHealth -= healthChange;
    // Hits during the five seconds before removal still lower the number but must not pay the
    // prize or XP again.
    if (enemyHealth > 0 || !isLive) return;
    isLive = false;
    if (HudControl* hud = HudControl::Static.get()) hud->OdulVerOyunIci(prize);
    StartCoroutine(RemoveAfterDeath());
    if (ProbsPoolManager* pools = ProbsPoolManager::Instance.get())
        pools->GetGameObject()->SendMessage("DropItem", DropRequest{chanceInt, dropRandom, GetTransform()->Position()},
                                            engine::SendMessageOptions::DontRequireReceiver);
    GetGameObject()->SendMessage("DismemberObject", {}, engine::SendMessageOptions::DontRequireReceiver);
    AddXp();
    // An overkill, say 30 - 36 = -6, is levelled to 0 before Die so that death listeners read 0.
    enemyHealth = 0;
    Die();
}

void Enemy_Health::Die() {
    if (enemyMaster) enemyMaster->CallEventEnemyDie();
}

engine::Routine Enemy_Health::RemoveAfterDeath() {
    co_await engine::WaitForSeconds(5);
    // A ghost opponent goes for good: its spawner makes the slot's ghost again once the slot is empty. A
    // pooled monster only switches off, back into its pool.
    if (IsGhostCopy(GetGameObject()))
        engine::Destroy(GetGameObject());
    else
        GetGameObject()->SetActive(false);
}

void Enemy_Health::AddXp() {
    toplananXP = engine::PlayerPrefs::GetInt("ToplananEXP", 0) + unitXp;
    engine::PlayerPrefs::SetInt("ToplananEXP", toplananXP);
}

void Enemy_Health::ApplyDamageRemote(int damage, int killerID, int killerTeamID, int killerWeaponID, int bodyPart,
                                     const rt::NetInfo& info) {
    if (!FromMaster(info)) {
        // Another client reports its own player's hit: the killer is that client, its team the one it plays.
        if (info.senderPlayer.actorNumber == 0) return;
        killerID = info.sender;
        killerTeamID = TeamOf(info.senderPlayer);
        const bool ffa = GameSettings::currentGameMode.value_or("") == "FFA";
        if (!ffa && _playerNetworkInfo && killerTeamID == _playerNetworkInfo->teamID) return;
        bodyPart = std::clamp(bodyPart, 1, 2);
        // Damage reported by another client is held to four times the one-shot cap at most; a
        // negative amount becomes 0, so it cannot heal.
        damage = std::clamp(damage, 0, PlayerDamageCap() * 4);
    }
    enemyHealth -= damage;
    if (enemyHealth > 0 || !isLive || !Enemy_Master::IsMasterClient()) return;
    // Set before the RPC goes out, so that a second hit arriving ahead of Kill_RPC does not
    // declare another kill.
    isLive = false;
    if (rt::NetworkView* v = enemyMaster ? enemyMaster->View() : nullptr)
        v->RPC("Kill_RPC", rt::RpcTarget::All, killerID, killerTeamID, killerWeaponID, bodyPart);
}

void Enemy_Health::Kill_RPC(int killerID, int killerTeamID, int killerWeaponID, int bodyPart,
                            const rt::NetInfo& info) {
    if (!FromMaster(info)) return;
    isLive = false;
    // Runs before the master's report below, which uses the killerName and killerStrike filled in
    // here.
    killerName = FindKiller(killerID, killerTeamID, bodyPart);
    GetGameObject()->SendMessage("DismemberObject", {}, engine::SendMessageOptions::DontRequireReceiver);
    enemyHealth = 0;
    Die();
    StartCoroutine(ReturnAfterDeath());
    if (!Enemy_Master::IsMasterClient()) return;
    RoomController* rc = RoomController::Static.get();
    if (!rc || !_playerNetworkInfo) return;
    // Body part 2 reports 58 in place of the weapon's ID.
    rc->GhostReportKill(killerName, _playerNetworkInfo->playerName, bodyPart == 2 ? 58 : killerWeaponID,
                        _playerNetworkInfo->teamID, killerTeamID, killerStrike);
    _playerNetworkInfo->deathCount += 1;
    rc->AddAIDeath(_playerNetworkInfo->playerID, _playerNetworkInfo->deathCount);
}

engine::Routine Enemy_Health::ReturnAfterDeath() {
    co_await engine::WaitForSeconds(5);
    // Off and on: every enabled component takes its enable step again (full health, spawn protection).
    engine::GameObject* go = GetGameObject();
    go->SetActive(false);
    go->SetActive(true);
    // Comes after the reactivation, whose OnEnable has just refilled the health and looked
    // enemyReset up again.
    if (enemyReset) enemyReset->CallEnemyReset();
}

// Only the master searches and scores; other clients return the name they already hold. With no
// match in playersAI the result is "Unknown" with strike 0, and nobody is credited.
std::string Enemy_Health::FindKiller(int killerID, int killerTeamID, int bodyPart) {
    if (!Enemy_Master::IsMasterClient()) return killerName;
    killerName = "Unknown";
    killerStrike = 0;
    RoomController* rc = RoomController::Static.get();
    if (!rc) return killerName;
    rt::Client* client = rt::NetObjects::CurrentClient();
    // Works on a copy, whose references stay valid even if a scoring call changes playersAI.
    for (const auto& entry : std::vector<engine::Ref<engine::GameObject>>(rc->playersAI)) {
        engine::GameObject* go = entry.get();
        if (!go) continue;
        auto* info = go->GetComponent<PlayerNetworkInfo>();
        if (auto* human = go->GetComponent<PlayerNetwork>()) {
            if (human->playerID != killerID) continue;
            // AddXp writes to this machine's preferences, so it runs only when the killer is the
            // local player.
            if (client && killerID == client->LocalActorNumber()) AddXp();
            rc->AddTeamScoreAI(killerTeamID);
            human->AddKillAI(killerID, bodyPart);
            rt::NetworkView* view = human->View();
            killerName = view ? view->Owner().nickName : (info ? info->playerName : killerName);
            killerStrike = info ? info->strike : 0;
            return killerName;
        }
        if (!info || info->playerID != killerID) continue;
        rc->AddAIKill(info->playerID, info->killCount);
        rc->AddTeamScoreAI(killerTeamID);
        rc->UpdateStrikeForAI(info->playerID, info->strike);
        killerName = info->playerName;
        killerStrike = info->strike;
        return killerName;
    }
    return killerName;
}

}  // namespace QuarnelAI

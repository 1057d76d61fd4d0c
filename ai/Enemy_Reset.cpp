/*
 * Returns an enemy to play and decides when it can be hit. CallEnemyReset picks a spawn point on
 * the master and passes it to EnemyReset, which resets directly offline and otherwise sends an RPC
 * to all clients. On arrival the master runs the full LocalReset, while the others only refresh
 * health, animator and attack. Enabling the object starts a coroutine that turns the hit boxes on,
 * after a blinking protection phase when the enemy is networked. Tagging runs apart from this: the
 * master's RPC starts it, and Update repeats it when the local team changes.
 */
#include "ai/Enemy_Reset.h"

#include "ai/Enemy_Attack.h"
#include "ai/Enemy_Detection.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_DestinationReached.h"
#include "ai/Enemy_NavPause.h"
#include "ai/Enemy_NavPursue.h"
#include "ai/Enemy_NavWander.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/Random.h"
#include "player/PlayerNetworkInfo.h"

namespace QuarnelAI {

namespace {
// Accepts an RPC only if the current master sent it. Without a client there is no master to
// compare with, so the call passes.
bool FromMaster(const rt::NetInfo& info) {
    rt::Client* c = rt::NetObjects::CurrentClient();
    return !c || info.sender == c->MasterClientActor();
}
template <class T>
void SwitchOn(engine::Component& self) {
    if (auto* c = self.GetComponent<T>()) c->SetEnabled(true);
}
}  // namespace

void Enemy_Reset::Describe(engine::TypeBuilder& t) {
    using R = Enemy_Reset;
    t.Field("hitBox", &R::hitBox);
    t.Field("characterMesh", &R::characterMesh);
    t.Field("spawnEffectGO", &R::spawnEffectGO);
    t.Field("spawnEffectParticle", &R::spawnEffectParticle);
    t.Field("characterMeshesGO", &R::characterMeshesGO);
    rt::Remote(t, "RemoteEnemyReset", &R::RemoteEnemyReset);
    rt::Remote(t, "RemoteSetColliderTags", &R::RemoteSetColliderTags);
}

void Enemy_Reset::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    playerNetworkInfo = GetComponent<PlayerNetworkInfo>();
    if (!enemyMaster) return;
    if (enemyMaster->networked)
        StartCoroutine(SpawnProtection());
    else
        StartCoroutine(HitBoxesOnSoon());
}

void Enemy_Reset::SetHitBoxes(bool on) {
    for (auto& box : hitBox)
        if (box) box->SetEnabled(on);
}

// An offline enemy gets no blinking phase; its boxes are simply switched on 0.1 s after it is
// enabled.
engine::Routine Enemy_Reset::HitBoxesOnSoon() {
    co_await engine::WaitForSeconds(0.1f);
    SetHitBoxes(true);
}

engine::Routine Enemy_Reset::SpawnProtection() {
    SetHitBoxes(false);
    if (characterMesh) characterMesh->SetEnabled(false);
    co_await engine::WaitForSeconds(0.4f);
    if (spawnEffectGO) spawnEffectGO->SetActive(true);
    if (spawnEffectParticle) {
        spawnEffectParticle->Stop(true, true);
        spawnEffectParticle->Play();
    }
    // With no mesh to blink there is nothing more to wait for, so the boxes return after 0.4 s
    // instead of the full time.
    if (!characterMesh) {
        SetHitBoxes(true);
        co_return;
    }
    characterMesh->SetEnabled(false);
    co_await engine::WaitForSeconds(0.1f);
    // Even steps show the mesh and odd ones hide it, so the blinking starts (0) and ends (20)
    // visible. The 21 steps take 2.1 s; with the 0.4 s and 0.1 s waits before them that makes 2.6
    // s.
    for (int i = 0; i < 21; ++i) {
        if (characterMesh) characterMesh->SetEnabled(i % 2 == 0);
        co_await engine::WaitForSeconds(0.1f);
    }
    SetHitBoxes(true);
}

// Needs enemyMaster to be set: both callers test it first. Components the enemy lacks are skipped
// by SwitchOn.
void Enemy_Reset::LocalReset(engine::Vector3 pos) {
    enemyMaster->isNavPaused = false;
    SwitchOn<Enemy_Attack>(*this);
    SwitchOn<Enemy_NavWander>(*this);
    SwitchOn<Enemy_DestinationReached>(*this);
    SwitchOn<Enemy_NavPursue>(*this);
    SwitchOn<Enemy_Detection>(*this);
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) {
        agent->SetEnabled(true);
        // Warp reports failure when it can't place the agent at pos; the transform is then moved
        // directly so the enemy still gets there.
        if (!agent->Warp(pos)) GetTransform()->SetPosition(pos);
    } else {
        GetTransform()->SetPosition(pos);
    }
    GetGameObject()->SendMessage("MemberObject", {}, engine::SendMessageOptions::DontRequireReceiver);
}

void Enemy_Reset::EnemyReset(engine::Vector3 pos) {
    if (!enemyMaster) enemyMaster = GetComponent<Enemy_Master>();
    if (!enemyMaster) return;
    if (!enemyMaster->networked) {
        LocalReset(pos);
        return;
    }
    // Only the master places a bot: each client's own call would move it once more.
    if (!Enemy_Master::IsMasterClient()) return;
    // The target All includes the master itself, whose own move also happens in RemoteEnemyReset.
    if (rt::NetworkView* v = enemyMaster->View()) v->RPC("RemoteEnemyReset", rt::RpcTarget::All, pos);
}

void Enemy_Reset::RemoteEnemyReset(engine::Vector3 pos, const rt::NetInfo& info) {
    if (!FromMaster(info) || !enemyMaster) return;
    if (Enemy_Master::IsMasterClient()) {
        LocalReset(pos);
        return;
    }
    // Clients other than the master leave pos unused and switch no navigation on; they restore
    // only what they show or keep locally.
    if (auto* health = GetComponent<Enemy_Health>()) health->enemyHealth = health->maxHealth;
    GetGameObject()->SendMessage("MemberObject", {}, engine::SendMessageOptions::DontRequireReceiver);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(true);
    SwitchOn<Enemy_Attack>(*this);
}

void Enemy_Reset::CallEnemyReset() {
    // Counted before the hub and master checks, so a request that moves nothing still counts.
    ++resetCount;
    if (!enemyMaster) enemyMaster = GetComponent<Enemy_Master>();
    if (!enemyMaster) return;
    if (Enemy_Master::IsMasterClient()) {
        RoomController* rc = RoomController::Static.get();
        const bool teamA = playerNetworkInfo && playerNetworkInfo->teamID == 1;
        if (rc) {
            // A map without points for the bot's team lends the other team's; with none at all it stays.
            const auto* points = teamA ? &rc->teamASpawnPoints : &rc->teamBSpawnPoints;
            if (points->empty()) points = teamA ? &rc->teamBSpawnPoints : &rc->teamASpawnPoints;
            if (!points->empty()) {
                spanwPos = (*points)[engine::Random::Range(0, static_cast<int>(points->size()))];
                if (spanwPos) EnemyReset(spanwPos->Position());
            }
        }
    }
    // Raised on whichever client made the call, master or not, and even when no spawn point was
    // found. On the master it follows the request to move.
    enemyMaster->CallEventEnemyReset();
}

void Enemy_Reset::SetColliderTags() {
    if (!enemyMaster) enemyMaster = GetComponent<Enemy_Master>();
    // AllBuffered keeps the RPC for clients that join later, so they tag the boxes too.
    if (rt::NetworkView* v = enemyMaster ? enemyMaster->View() : nullptr)
        v->RPC("RemoteSetColliderTags", rt::RpcTarget::AllBuffered);
}

void Enemy_Reset::RemoteSetColliderTags(const rt::NetInfo& info) {
    if (!FromMaster(info) || !GetGameObject()->ActiveInHierarchy()) return;
    StartCoroutine(TagLater());
}

engine::Routine Enemy_Reset::TagLater() {
    co_await engine::WaitForSeconds(2);
    // The team is read here, after the 2 s wait, so a teamID that arrives in the meantime still
    // counts.
    TagHitBoxes();
}

void Enemy_Reset::TagHitBoxes() {
    // A missing identity record counts as team 0. If ourTeam is 1, a bot of team 1 gets "Dost" and
    // one of team 2 gets "HitBox".
    const int team = playerNetworkInfo ? playerNetworkInfo->teamID : 0;
    taggedTeam_ = GameSettings::ourTeam;
    for (auto& box : hitBox)
        if (box) box->GetGameObject()->SetTag(team == GameSettings::ourTeam ? "Dost" : "HitBox");
}

// A client that changes sides after the boxes were tagged tags them again for its new team.
void Enemy_Reset::Update() {
    // The initial -1 keeps this idle until the first tagging. TagHitBoxes stores the new team, so
    // one change causes one retagging.
    if (taggedTeam_ >= 0 && taggedTeam_ != GameSettings::ourTeam) TagHitBoxes();
}

}  // namespace QuarnelAI

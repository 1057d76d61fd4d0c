#pragma once
// Brings an enemy back to life at a place: its AI components on again, the agent warped there, the body
// parts restored; protects a returning bot for 2.6 s and tags a bot's hit boxes as ally or enemy of each
// client's own team.
#include <vector>

#include "ai/Enemy_Master.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"

class PlayerNetworkInfo;

namespace QuarnelAI {

class Enemy_Health;

class Enemy_Reset : public rt::NetBehaviour {
public:
    std::vector<engine::Ref<engine::Collider>> hitBox;  // the first receives bots' hits
    engine::Ref<engine::Renderer> characterMesh;
    engine::Ref<engine::GameObject> spawnEffectGO;
    engine::Ref<engine::ParticleSystem> spawnEffectParticle;
    std::vector<engine::Ref<engine::GameObject>> characterMeshesGO;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<PlayerNetworkInfo> playerNetworkInfo;
    engine::Ref<engine::Transform> spanwPos;
    int characterMeshID = 0;
    int resetCount = 0;  // resets this client asked for

    void OnEnable() override;
    void Update() override;

    void EnemyReset(engine::Vector3 pos);
    void CallEnemyReset();
    void SetColliderTags();
    void RemoteEnemyReset(engine::Vector3 pos, const rt::NetInfo& info);
    void RemoteSetColliderTags(const rt::NetInfo& info);
    // Tags the hit boxes for the local team now ("Dost" a team-mate, "HitBox" an opponent).
    void TagHitBoxes();

    static void Describe(engine::TypeBuilder& t);

private:
    void LocalReset(engine::Vector3 pos);
    void SetHitBoxes(bool on);
    engine::Routine SpawnProtection();
    engine::Routine HitBoxesOnSoon();
    engine::Routine TagLater();
    int taggedTeam_ = -1;  // the local team the boxes were tagged for (-1: not yet)
};

ENGINE_COMPONENT_NAMED(Enemy_Reset, "QuarnelAI.Enemy_Reset")

}  // namespace QuarnelAI

#pragma once
// An enemy's attack: when to strike the hub's target, turning the body and spine to it, the shots (a ray
// per shot for bots and ray monsters, an animation event for melee and projectile enemies), the hit chance
// and the damage. Online bots resolve their shots on the master client.
//
// Sections: fields; life and frame; decisions and shots; striking moments; aiming.
#include <vector>

#include "ai/Enemy_Master.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/navigation/Navigation.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"

class PlayerNetworkInfo;
class PlayerNetwork;

namespace QuarnelAI {

class Enemy_Sounds;

// Hit chance in percent of a shot over `distance`, with the aim handicap `iq`, in either edition's table.
float HitChanceFor(float distance, int iq, bool tessik);
// A mission monster's damage or health scaled by the difficulty level (integer arithmetic).
int ScaledAttackDamage(int damage, int level);

class Enemy_Attack : public rt::NetBehaviour {
public:
    // ---- fields ----
    float attackRate = 1;
    int AttackDamage = 100;
    float attackRegularRange = 3.5f;
    bool randomRange = false;
    float minRandomRange = 3, maxRandomRange = 4;
    bool rangerClass = false;
    bool raycastAI = false;
    engine::Ref<engine::Transform> bulletEmitter;
    engine::Ref<engine::GameObject> bullet;
    engine::Ref<engine::Rigidbody> bulletRigidBody;
    float bulletForwardForce = 0;
    bool hasParticles = false;
    engine::Ref<engine::ParticleSystem> bulletParticles;
    engine::Ref<engine::Renderer> bulletMuzzle;
    int bulletClip = 30;
    bool reloaded = true;
    float nextAttack = 0;
    float waitForAttack = 1;
    std::vector<float> ghostMessage = std::vector<float>(3, 0.0f);
    float hitChance = 30;
    int randomHit = 0;
    float targetDistance = 0;
    int iqSeviye = 0;
    float KD_ratio = 0;
    bool readyToFire = false;
    float readyToFireTimer = 1;
    float openFireTime = 1.5f;
    float transformRotateSpeed = 1.5f;
    float rotateBoneSpeed = 2;
    engine::Vector3 offsetAim;
    engine::Ref<engine::Transform> chest;
    engine::Quaternion last_world_rotation, rotation;
    int zorlukLevel = 0;
    bool difficultReady = false;
    engine::Ref<engine::Transform> attackTarget;
    engine::Vector3 fireDirection_AutoFire, firePoint_AutoFire;
    engine::RaycastHit hit_AutoFire;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<Enemy_Sounds> enemySound;
    engine::Ref<PlayerNetworkInfo> _playerNetworkInfo;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::NavMeshAgent> myNavMeshAgent;
    engine::Ref<engine::Animator> myAnimator;

    // ---- life and frame ----
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Disable();
    void SetAttackTarget(engine::Transform* target) { attackTarget = target; }
    void ResumeNavMesh() {}

    // ---- decisions and shots ----
    void TryToAttack();
    void ShotRaycast();
    void ShotRaycastAI();
    void DecreaseBullet();
    float HitChanceHesapla();
    bool BalanceHitChance(int killCount, int deathCount);

    // ---- striking moments (animation events) and remote calls ----
    void OnEnemyAttack();
    void Shot();
    void RemoteAttackGraphics(const rt::NetInfo& info);
    void OnEnemyAttackRemote(int killerID, const rt::NetInfo& info);
    void AttackGraphics();

    // ---- aiming ----
    void AimToTarget();

    static void Describe(engine::TypeBuilder& t);

private:
    bool Online() const { return enemyMaster && enemyMaster->networked; }
    // An enemy of this client alone that plays on the local player's team (a ghost of the player's side).
    bool LocalTeamMate() const;
    int OwnID() const;
    int OwnTeam() const;
    int OwnWeapon() const;
    bool FromMaster(const rt::NetInfo& info) const;
    bool Fire();  // spends a round, StopMove, Attack, the graphics call
    void HitBot(engine::GameObject& other);
    void Blood(const engine::RaycastHit& hit);
    bool TargetAhead(engine::Transform* target) const;
    void TurnBody(engine::Vector3 point);
    void TurnSpine(bool toTarget);
    engine::Routine Reload();
    engine::Routine MuzzleFlash();
    engine::Routine CopyDamage();
    engine::Routine AimHold();
    engine::Routine Readiness();
    engine::Routine ProjectileLife();
};

ENGINE_COMPONENT_NAMED(Enemy_Attack, "QuarnelAI.Enemy_Attack")

}  // namespace QuarnelAI

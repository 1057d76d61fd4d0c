/*
 * Decides when an enemy or bot attacks, and carries out the shot or blow. The hub supplies the
 * target; Update tries an attack once the starting delay is over, and TryToAttack picks a ray shot
 * or only raises the attack event, leaving the blow to OnEnemyAttack or Shot. Hits draw their
 * damage from ghostMessage, which is filled shortly after enabling. Small routines run the clip,
 * the readiness and the aiming time, and LateUpdate turns body and spine towards the target.
 * Online, the master's copy deals the blows and the others show them.
 */
#include "ai/Enemy_Attack.h"

#include <algorithm>

#include "ai/Enemy_Reset.h"
#include "ai/Enemy_Sounds.h"
#include "ai/Enemy_TakeDamage.h"
#include "foundation/GameDataManager.h"
#include "match/GameSettings.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "player/HitBox.h"
#include "player/ParticleManager.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"

namespace QuarnelAI {

// Returns a percentage that falls with distance. At distance 50 with iq 10, the rows for 100 and
// 80 don't match and the one for 40 does, giving 15 - 10 = 5, or 60 - 10 = 50 with tessik set. At
// 5 or less no row matches and the answer is 100. The result can drop below zero: distance 85 with
// iq 15 gives 10 - 15 = -5, which no roll can meet.
float HitChanceFor(float d, int iq, bool tessik) {
    struct Row {
        float above;
        float standard, tessikChance;
        bool minusIq;
    };
    static const Row rows[] = {
        {100, 5, 15, false}, {80, 10, 55, true}, {40, 15, 60, true}, {35, 20, 65, true},
        {30, 25, 70, true},  {25, 30, 75, true}, {20, 35, 80, true}, {15, 40, 85, true},
        {10, 60, 90, true},  {5, 80, 95, false},
    };
    // The rows must stay sorted from far to near, since the first one exceeded is taken. The
    // comparison is strict, so exactly 40 falls to the row for 35.
    for (const Row& r : rows)
        if (d > r.above) return (tessik ? r.tessikChance : r.standard) - (r.minusIq ? static_cast<float>(iq) : 0.0f);
    return 100;
}

// Levels 0 to 9 give 100 to 190 percent, and any other level, negative ones included, gives 200.
// The division drops the fraction: 15 damage at level 3 is 15 * 130 / 100 = 19.
int ScaledAttackDamage(int damage, int level) {
    int p = (level >= 0 && level <= 9) ? 100 + 10 * level : 200;
    return damage * p / 100;
}

void Enemy_Attack::Describe(engine::TypeBuilder& t) {
    using A = Enemy_Attack;
    t.Field("attackRate", &A::attackRate);
    t.Field("AttackDamage", &A::AttackDamage);
    t.Field("attackRegularRange", &A::attackRegularRange);
    t.Field("randomRange", &A::randomRange);
    t.Field("minRandomRange", &A::minRandomRange);
    t.Field("maxRandomRange", &A::maxRandomRange);
    t.Field("rangerClass", &A::rangerClass);
    t.Field("raycastAI", &A::raycastAI);
    t.Field("bulletEmitter", &A::bulletEmitter);
    t.Field("bullet", &A::bullet);
    t.Field("bulletRigidBody", &A::bulletRigidBody);
    t.Field("bulletForwardForce", &A::bulletForwardForce);
    t.Field("hasParticles", &A::hasParticles);
    t.Field("bulletParticles", &A::bulletParticles);
    t.Field("bulletMuzzle", &A::bulletMuzzle);
    t.Field("bulletClip", &A::bulletClip);
    t.Field("waitForAttack", &A::waitForAttack);
    t.Field("offsetAim", &A::offsetAim);
    t.Method("OnEnemyAttack", &A::OnEnemyAttack);
    t.Method("Shot", &A::Shot);
    // The names must match the strings passed to RPC in Fire and OnEnemyAttack.
    rt::Remote(t, "RemoteAttackGraphics", &A::RemoteAttackGraphics);
    rt::Remote(t, "OnEnemyAttackRemote", &A::OnEnemyAttackRemote);
}

// ---- life and frame ----

void Enemy_Attack::OnEnable() {
    enemyMaster = GetComponent<Enemy_Master>();
    // difficultReady lets the scaling happen once, because the result is written back to
    // AttackDamage. Without it, 100 damage at level 5 would be 150 after the first enabling and
    // 225 after the second.
    if (enemyMaster && !enemyMaster->networked && !difficultReady) {
        zorlukLevel = engine::PlayerPrefs::GetInt("zorlukLevel", 0);
        AttackDamage = ScaledAttackDamage(AttackDamage, zorlukLevel);
        difficultReady = true;
    }
    _playerNetworkInfo = GetComponent<PlayerNetworkInfo>();
    enemySound = GetComponent<Enemy_Sounds>();
    myTransform = GetTransform();
    myNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    if ((myAnimator = GetComponent<engine::Animator>()))
        if (engine::Transform* spine = myAnimator->GetBoneTransform(engine::HumanBodyBones::Spine)) {
            chest = spine;
            // Gives TurnSpine a starting pose, so the first turn begins at the spine's real
            // rotation.
            last_world_rotation = spine->Rotation();
        }
    if (enemyMaster) {
        enemyMaster->EventEnemyDie.Add(this, "Disable", [this] { Disable(); });
        enemyMaster->EventEnemySetNavTarget.Add(this, "SetAttackTarget",
                                                [this](engine::Transform* t) { SetAttackTarget(t); });
        enemyMaster->EventEnemyLostTarget.Add(this, "ResumeNavMesh", [this] { ResumeNavMesh(); });
    }
    if (GetGameObject()->ActiveInHierarchy()) {
        StartCoroutine(CopyDamage());
        StartCoroutine(AimHold());
        StartCoroutine(Readiness());
    }
    rotateBoneSpeed = engine::Random::Range(4.0f, 5.0f);
    transformRotateSpeed = engine::Random::Range(1.5f, 2.0f);
    if (Online()) ghostMessage[1] = static_cast<float>(OwnID());
    // The range has to be rolled before the stopping distance is derived from it. With a range of
    // 10 the agent stops at 9, so it comes to rest inside the distance that TryToAttack accepts.
    if (randomRange) attackRegularRange = engine::Random::Range(minRandomRange, maxRandomRange);
    if (myNavMeshAgent) myNavMeshAgent->SetStoppingDistance(attackRegularRange - 1);
}

void Enemy_Attack::OnDisable() {
    if (!enemyMaster) return;
    enemyMaster->EventEnemyDie.Remove(this, "Disable");
    enemyMaster->EventEnemySetNavTarget.Remove(this, "SetAttackTarget");
    enemyMaster->EventEnemyLostTarget.Remove(this, "ResumeNavMesh");
}

void Enemy_Attack::Start() {
    // Unparented, so the projectile in flight doesn't follow the enemy's own movement.
    if (rangerClass && bullet) bullet->GetTransform()->SetParent(nullptr);
    static const int iqs[] = {0, 10, 15};
    iqSeviye = iqs[engine::Random::Range(0, 3)];
}

void Enemy_Attack::Update() {
    // Only a delay before the first attempt. Once it is below zero TryToAttack runs every frame,
    // and nextAttack spaces the attacks.
    waitForAttack -= engine::Time::Delta();
    if (waitForAttack < 0 && enemyMaster && !enemyMaster->stopAI) TryToAttack();
}

void Enemy_Attack::Disable() {
    bulletClip = 30;
    SetEnabled(false);
}

engine::Routine Enemy_Attack::CopyDamage() {
    co_await engine::WaitForSeconds(0.5f);
    // The wait means that a change to AttackDamage in the first half second after enabling still
    // reaches the hits, while a later one doesn't.
    ghostMessage[0] = static_cast<float>(AttackDamage);
}

// Counts down the 1.5 s that ShotRaycast grants at each sighting. LateUpdate aims the spine at the
// target while the value is above zero, so a bot keeps its aim briefly after losing sight.
engine::Routine Enemy_Attack::AimHold() {
    for (;;) {
        co_await engine::WaitForSeconds(0.1f);
        openFireTime -= 0.1f;
    }
}

engine::Routine Enemy_Attack::Readiness() {
    for (;;) {
        co_await engine::WaitForSeconds(0.1f);
        // Climbs while the target is in view and drains at the same pace otherwise, so a short
        // loss of sight costs only part of the build-up. ShotRaycast needs more than 1, about a
        // second of sight, and the cap must therefore stay above 1.
        readyToFireTimer = readyToFire ? std::min(1.1f, readyToFireTimer + 0.1f)
                                       : std::max(0.0f, readyToFireTimer - 0.1f);
    }
}

bool Enemy_Attack::LocalTeamMate() const {
    // Team 0 counts as no team, and online play never takes this path. In "FFA" the same team
    // number doesn't make a friend.
    if (Online() || !_playerNetworkInfo || _playerNetworkInfo->teamID == 0) return false;
    return _playerNetworkInfo->teamID == GameSettings::ourTeam && GameSettings::currentGameMode.value_or("") != "FFA";
}

int Enemy_Attack::OwnID() const { return _playerNetworkInfo ? _playerNetworkInfo->playerID : 0; }
int Enemy_Attack::OwnTeam() const { return _playerNetworkInfo ? _playerNetworkInfo->teamID : 0; }
int Enemy_Attack::OwnWeapon() const { return _playerNetworkInfo ? _playerNetworkInfo->weaponIndex : 0; }

bool Enemy_Attack::FromMaster(const rt::NetInfo& info) const {
    rt::Client* c = rt::NetObjects::CurrentClient();
    // Accepts a call when no client is running, when the sender is the master, or when this client
    // sent it and is itself the master. Calls from other clients are ignored by both remote
    // methods.
    return !c || info.sender == c->MasterClientActor() || info.sender == c->LocalActorNumber() && c->IsMasterClient();
}

// ---- decisions and shots ----

void Enemy_Attack::TryToAttack() {
    // Clearing readyToFire while reloading or without a target makes the readiness drain, so the
    // bot has to build it up again.
    if (!enemyMaster->myTarget || !reloaded) {
        readyToFire = false;
        return;
    }
    if (engine::Time::Elapsed() <= nextAttack) return;
    // The interval is spent before the range is checked. With an attackRate of 2, an attempt at
    // time 10 that finds the target too far still puts the next one off until after 12.
    nextAttack = engine::Time::Elapsed() + attackRate;
    if (!attackTarget) return;
    // Kept in a field because HitChanceHesapla reads it later, when the shot is judged.
    targetDistance = engine::Vector3::Distance(myTransform->Position(), attackTarget->Position());
    if (targetDistance > attackRegularRange || !enemyMaster->myTarget) return;
    if (LocalTeamMate()) return;  // a ghost on the player's own side keeps with the player, holding its fire
    if (rangerClass && Online())
        ShotRaycast();
    else if (rangerClass && raycastAI)
        ShotRaycastAI();
    else
        enemyMaster->CallEventEnemyAttack();
}

void Enemy_Attack::AimToTarget() {
    if (!bulletEmitter || !attackTarget) return;
    // Aims above the target's origin, by 1 unit online and 0.5 offline.
    float raise = Online() ? 1.0f : 0.5f;
    bulletEmitter->LookAt(attackTarget->Position() + engine::Vector3(0, raise, 0));
}

bool Enemy_Attack::Fire() {
    // The round is counted first, so the shot that empties the clip raises the reload event before
    // the stop and attack events.
    DecreaseBullet();
    enemyMaster->CallEventEnemyStopMove();
    enemyMaster->CallEventEnemyAttack();
    // The call goes to All, which includes this client, so the graphics aren't also started here;
    // they would play twice.
    if (rt::NetworkView* v = enemyMaster->View())
        v->RPC("RemoteAttackGraphics", rt::RpcTarget::All);
    else
        AttackGraphics();
    return true;
}

void Enemy_Attack::Blood(const engine::RaycastHit& hit) {
    if (ParticleManager* pm = ParticleManager::Static.get()) pm->BloodParticle(hit.point, hit.normal);
}

void Enemy_Attack::HitBot(engine::GameObject& other) {
    auto* reset = other.GetComponentInParent<Enemy_Reset>();
    // Damage to a bot enters through the first entry of its hitBox list, wherever the ray struck.
    // A bot whose list is empty takes none.
    if (!reset || reset->hitBox.empty() || !reset->hitBox.front()) return;
    auto* box = reset->hitBox.front()->GetGameObject()->GetComponent<Enemy_TakeDamage>();
    if (box) box->ProcessDamageAI(ghostMessage[0], OwnID(), OwnTeam(), OwnWeapon());
}

// The online shot. Whatever is struck first along the aim decides: a player or a bot renews the
// aiming time and the readiness, and a round is fired only if readiness had already built up.
// Anything else in the way clears the readiness and reports the target as lost.
void Enemy_Attack::ShotRaycast() {
    if (!bulletEmitter) return;
    AimToTarget();
    fireDirection_AutoFire = bulletEmitter->Forward() * 100.0f;
    firePoint_AutoFire = bulletEmitter->Position();
    if (!engine::Physics::Raycast(firePoint_AutoFire, fireDirection_AutoFire, &hit_AutoFire, 120)) return;
    engine::GameObject* go = hit_AutoFire.GetGameObject();
    if (!go) return;
    const std::string& tag = hit_AutoFire.Tag();
    const bool wasReady = readyToFireTimer > 1;
    if (tag == "Body" || tag == "BodyAI") {
        openFireTime = 1.5f;
        readyToFire = true;
        if (!wasReady) return;
        Fire();
        auto* victim = go->GetComponentInParent<PlayerNetwork>();
        // Tested after Fire, so a shot that meets a team mate is seen and heard and uses a round,
        // but does no damage.
        if (!victim || victim->playerTeam == OwnTeam()) return;
        auto* info = victim->GetComponent<PlayerNetworkInfo>();
        if (!BalanceHitChance(info ? info->killCount : 0, info ? info->deathCount : 0)) return;
        victim->DamageAI(ghostMessage, OwnID(), myTransform->Position());
        Blood(hit_AutoFire);
    } else if (auto* other = go->GetComponentInParent<Enemy_Reset>()) {
        openFireTime = 1.5f;
        readyToFire = true;
        if (!wasReady) return;
        Fire();
        randomHit = engine::Random::Range(0, 100);
        if (!(hitChance > static_cast<float>(randomHit))) return;
        auto* otherInfo = other->GetComponent<PlayerNetworkInfo>();
        if (otherInfo && otherInfo->teamID == OwnTeam()) return;
        HitBot(*other->GetGameObject());
        Blood(hit_AutoFire);
    } else if (tag == "Dost") {
        openFireTime = 1.5f;
        readyToFire = true;
        if (!wasReady) return;
        Fire();
        randomHit = engine::Random::Range(0, 100);
        auto* victim = go->GetComponentInParent<PlayerNetwork>();
        if (hitChance > static_cast<float>(randomHit) && victim && victim->playerTeam != OwnTeam()) {
            victim->DamageAI(ghostMessage, OwnID(), myTransform->Position());
            Blood(hit_AutoFire);
        }
    } else {
        readyToFire = false;
        enemyMaster->CallEventEnemyLostTarget();
    }
}

// The offline shot for enemies with raycastAI. There is no readiness to build up: each attempt
// whose ray meets the player fires, and one that meets something else reports the target as lost.
void Enemy_Attack::ShotRaycastAI() {
    if (!bulletEmitter) return;
    AimToTarget();
    fireDirection_AutoFire = bulletEmitter->Forward() * 100.0f;
    firePoint_AutoFire = bulletEmitter->Position();
    if (!engine::Physics::Raycast(firePoint_AutoFire, fireDirection_AutoFire, &hit_AutoFire, 120)) return;
    // The avatar meets the ray with its hit box for enemies, a child of its root tagged "Player".
    auto* struck = hit_AutoFire.GetGameObject() ? hit_AutoFire.GetGameObject()->GetComponentInParent<PlayerNetwork>()
                                                : nullptr;
    if (hit_AutoFire.Tag() != "Player" && !(struck && struck->GetGameObject()->CompareTag("Player"))) {
        enemyMaster->CallEventEnemyLostTarget();
        return;
    }
    DecreaseBullet();
    enemyMaster->CallEventEnemyStopMove();
    enemyMaster->CallEventEnemyAttack();
    AttackGraphics();
    hitChance = HitChanceHesapla();
    randomHit = engine::Random::Range(0, 100);
    // The roll runs from 0 to 99 and must be below the chance: a chance of 5 hits on 0 to 4, and
    // 100 hits on every roll. A miss still uses the round and shows the shot.
    if (!(hitChance > static_cast<float>(randomHit))) return;
    if (auto* player = hit_AutoFire.GetGameObject()->GetComponentInParent<PlayerNetwork>()) {
        player->DamageGhost(ghostMessage, myTransform->Position());
        Blood(hit_AutoFire);
    }
}

float Enemy_Attack::HitChanceHesapla() {
    hitChance = HitChanceFor(targetDistance, iqSeviye,
                             GameDataManager::CurrentProject() == GameDataBuild::Project::Tessik);
    return hitChance;
}

bool Enemy_Attack::BalanceHitChance(int k, int d) {
    HitChanceHesapla();
    randomHit = engine::Random::Range(0, 100);
    // Whole-number division, with 1 added to both sides so that no deaths can't divide by zero. 5
    // kills and 1 death give 6 / 2 = 3 and add 30 to the chance. 2 kills and 1 death give 3 / 2 =
    // 1 and take 30 off. With more deaths than kills the ratio is 0 and the chance stays as it
    // was.
    int ratio = (k + 1) / (d + 1);
    KD_ratio = static_cast<float>(ratio);
    hitChance += static_cast<float>((ratio < 2 ? -30 : 10) * ratio);
    return hitChance > static_cast<float>(randomHit);
}

void Enemy_Attack::DecreaseBullet() {
    bulletClip -= 1;
    if (bulletClip > 0) return;
    // While this is false TryToAttack returns early, so no further shot can start a second reload
    // during the 2.5 s.
    reloaded = false;
    enemyMaster->CallEventEnemyReload();
    StartCoroutine(Reload());
}

engine::Routine Enemy_Attack::Reload() {
    co_await engine::WaitForSeconds(2.5f);
    bulletClip = 30;
    reloaded = true;
}

// ---- striking moments ----

bool Enemy_Attack::TargetAhead(engine::Transform* target) const {
    // The offset isn't normalized, so this measures how far ahead the target lies, not an angle. A
    // target 2 units ahead and 5 to the side passes, while one 0.3 ahead or behind the enemy
    // doesn't.
    engine::Vector3 offset = target->Position() - myTransform->Position();
    return engine::Vector3::Dot(offset, myTransform->Forward()) > 0.5f;
}

void Enemy_Attack::OnEnemyAttack() {
    if (!enemyMaster) return;
    if (Online()) {
        // Only the master's copy strikes: every client plays the animation, one hit counts.
        if (!Enemy_Master::IsMasterClient()) return;
        if (rt::NetworkView* v = enemyMaster->View()) v->RPC("OnEnemyAttackRemote", rt::RpcTarget::All, OwnID());
        return;
    }
    if (rangerClass || !attackTarget || LocalTeamMate()) return;
    // Measured again at the moment of the blow, because the target may have moved away since the
    // attack began.
    if (engine::Vector3::Distance(myTransform->Position(), attackTarget->Position()) > attackRegularRange) return;
    auto* player = attackTarget->GetGameObject()->GetComponent<PlayerNetwork>();
    if (!player) return;
    // The sound comes before the test for what lies ahead, so a blow that misses is heard too.
    if (enemySound) enemySound->PlayAttack();
    if (TargetAhead(attackTarget.get())) player->DamageGhost(ghostMessage, myTransform->Position());
}

void Enemy_Attack::OnEnemyAttackRemote(int killerID, const rt::NetInfo& info) {
    // The message reaches every client, but damage is dealt only where IsMasterClient holds. A
    // ranger's sound plays on each of them, while a close blow returns on the others before its
    // sound.
    if (!FromMaster(info) || !enemyMaster) return;
    const bool master = Enemy_Master::IsMasterClient();
    if (rangerClass) {
        if (enemySound) enemySound->PlayAttack();
        if (!master || !bulletEmitter) return;
        engine::Vector3 direction = bulletEmitter->Forward();
        // Starts the ray slightly in front of the emitter.
        engine::Vector3 start = bulletEmitter->Position() + direction * 0.001f;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(start, direction, &hit, 120)) return;
        engine::GameObject* go = hit.GetGameObject();
        if (!go) return;
        if (hit.Tag() == "Body") {
            if (auto* box = go->GetComponent<HitBox>()) {
                // Team mates are left out before any damage is sent, for players here and for bots
                // below.
                if (box->playerNetwork && box->playerNetwork->playerTeam == OwnTeam()) return;
                box->DamageFromAI(ghostMessage, hit.point, killerID, OwnWeapon());
            }
        } else if (auto* other = go->GetComponentInParent<Enemy_Reset>()) {
            auto* otherInfo = other->GetComponent<PlayerNetworkInfo>();
            if (otherInfo && otherInfo->teamID == OwnTeam()) return;
            HitBot(*other->GetGameObject());
        }
        return;
    }
    if (!master) return;
    if (!attackTarget) {
        if (enemySound) enemySound->PlayAttack();
        return;
    }
    if (engine::Vector3::Distance(myTransform->Position(), attackTarget->Position()) > attackRegularRange) return;
    if (enemySound) enemySound->PlayAttack();
    if (!TargetAhead(attackTarget.get())) return;
    engine::GameObject* target = attackTarget->GetGameObject();
    // The target may be a player or another bot. A player takes the hit directly, while a bot
    // takes it through HitBot.
    if (auto* player = target->GetComponent<PlayerNetwork>()) {
        if (player->playerTeam == OwnTeam()) return;
        player->DamageAI(ghostMessage, OwnID(), myTransform->Position());
    } else if (auto* other = target->GetComponent<Enemy_Reset>()) {
        auto* otherInfo = other->GetComponent<PlayerNetworkInfo>();
        if (otherInfo && otherInfo->teamID == OwnTeam()) return;
        HitBot(*target);
    }
}

void Enemy_Attack::Shot() {
    AimToTarget();
    if (enemySound) enemySound->PlayAttack();
    if (hasParticles && bulletParticles) {
        bulletParticles->Stop(true, true);
        bulletParticles->Play();
    }
    if (!bullet || !bulletEmitter) return;
    if (bulletRigidBody) bulletRigidBody->WakeUp();
    // The same bullet object serves every shot, so it is placed at the emitter before it is shown,
    // and pushed last, along its new forward direction.
    bullet->GetTransform()->SetPositionAndRotation(bulletEmitter->Position(), bulletEmitter->Rotation());
    bullet->SetActive(true);
    if (bulletRigidBody) bulletRigidBody->AddForce(bullet->GetTransform()->Forward() * bulletForwardForce);
    StartCoroutine(ProjectileLife());
}

engine::Routine Enemy_Attack::ProjectileLife() {
    co_await engine::WaitForSeconds(1.5f);
    // The body is put to sleep before the object is hidden; the next Shot wakes it.
    if (bulletRigidBody) bulletRigidBody->Sleep();
    if (bullet) bullet->SetActive(false);
}

void Enemy_Attack::RemoteAttackGraphics(const rt::NetInfo& info) {
    if (FromMaster(info)) AttackGraphics();
}

void Enemy_Attack::AttackGraphics() {
    if (enemySound) enemySound->PlayAttack();
    if (bulletMuzzle && GetGameObject()->ActiveInHierarchy()) StartCoroutine(MuzzleFlash());
}

engine::Routine Enemy_Attack::MuzzleFlash() {
    bulletMuzzle->SetEnabled(true);
    co_await engine::WaitForSeconds(0.05f);
    // Tested again because the muzzle may have gone during the wait.
    if (bulletMuzzle) bulletMuzzle->SetEnabled(false);
}

// ---- aiming ----

void Enemy_Attack::TurnBody(engine::Vector3 point) {
    // Takes the enemy's own height, so the body turns only about the vertical and doesn't tilt
    // towards a target above or below.
    engine::Vector3 at(point.x, myTransform->Position().y, point.z);
    engine::Vector3 dir = at - myTransform->Position();
    // Standing on the target's spot leaves no direction to look in, so the present rotation is
    // kept.
    if (dir.Magnitude() < 1e-4f) return;
    engine::Quaternion look = engine::Quaternion::LookRotation(dir);
    // Covers a share of the remaining turn each frame: 0.02 s at speed 2 covers 4 percent, so the
    // turn slows as it closes in.
    myTransform->SetRotation(engine::Quaternion::Slerp(myTransform->Rotation(), look,
                                                       engine::Time::Delta() * transformRotateSpeed));
}

void Enemy_Attack::TurnSpine(bool toTarget) {
    if (!chest) return;
    engine::Quaternion aimed;
    engine::Quaternion offset = engine::Quaternion::Euler(offsetAim);
    engine::Vector3 dir = toTarget && attackTarget ? attackTarget->Position() - chest->Position() : engine::Vector3();
    // Without a target, or with one right at the chest, the spine eases back to the body's facing
    // plus the offset.
    if (toTarget && dir.Magnitude() > 1e-4f)
        aimed = engine::Quaternion::LookRotation(dir) * offset;
    else
        aimed = myTransform->Rotation() * offset;
    rotation = aimed;
    // Turns from the rotation kept from the last frame, not from the bone's current one, so the
    // turn builds up even though the animator poses the bone anew.
    chest->SetRotation(engine::Quaternion::Slerp(last_world_rotation, aimed, engine::Time::Delta() * rotateBoneSpeed));
    last_world_rotation = chest->Rotation();
}

void Enemy_Attack::LateUpdate() {
    if (!enemyMaster) return;
    if (Online()) {
        // Other clients show the master's aim through the chest stream.
        if (!Enemy_Master::IsMasterClient()) return;
        if (!attackTarget) {
            TurnSpine(false);
            return;
        }
        // The body follows the target all the time, but the spine aims at it only while the aiming
        // time lasts; otherwise it returns to the body's facing.
        TurnSpine(openFireTime > 0);
        TurnBody(attackTarget->Position());
    } else if (attackTarget) {
        TurnBody(attackTarget->Position());
        TurnSpine(true);
    }
}

}  // namespace QuarnelAI

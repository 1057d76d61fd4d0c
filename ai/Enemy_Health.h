#pragma once
// An enemy's health: hears the hub's DeductHealth, keeps the health and carries out the death. A mission
// monster dies on the spot (prize, drop, dismemberment, experience, off after 5 s); an online bot's damage
// goes to every client and the master alone decides the one death ("Kill_RPC"), credits the killer and
// brings the bot back 5 s later.
#include <string>

#include "ai/Enemy_Master.h"

class PlayerNetworkInfo;

namespace QuarnelAI {

class Enemy_Reset;

// One health deduction as a hit box raises it.
struct HealthDeduction {
    int damage = 0;
    int killerID = 0;
    int killerTeam = 0;
    int killerWeapon = 0;
    int bodyPart = 1;  // the hit box's damage multiplier: 1 a body hit, 2 a head hit
};

// What a mission monster's death asks of the pick-up pools (the message "DropItem" to ProbsPoolManager).
struct DropRequest {
    int roll = 0;           // the life's drop roll
    bool random = false;    // false: always a money box
    engine::Vector3 position;
};

// A monster's health scaled by the difficulty level (integer arithmetic).
int ScaledMaxHealth(int maxHealth, int level);

class Enemy_Health : public rt::NetBehaviour {
public:
    int enemyHealth = 1000;
    int maxHealth = 1000;
    bool isLive = true;
    int prize = 0;
    int unitXp = 0;
    bool dropRandom = false;
    int dropChance = 16;
    int chanceInt = 0;
    int toplananXP = 0;
    std::string killerName;
    int killerStrike = 0;
    int zorlukLevel = 0;
    bool difficultReady = false;
    engine::Ref<Enemy_Master> enemyMaster;
    engine::Ref<Enemy_Reset> enemyReset;
    engine::Ref<PlayerNetworkInfo> _playerNetworkInfo;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void DeductHealth(int healthChange, int killerID, int killerTeamID, int killerWeaponID, int bodyPart);
    void DeductHealth(const HealthDeduction& d) {
        DeductHealth(d.damage, d.killerID, d.killerTeam, d.killerWeapon, d.bodyPart);
    }
    void ApplyDamageRemote(int damage, int killerID, int killerTeamID, int killerWeaponID, int bodyPart,
                           const rt::NetInfo& info);
    void Kill_RPC(int killerID, int killerTeamID, int killerWeaponID, int bodyPart, const rt::NetInfo& info);
    std::string FindKiller(int killerID, int killerTeamID, int bodyPart);
    void AddXp();

    static void Describe(engine::TypeBuilder& t);

private:
    void Subscribe();
    void Die();
    engine::Routine RemoveAfterDeath();
    engine::Routine ReturnAfterDeath();
    bool subscribed_ = false;
};

ENGINE_COMPONENT_NAMED(Enemy_Health, "QuarnelAI.Enemy_Health")

}  // namespace QuarnelAI

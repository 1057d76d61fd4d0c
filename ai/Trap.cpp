/*
 * Turns a trigger contact with the local avatar into a DamageGhost call on its PlayerNetwork,
 * passing the damage message and the hazard's position, and ignores contact with anything else.
 */
#include "ai/Trap.h"

#include "ai/LocalAvatar.h"
#include "player/PlayerNetwork.h"

namespace {
// The local avatar's player component, when `other` is the local avatar.
PlayerNetwork* LocalPlayerHit(engine::Collider& other) {
    if (!mission::IsLocalAvatar(other.GetGameObject())) return nullptr;
    // The component is sought from the collider upwards first, and only then among the avatar's
    // children.
    if (auto* p = other.GetGameObject()->GetComponentInParent<PlayerNetwork>()) return p;
    engine::GameObject* me = mission::LocalAvatar();
    return me ? me->GetComponentInChildren<PlayerNetwork>(true) : nullptr;
}
}  // namespace

// Slot 0 carries the damage and slot 1 stays 0, so the default gives {50, 0}.
void Trap::Start() { trapMessage[0] = static_cast<float>(trapDamage); }

void Trap::OnTriggerEnter(engine::Collider& other) {
    if (PlayerNetwork* p = LocalPlayerHit(other)) p->DamageGhost(trapMessage, GetTransform()->Position());
}

void BulletScript::Start() { ghostMessage[0] = static_cast<float>(bulletDamage); }

void BulletScript::OnTriggerEnter(engine::Collider& other) {
    PlayerNetwork* p = LocalPlayerHit(other);
    if (!p) return;
    p->DamageGhost(ghostMessage, GetTransform()->Position());
    GetGameObject()->SetActive(false);
}

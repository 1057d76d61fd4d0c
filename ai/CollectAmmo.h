#pragma once
// A mission map's pick-up trigger: ammunition refills the weapons in the rack, health, armour and money pick-ups
// go to the match interface. The pick-up hides itself when taken.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"

class CollectAmmo : public engine::Behaviour {
public:
    enum class Kind { Ammo = 0, Health = 1, Armor = 2, Money = 3 };
    Kind kind = Kind::Ammo;
    int amount = 0;  // health or armour points, or coins

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("kind", &CollectAmmo::kind);
        t.Field("amount", &CollectAmmo::amount);
    }
};
ENGINE_COMPONENT(CollectAmmo)

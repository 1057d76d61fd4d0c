#pragma once
// A mission pickup: health, armour, ammunition or coins for the local player, or a rewarded-video offer shown
// while the player stands on it. `parent` is what goes off when it is taken.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"

class CollectAmmo : public engine::Behaviour {
public:
    bool health = false, armor = false, ammo = false, money = false, healthKitVideo = false,
         moneyBagVideo = false;
    int count = 0;  // health or armour points, or coins
    engine::Ref<engine::GameObject> parent;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("health", &CollectAmmo::health);
        t.Field("armor", &CollectAmmo::armor);
        t.Field("ammo", &CollectAmmo::ammo);
        t.Field("money", &CollectAmmo::money);
        t.Field("healthKitVideo", &CollectAmmo::healthKitVideo);
        t.Field("moneyBagVideo", &CollectAmmo::moneyBagVideo);
        t.Field("count", &CollectAmmo::count);
        t.Field("parent", &CollectAmmo::parent);
    }

private:
    void TakenOff();
};
ENGINE_COMPONENT(CollectAmmo)

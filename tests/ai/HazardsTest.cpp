// Traps and enemy projectiles against the shipped avatar in offline mode: damage from nobody, through real
// trigger contacts.
#include <gtest/gtest.h>

#include "ai/Trap.h"
#include "tests/player/AvatarFixture.h"

namespace {

class Hazards : public avatartest::Avatar {
protected:
    // The match object is switched off before the controller is added, so RoomController serves
    // here only as the holder of playerObject and never sits on an active object.
    Hazards() {
        auto* rcGo = engine::GameObject::Create("match");
        rcGo->SetActive(false);
        RoomController::Static = rcGo->AddComponent<RoomController>();
        RoomController::Static->playerObject = pn->GetGameObject();
        Run(2.6f);  // past the spawn shield
        // With no armour left, the tests can read what a hazard does from PlayerHP alone.
        client.SetLocalPlayerProperties({{"PlayerArmor", 0}});
        Run(0.1f);
    }
    // This body runs before the base fixture is torn down, so the static pointer is cleared while
    // the base still stands.
    ~Hazards() override { RoomController::Static = nullptr; }
    template <class T>
    T* Hazard(const char* name, engine::Vector3 at) {
        // The trigger is finished before T is added. It reaches 0.75 to each side and from 0 to 2
        // above the object, so a hazard at x = 6 covers 5.25 to 6.75 and leaves the origin free.
        auto* go = engine::GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({1.5f, 2, 1.5f});
        box->SetCenter({0, 1, 0});
        return go->AddComponent<T>();
    }
    // The avatar is placed there at once, with no path walked between. The steps of Run then bring
    // about the trigger contact.
    void Walk(engine::Vector3 to) {
        pn->GetTransform()->SetPosition(to);
        Run(0.3f);
    }
};

TEST_F(Hazards, TrapHurtsOnEveryEntry) {
    auto* trap = Hazard<Trap>("Trap", {6, 0, 0});
    trap->trapDamage = 70;
    Run(0.1f);
    const int start = Prop("PlayerHP");
    Walk({6, 0.05f, 0});
    const int first = start - Prop("PlayerHP");
    EXPECT_GT(first, 0);
    Run(1);
    EXPECT_EQ(Prop("PlayerHP"), start - first) << "standing in it hurts no more";
    // The origin lies outside the box, so the next Walk is a new entry.
    Walk({0, 0.05f, 0});
    Walk({6, 0.05f, 0});
    EXPECT_EQ(Prop("PlayerHP"), start - 2 * first) << "each entry hurts alike";
    EXPECT_TRUE(trap->GetGameObject()->ActiveSelf());
}

TEST_F(Hazards, ProjectileDealsItsDamageOnceThenGoesOff) {
    int losses[2] = {};
    for (int damage : {0, 80}) {  // 0: the default, 50
        SCOPED_TRACE(damage);
        auto* bullet = Hazard<BulletScript>("Bullet", {-6, 0, 0});
        // For 0 the field is left alone and keeps its default.
        if (damage) bullet->bulletDamage = damage;
        Run(0.1f);
        const int start = Prop("PlayerHP");
        Walk({-6, 0.05f, 0});
        losses[damage ? 1 : 0] = start - Prop("PlayerHP");
        EXPECT_FALSE(bullet->GetGameObject()->ActiveSelf());
        // Leaves the spot before the next bullet is made there, so that one too is met by entering
        // it.
        Walk({0, 0.05f, 0});
    }
    EXPECT_GT(losses[0], 0);
    // Only the order is compared, since the health lost need not equal the damage set.
    EXPECT_GT(losses[1], losses[0]);
    // The same damage sent directly from nobody hurts exactly as the projectile did.
    const int start = Prop("PlayerHP");
    pn->DamageGhost({50, 0}, {-6, 0, 0});
    Run(0.1f);
    EXPECT_EQ(start - Prop("PlayerHP"), losses[0]);
}

}  // namespace

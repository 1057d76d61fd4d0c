/*
 * Declares behaviours configured through their registered fields. The gauge follows a weapon's
 * record, the two removal components schedule the destruction of their own object when they start,
 * and the spinner and mover act every frame. SelfDestroy and BulletAutoDestroy differ only in
 * field name and default delay.
 */
#pragma once
// Small components of weapon models, effect templates and map scenes: the magazine gauge, timed
// removal, a spinner and a mover.
#include "platform/engine/Engine.h"

class FPSWeapon;

// Grows as the clip of its weapon empties.
class WampirMagazine : public engine::Behaviour {
public:
    engine::Ref<FPSWeapon> fpsWeapon;
    // Divisor of the gauge, replaced about two seconds after the start by the clip of the player's
    // weapon in hand.
    float firstClipSize = 1;
    float testY = 0;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine ReadClipSize();
};
ENGINE_COMPONENT(WampirMagazine)

class SelfDestroy : public engine::Behaviour {
public:
    float m_time = 1;
    // The delay is read once here, so later changes to m_time have no effect.
    void Start() override { engine::Destroy(GetGameObject(), m_time); }
    static void Describe(engine::TypeBuilder& t) { t.Field("m_time", &SelfDestroy::m_time); }
};
ENGINE_COMPONENT(SelfDestroy)

class BulletAutoDestroy : public engine::Behaviour {
public:
    float timeOut = 5;
    void Start() override { engine::Destroy(GetGameObject(), timeOut); }
    static void Describe(engine::TypeBuilder& t) { t.Field("timeOut", &BulletAutoDestroy::timeOut); }
};
ENGINE_COMPONENT(BulletAutoDestroy)

class Rotate : public engine::Behaviour {
public:
    engine::Vector3 axis;
    // Multiplies axis per second, so the length of axis also sets the speed.
    float rate = 0;
    void Update() override;
    static void Describe(engine::TypeBuilder& t) {
        t.Field("axis", &Rotate::axis);
        t.Field("rate", &Rotate::rate);
    }
};
ENGINE_COMPONENT(Rotate)

class Move : public engine::Behaviour {
public:
    float speed = 5;
    void Update() override;
    static void Describe(engine::TypeBuilder& t) { t.Field("speed", &Move::speed); }
};
ENGINE_COMPONENT(Move)

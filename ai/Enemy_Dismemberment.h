/*
 * Keeps the parts as parallel lists filled from the described fields, plus the start poses that
 * Start records; the two public methods each launch a delayed routine.
 */
#pragma once
// An enemy's detachable body parts: thrown loose at its death, put back in their start pose when it returns.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace QuarnelAI {

class Enemy_Dismemberment : public engine::Behaviour {
public:
    // While false, Start records nothing and both public methods return without starting a
    // routine.
    bool dismembermentActive = false;
    // One entry per part in each list.
    std::vector<engine::Ref<engine::GameObject>> objectToDismember;
    std::vector<engine::Ref<engine::Transform>> parentTransform;
    std::vector<engine::Ref<engine::Collider>> collider;
    std::vector<engine::Ref<engine::Rigidbody>> _rigidbody;
    // Sized to the part list in Start; an empty part leaves a default entry that Restore never
    // reaches.
    std::vector<engine::Vector3> originPosition;
    std::vector<engine::Quaternion> originRotation;
    float randomUp = 0;

    void DismemberObject();
    void MemberObject();

    void Start() override;
    static void Describe(engine::TypeBuilder& t) {
        t.Field("dismembermentActive", &Enemy_Dismemberment::dismembermentActive);
        t.Field("objectToDismember", &Enemy_Dismemberment::objectToDismember);
        t.Field("parentTransform", &Enemy_Dismemberment::parentTransform);
        t.Field("collider", &Enemy_Dismemberment::collider);
        t.Field("_rigidbody", &Enemy_Dismemberment::_rigidbody);
        // The name must match the string Enemy_Health sends on death; that message requires no
        // receiver, so a mismatch would pass silently.
        t.Method("DismemberObject", &Enemy_Dismemberment::DismemberObject);
        t.Method("MemberObject", &Enemy_Dismemberment::MemberObject);
    }

private:
    engine::Routine Throw();
    engine::Routine Restore();
};

ENGINE_COMPONENT_NAMED(Enemy_Dismemberment, "QuarnelAI.Enemy_Dismemberment")

}  // namespace QuarnelAI

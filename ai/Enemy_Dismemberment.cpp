/*
 * Throws an enemy's parts loose and later puts them back. Start saves each part's local pose,
 * Throw frees the parts as physics bodies, and Restore undoes that with the saved poses. The lists
 * run in parallel by index, with objectToDismember setting the length.
 */
#include "ai/Enemy_Dismemberment.h"

namespace QuarnelAI {

namespace {
// Lets the companion lists be shorter than the part list or hold empty entries: both read as null.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}
}  // namespace

void Enemy_Dismemberment::Start() {
    if (!dismembermentActive) return;
    originPosition.assign(objectToDismember.size(), {});
    originRotation.assign(objectToDismember.size(), {});
    for (std::size_t i = 0; i < objectToDismember.size(); ++i)
        if (auto* part = objectToDismember[i].get()) {
            originPosition[i] = part->GetTransform()->LocalPosition();
            originRotation[i] = part->GetTransform()->LocalRotation();
        }
}

void Enemy_Dismemberment::DismemberObject() {
    if (dismembermentActive) StartCoroutine(Throw());
}

void Enemy_Dismemberment::MemberObject() {
    if (dismembermentActive) StartCoroutine(Restore());
}

engine::Routine Enemy_Dismemberment::Throw() {
    randomUp = static_cast<float>(engine::Random::Range(1000, 1500));
    co_await engine::WaitForSeconds(0.15f);
    const engine::Vector3 up = GetTransform()->Up();
    for (std::size_t i = 0; i < objectToDismember.size(); ++i) {
        if (auto* c = At(collider, i)) c->SetEnabled(true);
        auto* body = At(_rigidbody, i);
        if (body) {
            body->SetUseGravity(true);
            // Must come before AddForce, since a kinematic body ignores forces.
            body->SetIsKinematic(false);
        }
        if (auto* part = objectToDismember[i].get()) part->GetTransform()->SetParent(nullptr);
        if (body) body->AddForce(up * randomUp);
    }
}

engine::Routine Enemy_Dismemberment::Restore() {
    co_await engine::WaitForSeconds(0.3f);
    for (std::size_t i = 0; i < objectToDismember.size(); ++i) {
        if (auto* c = At(collider, i)) c->SetEnabled(false);
        if (auto* body = At(_rigidbody, i)) {
            body->SetUseGravity(false);
            body->SetIsKinematic(true);
        }
        auto* part = objectToDismember[i].get();
        if (!part) continue;
        // The parent goes first: the saved pose is local to it, so a pose set earlier would be
        // relative to the wrong parent. A part without a parent entry stays at the scene root.
        part->GetTransform()->SetParent(At(parentTransform, i), false);
        if (i < originPosition.size()) part->GetTransform()->SetLocalPosition(originPosition[i]);
        if (i < originRotation.size()) part->GetTransform()->SetLocalRotation(originRotation[i]);
    }
}

}  // namespace QuarnelAI

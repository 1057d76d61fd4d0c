#pragma once
// Streams an online bot's chest rotation from the master to the other clients, so its aim shows everywhere.
#include <optional>

#include "ai/Enemy_Master.h"
#include "platform/engine/animation/Animator.h"

namespace QuarnelAI {

class Enemy_Serialize : public engine::Behaviour, public rt::StreamObserver {
public:
    engine::Ref<engine::Animator> playerAnimator;
    engine::Ref<engine::Transform> chest;

    void Start() override;
    void LateUpdate() override;
    void OnSerializeView(rt::NetStream& stream, const rt::NetInfo& info) override;
    static void Describe(engine::TypeBuilder& t);

private:
    std::optional<engine::Quaternion> received_;
};

ENGINE_COMPONENT_NAMED(Enemy_Serialize, "QuarnelAI.Enemy_Serialize")

}  // namespace QuarnelAI

#include "ai/Enemy_Serialize.h"

#include <cmath>

// The bot templates observe these two beside the chest stream: linked with it, they are registered.
#include "platform/netobj/NetAnimatorView.h"
#include "platform/netobj/NetTransformView.h"

namespace QuarnelAI {

void Enemy_Serialize::Describe(engine::TypeBuilder& t) {
    t.Field("playerAnimator", &Enemy_Serialize::playerAnimator);
}

void Enemy_Serialize::Start() {
    if (playerAnimator) chest = playerAnimator->GetBoneTransform(engine::HumanBodyBones::Chest);
}

void Enemy_Serialize::OnSerializeView(rt::NetStream& stream, const rt::NetInfo&) {
    if (stream.IsWriting()) {
        engine::Quaternion q = chest ? chest->Rotation() : engine::Quaternion();
        stream.Serialize(q);
        return;
    }
    // A rotation that is not finite, or has no length, is dropped (the reader skips what does not convert).
    engine::Quaternion q(0, 0, 0, 0);
    stream.Serialize(q);
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (std::isfinite(len) && len > 1e-3f) received_ = q;
}

// After the animation and the aim of this frame: the master's posture wins on the other clients.
void Enemy_Serialize::LateUpdate() {
    if (Enemy_Master::IsMasterClient()) {
        received_.reset();  // a new master aims the bot itself
        return;
    }
    if (chest && received_) chest->SetRotation(*received_);
}

}  // namespace QuarnelAI

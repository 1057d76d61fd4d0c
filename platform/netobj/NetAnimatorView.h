#pragma once
// A state stream of its object's animator: the owner writes every float, int and bool parameter of the
// controller (in the controller's order) and how often each trigger was set; the others set the same values
// and fire each trigger once for every new setting they hear of.
#include <string>
#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/netobj/NetObjects.h"

namespace rt {

class NetAnimatorView : public engine::Behaviour, public StreamObserver {
public:
    engine::Ref<engine::Animator> animator;  // the object's own when unset

    void OnSerializeView(NetStream& stream, const NetInfo& info) override;
    static void Describe(engine::TypeBuilder& t);

private:
    engine::Animator* Target();
    std::vector<int> triggersSeen_;  // readers: the owner's trigger counts last applied (-1: none yet)
};

}  // namespace rt

namespace rt {
ENGINE_COMPONENT(NetAnimatorView)
}

#pragma once
// A state stream of its object's position and rotation: the owner writes them, every other client keeps the
// last states with their send times and shows the object `interpolationDelay` behind the network clock,
// blended between the two states around that moment (the newest state once the clock passes it).
#include <deque>

#include "platform/netobj/NetObjects.h"

namespace rt {

class NetTransformView : public engine::Behaviour, public StreamObserver {
public:
    bool syncPosition = true;
    bool syncRotation = true;
    float interpolationDelay = 0.1f;  // seconds behind the network clock that readers show
    static constexpr std::size_t kBufferSize = 20;

    void OnSerializeView(NetStream& stream, const NetInfo& info) override;
    void Update() override;
    // Places the object as the states received show it at network time `t`; false with no state yet.
    bool Sample(double t);
    std::size_t BufferedStates() const { return states_.size(); }

    static void Describe(engine::TypeBuilder& t);

private:
    struct State {
        double time;
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    std::deque<State> states_;  // oldest first, strictly increasing times
};

}  // namespace rt

namespace rt {
ENGINE_COMPONENT(NetTransformView)
}

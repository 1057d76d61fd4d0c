/*
 * Streams an object's position and rotation from its owner and replays them slightly late
 * elsewhere. OnSerializeView writes the current transform when sending, and files a received one
 * in states_ by its send time. Update then calls Sample with a delayed clock time, which places
 * the object between two buffered states. Sample relies on states_ being sorted, which the time
 * checks on receipt ensure.
 */
#include "platform/netobj/NetTransformView.h"

namespace rt {

void NetTransformView::Describe(engine::TypeBuilder& t) {
    t.Field("syncPosition", &NetTransformView::syncPosition);
    t.Field("syncRotation", &NetTransformView::syncRotation);
    t.Field("interpolationDelay", &NetTransformView::interpolationDelay);
}

void NetTransformView::OnSerializeView(NetStream& stream, const NetInfo& info) {
    engine::Transform* tr = GetTransform();
    if (stream.IsWriting()) {
        engine::Vector3 p = tr->Position();
        engine::Quaternion q = tr->Rotation();
        stream.Serialize(p);
        stream.Serialize(q);
        return;
    }
    // Fields that do not convert (wrong type, not finite) keep these markers and the state is dropped.
    State s{info.timestamp, tr->Position(), tr->Rotation()};
    Value pv = stream.ReceiveNext();
    Value qv = stream.ReceiveNext();
    engine::Vector3 p;
    engine::Quaternion q;
    if (!detail::FromValue(pv, p) || !detail::FromValue(qv, q)) return;
    const float len = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // len is the squared length, about 1 for a rotation. The negated test rejects NaN along with a
    // near-zero quaternion, which could not be normalised.
    if (!(len > 1e-6f)) return;
    s.position = p;
    s.rotation = q.Normalized();
    if (!states_.empty() && s.time <= states_.back().time) {
        // A state older than the newest (reordered, or a sender without a clock): the newest stands.
        if (s.time < states_.back().time) return;
        // An equal time overwrites the newest state, so times stay strictly increasing.
        states_.back() = s;
        return;
    }
    states_.push_back(s);
    while (states_.size() > kBufferSize) states_.pop_front();
}

bool NetTransformView::Sample(double t) {
    if (states_.empty()) return false;
    const State* a = &states_.front();
    const State* b = a;
    if (t >= states_.back().time) {
        a = b = &states_.back();
    } else if (t > states_.front().time) {
        for (std::size_t i = 1; i < states_.size(); ++i) {
            if (states_[i].time >= t) {
                a = &states_[i - 1];
                b = &states_[i];
                break;
            }
        }
    }
    float k = 0;
    // When a and b are the same state, k stays 0 and nothing is divided by zero. States at 10.0
    // and 10.2 with t = 10.05 give k = 0.25.
    if (b->time > a->time) k = static_cast<float>((t - a->time) / (b->time - a->time));
    engine::Transform* tr = GetTransform();
    if (syncPosition) tr->SetPosition(engine::Vector3::Lerp(a->position, b->position, k));
    if (syncRotation) tr->SetRotation(engine::Quaternion::Slerp(a->rotation, b->rotation, k));
    return true;
}

void NetTransformView::Update() {
    NetworkView* view = NetworkView::Of(*GetGameObject());
    if (!view || view->IsMine()) {
        states_.clear();  // the owner moves the object itself (also after a hand-over)
        return;
    }
    Client* c = NetObjects::CurrentClient();
    if (!c) return;
    Sample(c->Time() - interpolationDelay);
}

}  // namespace rt

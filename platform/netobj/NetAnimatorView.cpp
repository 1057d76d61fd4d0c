/*
 * Copies an animator's parameters through a stream, with one routine for both writing and reading.
 * Values carry no names, so both sides need a controller with the same parameters in the same
 * order.
 */
#include "platform/netobj/NetAnimatorView.h"

namespace rt {

void NetAnimatorView::Describe(engine::TypeBuilder& t) { t.Field("animator", &NetAnimatorView::animator); }

engine::Animator* NetAnimatorView::Target() {
    // A found animator is kept in the field, so the lookup repeats only while there is none.
    if (!animator) animator = GetComponent<engine::Animator>();
    return animator.get();
}

void NetAnimatorView::OnSerializeView(NetStream& stream, const NetInfo&) {
    engine::Animator* a = Target();
    engine::AnimatorController* c = a ? a->Controller() : nullptr;
    if (!c) return;
    const auto& params = c->parameters;
    // A changed parameter count makes the remembered counts useless, so every trigger starts again
    // at -1.
    if (triggersSeen_.size() != params.size()) triggersSeen_.assign(params.size(), -1);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        using T = engine::AnimatorParameterType;
        if (stream.IsWriting()) {
            switch (p.type) {
                case T::Float: stream.SendNext(a->GetFloat(p.name)); break;
                case T::Int: stream.SendNext(a->GetInteger(p.name)); break;
                case T::Bool: stream.SendNext(a->GetBool(p.name)); break;
                case T::Trigger: stream.SendNext(a->TriggerCount(p.name)); break;
            }
            continue;
        }
        // A value is taken before its type is checked, so one that does not convert skips its own
        // parameter without shifting the later ones.
        Value v = stream.ReceiveNext();
        switch (p.type) {
            case T::Float: {
                float f = 0;
                if (detail::FromValue(v, f)) a->SetFloat(p.name, f);
                break;
            }
            case T::Int: {
                int n = 0;
                if (detail::FromValue(v, n)) a->SetInteger(p.name, n);
                break;
            }
            case T::Bool: {
                bool b = false;
                if (detail::FromValue(v, b)) a->SetBool(p.name, b);
                break;
            }
            case T::Trigger: {
                int n = 0;
                if (!detail::FromValue(v, n)) break;
                // The first state only sets the count: settings from before this client joined are past.
                if (triggersSeen_[i] >= 0 && n > triggersSeen_[i]) a->SetTrigger(p.name);
                // Stored even when nothing fired. Going from 3 to 5 fires the trigger once and
                // stores 5.
                triggersSeen_[i] = n;
                break;
            }
        }
    }
}

}  // namespace rt

#pragma once
// Small null-tolerant helpers for the HUD's editor-wired widgets.
#include <string>

#include "foundation/SoundController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widget.h"

namespace hudw {

inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Lets the object's button react or not; what is shown stays as it is.
inline void Enable(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto* b = go ? go->GetComponent<ui::UIButton>() : nullptr) b->SetIsEnabled(on);
}
inline bool Showing(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
inline void Text(const engine::Ref<ui::UILabel>& l, std::string s) {
    if (l) l->SetText(std::move(s));
}
inline void Value(const engine::Ref<ui::UIProgressBar>& b, float v) {
    if (b) b->SetValue(v);
}
template <class T>
inline void Restart(const engine::Ref<T>& tween) {
    if (!tween) return;
    tween->ResetToBeginning();
    tween->PlayForward();
}
// Plays a sound of the hub when there is one.
template <class F>
inline void Sound(F f) {
    if (auto* s = SoundController::Static.get()) (s->*f)();
}

}  // namespace hudw

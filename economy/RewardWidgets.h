#pragma once
// Small null-safe widget steps shared by the reward screens.
#include <string>

#include "foundation/SoundController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widget.h"

namespace rewardui {
inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
inline void Text(const engine::Ref<ui::UILabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
inline void Enable(const engine::Ref<ui::UIButton>& button, bool on) {
    if (button) button->SetIsEnabled(on);
}
// Shows the object and replays its scale-in from the start.
inline void ScaleIn(const engine::Ref<engine::GameObject>& go) {
    if (!go) return;
    go->SetActive(true);
    if (auto* t = go->GetComponent<ui::TweenScale>()) {
        t->ResetToBeginning();
        t->PlayForward();
    }
}
inline void Click() {
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
}
}  // namespace rewardui

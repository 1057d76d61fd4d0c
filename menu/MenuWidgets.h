#pragma once
// Small helpers for the menu's optional widgets: a widget the scene leaves unset is skipped.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

namespace menuwidgets {

inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
inline void SetLabel(const engine::Ref<ui::UILabel>& l, std::string text) {
    if (l) l->SetText(std::move(text));
}

}  // namespace menuwidgets

#include "menu/GraphicManager.h"

#include "platform/engine/PlayerPrefs.h"

void GraphicManager::ToogleUpdate() {
    const int level = engine::PlayerPrefs::GetInt("qualityLevel", 0);
    const std::pair<engine::Ref<ui::UIToggle>*, int> toggles[] = {{&lowToggle, -1}, {&mediumToggle, 0}, {&highToggle, 1}};
    for (auto [toggle, value] : toggles)
        if (*toggle) (*toggle)->Set(level == value, false);
    for (auto& e : postEffects)
        if (e) e->SetEnabled(level == 1);
}

#pragma once
// Fills the legacy window styles of GameSettings from a skin when its object is created.
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/GUISkinAsset.h"
#include "platform/ui/ImGui.h"

class SetupGUIStyles : public engine::Behaviour {
public:
    engine::Ref<ui::imgui::GUISkinAsset> guiSkin;  // the built-in look when none
    std::string closeIcon;       // texture name
    std::string closeIconHover;  // texture name

    void Awake() override { Apply(); }
    // Copies the skin into GameSettings and rebuilds the eleven styles.
    void Apply();

    static void Describe(engine::TypeBuilder& t) {
        t.Field("guiSkin", &SetupGUIStyles::guiSkin);
        t.Field("closeIcon", &SetupGUIStyles::closeIcon);
        t.Field("closeIconHover", &SetupGUIStyles::closeIconHover);
    }
};
ENGINE_COMPONENT(SetupGUIStyles)

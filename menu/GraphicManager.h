#pragma once
// The graphics-settings manager: shows the saved quality on its three toggles and switches the camera
// post-effects with it.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"

class GraphicManager : public engine::Behaviour {
public:
    static inline engine::Ref<GraphicManager> Instance;

    engine::Ref<ui::UIToggle> lowToggle, mediumToggle, highToggle;  // quality -1, 0, 1
    std::vector<engine::Ref<engine::Behaviour>> postEffects;

    // Re-reads "qualityLevel" (0) onto the toggles; level 1 switches the post-effects on, others off.
    void ToogleUpdate();

    void Awake() override { Instance = this; }
    static void Describe(engine::TypeBuilder& t) {
        t.Field("lowToggle", &GraphicManager::lowToggle);
        t.Field("mediumToggle", &GraphicManager::mediumToggle);
        t.Field("highToggle", &GraphicManager::highToggle);
        t.Field("postEffects", &GraphicManager::postEffects);
        t.Method("ToogleUpdate", &GraphicManager::ToogleUpdate);
    }
};
ENGINE_COMPONENT(GraphicManager)

#pragma once
// The graphics settings: the stored quality level on its three toggles, the level applied (fog and the effect
// objects of high quality, the cameras' post effect), the post effect's tint as the scene's ambient light, and the
// screen resolution by its long side.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/PostEffect.h"
#include "platform/ui/Controls.h"

class GraphicManager : public engine::Behaviour {
public:
    static inline engine::Ref<GraphicManager> Instance;

    int qualityLevel = 0;                              // -1 low, 0 medium, 1 high
    std::vector<engine::Ref<ui::UIToggle>> toggles;    // low, medium, high
    std::vector<engine::Ref<engine::GameObject>> graphicObjects;  // shown at high quality only
    engine::Ref<engine::PostEffectSettings> postEffectSettings;   // the cameras' post effect

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override;

    void Low() { Store(-1); }
    void Mid() { Store(0); }
    void High() { Store(1); }
    // Applies a level: its toggle on, fog and the effect objects on for high only; other levels do nothing.
    void QualitySet(int level);
    // Reads "qualityLevel" (0) and marks its toggle; another value leaves the toggles alone.
    void ToogleUpdate();
    // The post effect's colourise tint becomes the ambient light (channels clamped, to 1/255, alpha 51/255).
    void SetUpCameraEffects();
    void Set_960() { SetScreenSize(960); }
    void Set_1280() { SetScreenSize(1280); }
    void Set_1440() { SetScreenSize(1440); }
    void Set_1520() { SetScreenSize(1520); }
    void Set_1920() { SetScreenSize(1920); }
    void Set_2340() { SetScreenSize(2340); }
    // Full screen with `longSide` pixels along the longer side, the aspect kept (truncated).
    static void SetScreenSize(int longSide);

    static void Describe(engine::TypeBuilder& t);

private:
    void Store(int level);
};
ENGINE_COMPONENT(GraphicManager)

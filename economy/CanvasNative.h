#pragma once
// The persistent canvas holding the native-ad panel in its menu or game-over slot. One per process: a later
// copy (the menu scene loaded again) removes itself.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Canvas.h"

class CanvasNative : public engine::Behaviour {
public:
    static inline engine::Ref<CanvasNative> Static;

    engine::Ref<ui::canvas::Canvas> nativeCanvas;
    engine::Ref<engine::GameObject> nativePanel;  // the panel's template
    engine::Ref<engine::GameObject> gelenNativePanel;
    engine::Ref<engine::Camera> camera;
    engine::Vector3 adPosition;

    void Awake() override;
    void OnDestroy() override;

    void CanvasCamera();
    void CanvasOverlay();
    void ReklamiYenile();
    void ReklamYeriMenu() { Place(gelenNativePanel.get(), {114.6f, -189.1f, 0}); }
    void ReklamYeriGameOver() { Place(gelenNativePanel.get(), {114.0f, -77.89998f, 0}); }
    void ShowNativeAds();
    void CloseNativeAds() {}

    static void Describe(engine::TypeBuilder& t);

private:
    engine::GameObject* MakePanel(engine::Vector3 at);
    static void Place(engine::GameObject* panel, engine::Vector3 anchored);
};
ENGINE_COMPONENT(CanvasNative)

#pragma once
// The persistent canvas that holds the native-ad panel in a menu slot or a game-over slot.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Canvas.h"

class CanvasNative : public engine::Behaviour {
public:
    static inline engine::Ref<CanvasNative> Static;
    engine::Ref<ui::canvas::Canvas> nativeCanvas;
    engine::Ref<engine::GameObject> nativePanel;  // the panel's template
    engine::Ref<engine::GameObject> gelenNativePanel;
    engine::Ref<engine::Transform> camera;
    engine::Vector3 adPosition;

    void CanvasCamera();
    void CanvasOverlay();
    void ReklamiYenile();
    void ReklamYeriMenu();
    void ReklamYeriGameOver();
    void ShowNativeAds();
    void CloseNativeAds() {}

    // The first instance stays; a later copy removes itself.
    void Awake() override;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::GameObject* NewPanel(engine::Vector3 at, engine::Vector3 anchored);
    void Place(engine::Vector3 anchored);
};
ENGINE_COMPONENT(CanvasNative)

#include "economy/CanvasNative.h"

#include "platform/engine/Log.h"

void CanvasNative::Describe(engine::TypeBuilder& t) {
    using C = CanvasNative;
    t.Field("nativeCanvas", &C::nativeCanvas);
    t.Field("nativePanel", &C::nativePanel);
    t.Field("adPosition", &C::adPosition);
    t.Method("CanvasCamera", &C::CanvasCamera);
    t.Method("CanvasOverlay", &C::CanvasOverlay);
    t.Method("ReklamiYenile", &C::ReklamiYenile);
    t.Method("ReklamYeriMenu", &C::ReklamYeriMenu);
    t.Method("ReklamYeriGameOver", &C::ReklamYeriGameOver);
    t.Method("ShowNativeAds", &C::ShowNativeAds);
    t.Method("CloseNativeAds", &C::CloseNativeAds);
}

void CanvasNative::Awake() {
    if (Static && Static.get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Static = this;
    engine::DontDestroyOnLoad(GetGameObject());
    gelenNativePanel = NewPanel(adPosition, adPosition);
}

engine::GameObject* CanvasNative::NewPanel(engine::Vector3 at, engine::Vector3 anchored) {
    if (!nativePanel) {
        engine::LogWarning("CanvasNative: no panel template");
        return nullptr;
    }
    engine::GameObject* panel = engine::Instantiate(nativePanel.get(), at, engine::Quaternion::Identity());
    engine::Transform* parent = nativeCanvas ? nativeCanvas->GetTransform() : GetTransform();
    panel->GetTransform()->SetParent(parent, false);
    panel->GetTransform()->SetLocalScale({1, 1, 1});
    if (auto* rt = panel->GetComponent<ui::canvas::RectTransform>()) rt->SetAnchoredPosition3D(anchored);
    return panel;
}

void CanvasNative::Place(engine::Vector3 anchored) {
    if (!gelenNativePanel) return;
    gelenNativePanel->GetTransform()->SetLocalScale({1, 1, 1});
    if (auto* rt = gelenNativePanel->GetComponent<ui::canvas::RectTransform>()) rt->SetAnchoredPosition3D(anchored);
}

void CanvasNative::CanvasCamera() {
    engine::GameObject* main = engine::GameObject::FindWithTag("MainCamera");
    camera = main ? main->GetTransform() : nullptr;
    if (nativeCanvas) nativeCanvas->SetWorldCamera(camera.get());
}

void CanvasNative::CanvasOverlay() {
    if (nativeCanvas) nativeCanvas->SetRenderMode(ui::canvas::Canvas::RenderMode::ScreenSpaceOverlay);
}

void CanvasNative::ReklamiYenile() {
    CanvasOverlay();
    if (auto* panel = NewPanel({114.6f, -185, 0}, {114.6f, -189.1f, 0})) gelenNativePanel = panel;
}

void CanvasNative::ReklamYeriMenu() { Place({114.6f, -189.1f, 0}); }
void CanvasNative::ReklamYeriGameOver() { Place({114, -77.89998f, 0}); }

void CanvasNative::ShowNativeAds() {
    engine::Log("ShowNativeAds");
    CanvasCamera();
}

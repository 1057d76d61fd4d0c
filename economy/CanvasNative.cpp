/*
 * Keeps one ad canvas alive across scenes and moves its panel between fixed slots. Awake settles
 * which copy survives, then builds the first panel; MakePanel creates panels and Place positions
 * them, with a null panel passing harmlessly from one to the other.
 */
#include "economy/CanvasNative.h"

#include "platform/engine/Log.h"
#include "platform/engine/render/Camera.h"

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
    // A later copy leaves before it touches Static or creates a panel, so the kept canvas and its
    // panel stay as they were.
    if (CanvasNative* kept = Static.get(); kept && kept != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Static = this;
    engine::DontDestroyOnLoad(GetGameObject());
    gelenNativePanel = MakePanel(adPosition);
    Place(gelenNativePanel.get(), adPosition);
}

void CanvasNative::OnDestroy() {
    // A duplicate is destroyed while Static still points to the kept instance, so only the
    // registered one may clear it.
    if (Static.get() == this) Static = nullptr;
}

engine::GameObject* CanvasNative::MakePanel(engine::Vector3 at) {
    if (!nativePanel) {
        engine::LogWarning("CanvasNative: no panel template");
        return nullptr;
    }
    // Without a canvas the panel hangs under this object itself.
    engine::Transform* parent = nativeCanvas ? nativeCanvas->GetTransform() : GetTransform();
    engine::GameObject* panel = engine::Instantiate(nativePanel.get(), at, engine::Quaternion::Identity(), parent);
    return panel;
}

void CanvasNative::Place(engine::GameObject* panel, engine::Vector3 anchored) {
    if (!panel) return;
    panel->GetTransform()->SetLocalScale({1, 1, 1});
    // Anchored coordinates need a RectTransform; a panel without one only gets its scale reset.
    if (auto* rt = panel->GetComponent<ui::canvas::RectTransform>()) rt->SetAnchoredPosition3D(anchored);
}

void CanvasNative::CanvasCamera() {
    // With no object tagged MainCamera, both the field and the canvas's camera become null rather
    // than keeping an earlier camera.
    engine::GameObject* go = engine::GameObject::FindWithTag("MainCamera");
    camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    if (nativeCanvas) nativeCanvas->SetWorldCamera(camera.get());
}

void CanvasNative::CanvasOverlay() {
    if (nativeCanvas) nativeCanvas->renderMode = ui::canvas::Canvas::RenderMode::ScreenSpaceOverlay;
}

void CanvasNative::ReklamiYenile() {
    CanvasOverlay();
    gelenNativePanel = MakePanel({114.6f, -185, 0});
    // This second position is the one that remains for a panel with a RectTransform, and it equals
    // the slot used by ReklamYeriMenu.
    Place(gelenNativePanel.get(), {114.6f, -189.1f, 0});
}

void CanvasNative::ShowNativeAds() {
    engine::Log("ShowNativeAds");
    CanvasCamera();
}

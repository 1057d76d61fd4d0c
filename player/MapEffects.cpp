/*
 * Runs small map effects from engine callbacks. Each component keeps its own state and drives one
 * target: a material, a widget texture, a light or the shader globals. The scrolling and pulsing
 * ones write a new value every physics step, timed tick or frame, while the shader globals are
 * written once at start. The billboard changes only when PanoHazirla is called. Targets are tested
 * for null before use, so an unassigned reference switches that part off.
 */
#include "player/MapEffects.h"

#include <cmath>

#include "online/FacebookManager.h"
#include "platform/engine/render/Renderer.h"

// ---- player billboard ----

void OyuncuPano::Describe(engine::TypeBuilder& t) {
    t.Field("oyuncuPanoMaterial", &OyuncuPano::oyuncuPanoMaterial);
    t.Field("billboard", &OyuncuPano::billboard);
    t.Field("sponsorbillboard", &OyuncuPano::sponsorbillboard);
    t.Field("sozler", &OyuncuPano::sozler);
}

// One test of the picture drives both boards, so they are set to opposite states. Without a
// picture the method stops there, and the material and the drawn saying stay as they were.
void OyuncuPano::PanoHazirla() {
    engine::Texture2D* picture = FacebookManager::Instance()->ProfilePic.get();
    if (billboard) billboard->SetActive(picture != nullptr);
    if (sponsorbillboard) sponsorbillboard->SetActive(picture == nullptr);
    if (!picture) return;
    if (oyuncuPanoMaterial) oyuncuPanoMaterial->SetMainTexture(picture);
    // The upper bound is exclusive, so three sayings draw 0, 1 or 2. An empty list gives -1, which
    // must not be used as an index.
    rastgeleSoz = sozler.empty() ? -1 : engine::Random::Range(0, static_cast<int>(sozler.size()));
}

// ---- scrolling ----

void waterAnim::Describe(engine::TypeBuilder& t) {
    t.Field("speedX", &waterAnim::speedX);
    t.Field("speedY", &waterAnim::speedY);
}

engine::Material* waterAnim::Mat() const {
    auto* r = GetComponent<engine::Renderer>();
    return r ? r->GetMaterial() : nullptr;
}

// Scrolling continues from the material's own offset, so the texture doesn't jump on the first
// step.
void waterAnim::Start() {
    if (engine::Material* m = Mat()) {
        engine::Vector2 o = m->GetTextureOffset("_MainTex");
        curX = o.x;
        curY = o.y;
    }
}

void waterAnim::FixedUpdate() {
    curX += engine::Time::Delta() * speedX;
    curY += engine::Time::Delta() * speedY;
    if (engine::Material* m = Mat()) m->SetTextureOffset("_MainTex", {curX, curY});
}

void TextureOffset::Describe(engine::TypeBuilder& t) {
    t.Field("scrollSpeed", &TextureOffset::scrollSpeed);
    t.Field("_material", &TextureOffset::_material);
    t.Field("isWidgetTexture", &TextureOffset::isWidgetTexture);
    t.Field("texture", &TextureOffset::texture);
}

void TextureOffset::Start() { StartCoroutine("Scroll", Scroll()); }

engine::Routine TextureOffset::Scroll() {
    for (;;) {
        // The offset comes from total elapsed time, not from a running sum, so a late tick causes
        // no drift: at speed 0.5, four seconds give 2.
        const float t = engine::Time::Elapsed() * scrollSpeed;
        if (isWidgetTexture) {
            if (texture) texture->uvRect = {t, t, 1, 1};
        } else if (_material) {
            _material->SetTextureOffset("_MainTex", {0, t});
        }
        co_await engine::WaitForSeconds(0.025f);
    }
}

// ---- lights ----

float LightFlicker::Intensity(engine::Vector3 p, float time) {
    // Two sines sum to -2..2; the inner scaling maps that to 0..1. Both at 1 give 1 * 0.35 + 1.5 =
    // 1.85. Position shifts the phase, so lights in different places flicker differently.
    return ((std::sin(p.x + 15.58213f * time) + std::sin(p.y + 6.4624f * time)) * 0.25f + 0.5f) * 0.35f + 1.5f;
}

void LightFlicker::Update() {
    if (auto* light = GetComponent<engine::Light>())
        light->intensity = Intensity(GetTransform()->Position(), engine::Time::Elapsed());
}

void lensManager::Describe(engine::TypeBuilder& t) {
    t.Field("lightMaterial", &lensManager::lightMaterial);
    t.Field("originValue", &lensManager::originValue);
    t.Field("col", &lensManager::col);
}

void lensManager::Start() {
    // With the default origin of 0.4 the other end lies between 0.7 and 1.0. The random t lets
    // several lenses start out of step.
    valueToGo = originValue + engine::Random::Range(0.3f, 0.6f);
    t = engine::Random::Range(0.1f, 1.0f);
}

void lensManager::Update() {
    col.a = originValue + (valueToGo - originValue) * engine::Mathf::Clamp01(t);
    if (lightMaterial) lightMaterial->SetMainColor(col);
    t += engine::Time::Delta();
    // The ends swap exactly when t restarts, so the alpha turns round without a jump.
    if (t > 1) {
        tmp = originValue;
        originValue = valueToGo;
        valueToGo = tmp;
        t = 0;
    }
}

// ---- shader globals, editor frame ----

void UNOShaderData::Describe(engine::TypeBuilder& t) {
    t.Field("UNOShaderShadowColor", &UNOShaderData::UNOShaderShadowColor);
    t.Field("UNOShaderLightmapOpacity", &UNOShaderData::UNOShaderLightmapOpacity);
    t.Field("UNOShaderShadowFalloff", &UNOShaderData::UNOShaderShadowFalloff);
}

void UNOShaderData::Start() {
    engine::Shader::SetGlobalColor("_UNOShaderShadowColor", UNOShaderShadowColor);
    engine::Shader::SetGlobalFloat("_UNOShaderLightmapOpacity", UNOShaderLightmapOpacity);
    engine::Shader::SetGlobalFloat("_UNOShaderShadowFalloff", UNOShaderShadowFalloff);
}

void MenuGizmo::Describe(engine::TypeBuilder& t) {
    t.Field("basePoints", &MenuGizmo::basePoints);
    t.Field("distance", &MenuGizmo::distance);
    t.Field("size", &MenuGizmo::size);
}

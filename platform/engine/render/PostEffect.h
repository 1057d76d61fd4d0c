#pragma once
// The full-screen effect over a camera's view: bloom, a colourising tint and a vignette. The settings are a
// data asset (assets/<name>.json, "type": "PostEffectSettings"); a camera's `PostEffect` names them, and the
// graphics settings switch the effect by enabling or disabling that component (or its object).
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Fields.h"

namespace engine {

class PostEffectSettings : public DataAsset {
  public:
    float bloomIntensity = 0;    // 0: no bloom; light above the threshold spreads around at this strength
    float bloomThreshold = 0.8f;  // 0..1 brightness per channel
    Color colorizeTint = Color(1, 1, 1, 0);  // the view multiplied by the tint's colour, by its alpha
    float vignette = 0;  // 0..1: how dark the corners get
    static void Describe(TypeBuilder& t) {
        t.Field("bloomIntensity", &PostEffectSettings::bloomIntensity);
        t.Field("bloomThreshold", &PostEffectSettings::bloomThreshold);
        t.Field("colorizeTint", &PostEffectSettings::colorizeTint);
        t.Field("vignette", &PostEffectSettings::vignette);
    }
};

class PostEffect : public Behaviour {
  public:
    Ref<PostEffectSettings> settings;
    static void Describe(TypeBuilder& t) { t.Field("settings", &PostEffect::settings); }
};

ENGINE_ASSET(PostEffectSettings)
ENGINE_COMPONENT(PostEffect)

}  // namespace engine

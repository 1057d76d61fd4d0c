#pragma once
// The full-screen effect over a camera's view: bloom, a colourising tint and a vignette. The settings are a
// data asset (assets/<name>.json, "type": "PostEffectSettings"); a camera's `PostEffect` names them. The
// graphics settings switch every camera's effect at once (`SetSwitchedOn`); one camera's by its component.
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
    // The switch over all cameras' effects (on unless switched off; `RenderSettings::Reset` turns it on).
    static bool SwitchedOn();
    static void SetSwitchedOn(bool on);
    static void Describe(TypeBuilder& t) { t.Field("settings", &PostEffect::settings); }
};

ENGINE_ASSET(PostEffectSettings)
ENGINE_COMPONENT(PostEffect)

}  // namespace engine

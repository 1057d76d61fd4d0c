#pragma once
// A scene's fog and ambient light: placed once in a scene, it sets the render settings when it wakes (and
// again whenever it is enabled), so each map carries its own look.
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/RenderSettings.h"

namespace engine {

class SceneRenderSettings : public Behaviour {
  public:
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    AmbientMode ambientMode = AmbientMode::Gradient;
    Color ambientSkyColor{0.4f, 0.42f, 0.48f, 1};
    Color ambientGroundColor{0.2f, 0.19f, 0.17f, 1};
    float ambientIntensity = 1;

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
    void Apply() const;

    static void Describe(TypeBuilder& t) {
        t.Field("fog", &SceneRenderSettings::fog);
        t.Field("fogMode", &SceneRenderSettings::fogMode);
        t.Field("fogColor", &SceneRenderSettings::fogColor);
        t.Field("fogDensity", &SceneRenderSettings::fogDensity);
        t.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
        t.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
        t.Field("ambientMode", &SceneRenderSettings::ambientMode);
        t.Field("ambientSkyColor", &SceneRenderSettings::ambientSkyColor);
        t.Field("ambientGroundColor", &SceneRenderSettings::ambientGroundColor);
        t.Field("ambientIntensity", &SceneRenderSettings::ambientIntensity);
    }
};
ENGINE_COMPONENT(SceneRenderSettings)

}  // namespace engine

#pragma once
// Components of map scenes: the player billboard, scrolling water and textures, a flickering light, a
// pulsing lens flare, the cursor hider, the map's shader globals, an editor frame and a location label.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Widget.h"

// The signed-in player's social-network picture on a billboard, or the sponsor board without one.
class OyuncuPano : public engine::Behaviour {
public:
    engine::Ref<engine::Material> oyuncuPanoMaterial;
    engine::Ref<engine::GameObject> billboard, sponsorbillboard;
    std::vector<std::string> sozler;
    int rastgeleSoz = -1;  // the saying drawn; -1 while none

    void PanoHazirla();
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(OyuncuPano)

// Scrolls its renderer's main texture every physics step.
class waterAnim : public engine::Behaviour {
public:
    float speedX = 0.01f, speedY = 0.1f;
    float curX = 0, curY = 0;
    void Start() override;
    void FixedUpdate() override;
    static void Describe(engine::TypeBuilder& t);

private:
    engine::Material* Mat() const;
};
ENGINE_COMPONENT(waterAnim)

// Scrolls a material's main texture, or a widget texture's UV rectangle, every 0.025 s.
class TextureOffset : public engine::Behaviour {
public:
    float scrollSpeed = 0.5f;
    engine::Ref<engine::Material> _material;
    bool isWidgetTexture = false;
    engine::Ref<ui::UITexture> texture;
    void Start() override;
    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Scroll();
};
ENGINE_COMPONENT(TextureOffset)

// The light's intensity between 1.5 and 1.85, by place and time.
class LightFlicker : public engine::Behaviour {
public:
    void Update() override;
    static float Intensity(engine::Vector3 position, float time);
    static void Describe(engine::TypeBuilder&) {}
};
ENGINE_COMPONENT(LightFlicker)

// The alpha of a lens material sweeps between two values once a second.
class lensManager : public engine::Behaviour {
public:
    engine::Ref<engine::Material> lightMaterial;
    float originValue = 0.4f;
    float valueToGo = 0, t = 0, tmp = 0;
    engine::Color col = engine::Color::White();
    void Start() override;
    void Update() override;
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(lensManager)

// Keeps the pointer cursor hidden.
class MouseLock : public engine::Behaviour {
public:
    void Update() override { engine::Cursor::SetVisible(false); }
    static void Describe(engine::TypeBuilder&) {}
};
ENGINE_COMPONENT(MouseLock)

// The map shaders' shadow colour, lightmap opacity and shadow falloff.
class UNOShaderData : public engine::Behaviour {
public:
    engine::Color UNOShaderShadowColor = engine::Color::Black();
    float UNOShaderLightmapOpacity = 0, UNOShaderShadowFalloff = 0;
    void Start() override;
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(UNOShaderData)

// An editor guide frame in front of the object; nothing in a running game.
class MenuGizmo : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> basePoints;
    float distance = 3.5f, size = 2;
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(MenuGizmo)

// Holds the label that shows the player's location.
class UserLocation : public engine::Behaviour {
public:
    engine::Ref<ui::UILabel> locationText;
    static void Describe(engine::TypeBuilder& t) { t.Field("locationText", &UserLocation::locationText); }
};
ENGINE_COMPONENT(UserLocation)

// Cameras: field of view, clip planes and projection; world-to-screen and screen-to-ray mapping; the main
// camera (the first enabled one tagged "MainCamera"). Screen coordinates are pixels from the bottom left.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Ray.h"

namespace engine {

class Camera : public Behaviour {
  public:
    static void Describe(TypeBuilder& t);
    ~Camera() override;

    static Camera* Main();
    static std::vector<Camera*> AllCameras();

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    bool orthographic = false;
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    int cullingMask = -1;
    // Drawn after the 2D layers, over them (a model shown over a screen's backdrop): it clears depth only, and
    // its post effect touches only the pixels it drew.
    bool drawsOverUi = false;

    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    // The projection: the one set with SetProjectionMatrix, else made from the fields above.
    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& projection);
    // Back to the projection made from the fields.
    void ResetProjectionMatrix();
    // World space to the camera's view space (looking down -z, as projection matrices expect).
    Matrix4x4 WorldToCameraMatrix() const;

    // x, y in pixels; z the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The point `screen.z` in front of the camera under the pixel.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::optional<Matrix4x4> projection_;
};

enum class LightType { Spot, Directional, Point };

class Light : public Behaviour {
  public:
    static void Describe(TypeBuilder& t);
    LightType type = LightType::Point;
    float intensity = 1;
    Color color = Color::White();
    float range = 10;
    float spotAngle = 30;
};

ENGINE_COMPONENT(Camera)
ENGINE_COMPONENT(Light)

}  // namespace engine

// The helpers that touch the engine, the canvas, the realtime client and the device.
#include "foundation/Extension.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Texture.h"
#include "platform/realtime/Client.h"
#include "platform/sdk/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TweenShortcuts.h"

using ui::canvas::RectTransform;

// Reads the whole vector, changes one axis and writes it back, so the other axis keeps its value:
// from (10, 20), x = 5 gives (5, 20). The three setters that follow work the same way, and r must
// not be null in any of them.
void Extension::SetAnchorPosX(RectTransform* r, float x) {
    auto p = r->AnchoredPosition();
    p.x = x;
    r->SetAnchoredPosition(p);
}
void Extension::SetAnchorPosY(RectTransform* r, float y) {
    auto p = r->AnchoredPosition();
    p.y = y;
    r->SetAnchoredPosition(p);
}
void Extension::SetSizeDeltaX(RectTransform* r, float x) {
    auto s = r->SizeDelta();
    s.x = x;
    r->SetSizeDelta(s);
}
void Extension::SetSizeDeltaY(RectTransform* r, float y) {
    auto s = r->SizeDelta();
    s.y = y;
    r->SetSizeDelta(s);
}
// The pivot is changed in place through the public field, with no read and write-back of the
// vector as for position and size.
void Extension::SetPivotPosX(RectTransform* r, float x) { r->pivot.x = x; }
void Extension::SetPivotPosY(RectTransform* r, float y) { r->pivot.y = y; }
void Extension::SetAlpha(ui::canvas::Graphic* g, float alpha) { g->SetAlpha(alpha); }
void Extension::SetColorA(ui::canvas::Image* image, float alpha) { image->SetAlpha(alpha); }
// The colour comes in by value, so the caller's own colour is untouched and the returned one has
// to be used.
engine::Color Extension::SetColorA(engine::Color c, float alpha) {
    c.a = alpha;
    return c;
}
// The same for byte colours: alpha is a whole number from 0 to 255 here, so an opaque colour needs
// 255 and not 1.
engine::Color32 Extension::SetColorA(engine::Color32 c, std::uint8_t alpha) {
    c.a = alpha;
    return c;
}

// Returns the position, measured from the pivot point of `to`, that corresponds to the pivot point
// of `from`. It moves neither rectangle; the caller applies the result.
engine::Vector2 Extension::SwitchToRectTransform(RectTransform* from, RectTransform* to) {
    // Both rectangles live in canvas space, so the screen step of the conversion cancels out.
    engine::Rect fr = from->LocalRect();
    engine::Rect tr = to->LocalRect();
    engine::Vector3 fromPos = from->GetTransform()->Position();
    // The pivot point in the rectangle's own coordinates: width 100, pivot 0.5 and x = -50 give
    // 100 * 0.5 - 50 = 0, while x = 0 gives 50.
    engine::Vector2 fromPivot{fr.width * from->pivot.x + fr.x, fr.height * from->pivot.y + fr.y};
    engine::Vector3 local = to->GetTransform()->InverseTransformPoint(
        engine::Vector3{fromPos.x + fromPivot.x, fromPos.y + fromPivot.y, fromPos.z});
    // The local point counts from the origin of `to`, so its own pivot offset is taken off last; z
    // is dropped at this stage.
    engine::Vector2 toPivot{tr.width * to->pivot.x + tr.x, tr.height * to->pivot.y + tr.y};
    return engine::Vector2{local.x - toPivot.x, local.y - toPivot.y};
}

// The walk starts at t itself and goes up, so a canvas on the same object wins over one on a
// parent, and the nearest one wins among parents. A null t, or a chain without a canvas, gives
// nullptr.
ui::canvas::Canvas* Extension::GetCanvas(engine::Transform* t) {
    for (; t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<ui::canvas::Canvas>()) return c;
    return nullptr;
}

// The object itself gets the layer in both modes; includeChildren extends this to the whole
// subtree and not just to the direct children, because the recursive call passes true.
void Extension::SetLayer(engine::GameObject* go, int layer, bool includeChildren) {
    go->SetLayer(layer);
    if (!includeChildren) return;
    engine::Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) SetLayer(t->GetChild(i)->GetGameObject(), layer, true);
}

// Destroys the direct children's objects and leaves the object of t in place. Counting down keeps
// the remaining indices valid even if a child leaves the list as soon as it is destroyed; with no
// children the loop does not run.
void Extension::DestroyAllChildren(engine::Transform* t) {
    for (int i = t->ChildCount() - 1; i >= 0; --i) engine::Destroy(t->GetChild(i)->GetGameObject());
}

// Blends the sixteen elements one by one: 2 towards 6 at t = 0.25 gives 3. The clamp keeps the
// result between the two matrices, so t = 1.5 yields `to`, up to rounding.
engine::Matrix4x4 Extension::MatrixLerp(const engine::Matrix4x4& from, const engine::Matrix4x4& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    engine::Matrix4x4 out = from;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = from.m[r][c] + (to.m[r][c] - from.m[r][c]) * t;
    return out;
}

float Extension::Distance(const engine::Vector3& a, const engine::Vector3& b) { return engine::Vector3::Distance(a, b); }

engine::Quaternion Extension::ToQuaternion(const engine::Vector3& e) {
    // The engine's rotation from Euler angles, after the conversion to radians and back.
    return engine::Quaternion::Euler(e);
}

// Every answer other than NotReachable counts as a connection; no request is sent, so true does
// not prove that a server can be reached.
bool Extension::CheckNet() {
    return engine::Application::InternetReachability() != engine::Application::Reachability::NotReachable;
}

void Extension::Quit() { engine::Application::Quit(); }

// Without a services instance the result is an empty string, so callers have to treat empty as "no
// ID".
std::string Extension::DeviceID() {
    if (sdk::Services* s = sdk::Services::Instance()) return s->Os().DeviceUniqueIdentifier();
    return std::string();
}

// The team is kept as a property of the player with this actor number, under the key "Team_"; code
// that reads the team has to use the same key.
void Extension::SetPlayerTeam(rt::Client& client, int actorNumber, int team) {
    client.SetPlayerProperties(actorNumber, rt::Properties{{"Team_", rt::Value(team)}});
}

// The caller owns the texture and must keep the pointer for as long as the texture is in use. The
// colour is converted to bytes per channel before the fill.
std::unique_ptr<engine::Texture2D> Extension::CreateColorFilledTexture(int width, int height, const engine::Color& color) {
    auto t = std::make_unique<engine::Texture2D>(width, height, engine::Color32(color));
    t->Apply();
    return t;
}

// Each step computes the matrix afresh from the two fixed end points, so rounding does not build
// up. The lambda holds a Ref and tests it at each step, so a step does nothing when the camera is
// gone.
std::shared_ptr<ui::tween::Tween> Extension::DoMatrix(engine::Camera* camera, const engine::Matrix4x4& target,
                                                     float duration) {
    engine::Ref<engine::Camera> ref(camera);
    // The start matrix is taken now, when the tween is built, so later changes to the projection
    // do not move the starting point. A null camera gets identity as a placeholder that is never
    // applied.
    const engine::Matrix4x4 from = camera ? camera->ProjectionMatrix() : engine::Matrix4x4::Identity();
    auto tween = ui::tween::Custom({},
                                   [ref, from, target](float value) {
                                       if (ref) ref->SetProjectionMatrix(MatrixLerp(from, target, value));
                                   },
                                   duration);
    tween->SetUpdate(true);
    return tween;
}

// Unlike DoMatrix, the start value is not captured here: the tween gets a getter and reads the
// volume itself. When the source is gone the getter answers 0 and the setter does nothing.
std::shared_ptr<ui::tween::Tween> Extension::DoVolume(engine::AudioSource* source, float endValue, float duration) {
    engine::Ref<engine::AudioSource> ref(source);
    return ui::tween::Volume([ref] { return ref ? ref->Volume() : 0.0f; },
                             [ref](float v) {
                                 if (ref) ref->SetVolume(v);
                             },
                             endValue, duration, source);
}

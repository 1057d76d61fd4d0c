/*
 * Implements the render-side components and services: materials, renderers, cameras, lights,
 * particle systems, fog and ambient settings, and screenshots. Nothing here draws; the code keeps
 * the state and does the maths. A RenderSystem reached through Sys() ties particle stepping and
 * code-made materials to the current Runtime, which ages the particles after each update and frees
 * the materials at shutdown. Shader globals, render settings, the post-effect switch and the
 * capture hook sit in process-wide statics instead, so they outlast a runtime until they are reset
 * or replaced. Screen size feeds every camera mapping, and the camera methods share one cached
 * main camera.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/PostEffect.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/SceneRenderSettings.h"

namespace engine {

namespace {

// Per-runtime render state: materials made in code, particle systems to simulate, shader globals.
class RenderSystem final : public EngineSystem {
  public:
    void OnAfterUpdate(Runtime&) override {
        // Steps a snapshot of references rather than the live list, so a system that is enabled,
        // disabled or destroyed during the loop cannot invalidate the iteration; the null test
        // skips the ones that are gone.
        std::vector<Ref<ParticleSystem>> now(particles.begin(), particles.end());
        const float dt = Time::Delta();
        for (auto& p : now)
            if (p) p->Advance(dt);
    }
    void OnShutdown(Runtime& rt) override {
        // Only the runtime that currently owns the state may clear it; a late shutdown of an
        // earlier runtime would otherwise wipe the lists of its successor.
        if (owner != &rt) return;
        particles.clear();
        created.clear();
        owner = nullptr;
    }
    std::vector<ParticleSystem*> particles;
    // Owns what Material::Create and CreateCopy return. The vector holds pointers, so its growth
    // does not move a material that game code already points at.
    std::vector<std::unique_ptr<Material>> created;
    Runtime* owner = nullptr;
    // Not cleared at shutdown: loaders are registered once for the process, not once per runtime.
    bool loaders = false;
};

// Gives the shared RenderSystem, first attaching it to the current runtime if that has changed.
// Callers sometimes need only this side effect. The object is never deleted, so destructors that
// run late can still reach it.
RenderSystem& Sys() {
    static RenderSystem* s = new RenderSystem();
    Runtime* rt = Runtime::Current();
    if (s->owner != rt) {
        s->owner = rt;
        // Entries left from the previous runtime must not be advanced by the new one; systems add
        // themselves again in OnEnable.
        s->particles.clear();
        if (rt) rt->AddSystem(s);
    }
    if (!s->loaders) {
        s->loaders = true;
        Texture2D::RegisterLoader();
        Material::RegisterLoader();
    }
    return *s;
}

// Values set through Shader. They are separate from RenderSystem, so its OnShutdown leaves them
// alone and only ClearGlobals empties them.
struct Globals {
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, Ref<Texture2D>> textures;
};
Globals& G() {
    static Globals g;
    return g;
}

// The initialisers double as the reset values, because RenderSettings::Reset assigns a fresh
// Settings.
struct Settings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0;
    float fogEnd = 300;
    // A sky and ground term, so that faces turned from the lights still read.
    Color ambient{0.4f, 0.42f, 0.48f, 1};
    Color ambientGround{0.2f, 0.19f, 0.17f, 1};
    AmbientMode ambientMode = AmbientMode::Gradient;
    float ambientIntensity = 1;
};
Settings& RS() {
    static Settings s;
    return s;
}

ScreenCapture::Hook& CaptureHook() {
    static ScreenCapture::Hook h;
    return h;
}

}  // namespace

// ---- materials ----

Material::Material(const Material& source)
    : Asset(),
      shader_(source.shader_),
      colors_(source.colors_),
      floats_(source.floats_),
      textures_(source.textures_) {
    // Asset is default-constructed above, so the name is the one thing carried over from the
    // source's base part.
    SetName(source.Name());
}

// The returned pointer is borrowed: the RenderSystem keeps ownership and frees the material at
// runtime shutdown, so callers must neither delete it nor keep it beyond that.
Material* Material::Create(const std::string& shader) {
    RenderSystem& s = Sys();
    s.created.push_back(std::make_unique<Material>(shader));
    return s.created.back().get();
}

Material* Material::CreateCopy(const Material& source) {
    RenderSystem& s = Sys();
    s.created.push_back(std::make_unique<Material>(source));
    return s.created.back().get();
}

// A texture name counts as present once any part of its slot was set, so setting just an offset
// makes this true while GetTexture still gives null.
bool Material::HasProperty(const std::string& name) const {
    return colors_.count(name) || floats_.count(name) || textures_.count(name);
}

Color Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    if (it != colors_.end()) return it->second;
    return name == "_Color" ? Color::White() : Color::Clear();
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// Looks up with find, as the other getters do, so that reading an unknown name adds no entry and
// HasProperty stays unaffected.
Texture2D* Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

// Builds the material section by section and gives up at the first bad entry, so callers get a
// complete material or null, never a partial one. Each of the three sections may be absent. The
// error pointer may be null.
std::unique_ptr<Material> Material::FromJson(const Json& j, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Material> {
        if (error) *error = "material " + name + ": " + why;
        return nullptr;
    };
    if (!j.is_object()) return fail("not a JSON object");
    auto m = std::make_unique<Material>(j.value("shader", std::string("Standard")));
    m->SetName(name);
    // Reads exactly n numbers from an array. It may have filled part of the output when it returns
    // false, so the output counts only on success.
    auto floats = [](const Json& v, int n, float* out) {
        if (!v.is_array() || static_cast<int>(v.size()) != n) return false;
        for (int i = 0; i < n; ++i) {
            if (!v[i].is_number()) return false;
            out[i] = v[i].get<float>();
        }
        return true;
    };
    if (j.contains("colors")) {
        if (!j["colors"].is_object()) return fail("\"colors\" must be an object of name: colour");
        for (auto& [k, v] : j["colors"].items()) {
            Color c;
            float f[4];
            // A string that fails to parse as hex falls through to the array test, fails there too
            // as it is no array, and ends in the error below.
            if (v.is_string() && Color::TryParseHex(v.get<std::string>(), c))
                m->SetColor(k, c);
            else if (floats(v, 4, f))
                m->SetColor(k, Color(f[0], f[1], f[2], f[3]));
            else
                return fail("colour \"" + k + "\" must be \"#RRGGBBAA\" or [r, g, b, a]");
        }
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) return fail("\"floats\" must be an object of name: number");
        for (auto& [k, v] : j["floats"].items()) {
            if (!v.is_number()) return fail("float \"" + k + "\" is not a number");
            m->SetFloat(k, v.get<float>());
        }
    }
    if (j.contains("textures")) {
        if (!j["textures"].is_object()) return fail("\"textures\" must be an object of name: texture");
        for (auto& [k, v] : j["textures"].items()) {
            std::string tex;
            float f[2];
            if (v.is_string()) {
                tex = v.get<std::string>();
            } else if (v.is_object() && v.contains("texture") && v["texture"].is_string()) {
                tex = v["texture"].get<std::string>();
                if (v.contains("offset")) {
                    if (!floats(v["offset"], 2, f))
                        return fail("texture \"" + k + "\": \"offset\" must be [x, y]");
                    // Offset and scale can be stored before the texture is loaded, since all three
                    // setters write to the same slot by name; a slot without them keeps offset (0,
                    // 0) and scale (1, 1).
                    m->SetTextureOffset(k, Vector2(f[0], f[1]));
                }
                if (v.contains("scale")) {
                    if (!floats(v["scale"], 2, f))
                        return fail("texture \"" + k + "\": \"scale\" must be [x, y]");
                    m->SetTextureScale(k, Vector2(f[0], f[1]));
                }
            } else {
                return fail("texture \"" + k + "\" must be a texture name or {\"texture\": name}");
            }
            Texture2D* t = Assets::Load<Texture2D>(tex);
            // A missing texture fails the whole material instead of leaving the slot empty.
            if (!t) return fail("no texture \"" + tex + "\"");
            m->SetTexture(k, t);
        }
    }
    return m;
}

void Material::RegisterLoader() {
    Assets::RegisterLoader<Material>(
        [](const std::string& name, const std::filesystem::path&) -> std::unique_ptr<Asset> {
            auto text = Assets::ReadContentFile("render/materials/" + name + ".json");
            // A missing file gives null without a log entry here, while a file that exists but is
            // malformed is logged below.
            if (!text) return nullptr;
            std::string error;
            // Parsing with exceptions turned off yields a discarded value for broken JSON. That is
            // not an object, so FromJson reports it like any other bad input.
            auto m = FromJson(Json::parse(*text, nullptr, false), name, &error);
            if (!m) LogError(error);
            return m;
        });
}

void Shader::SetGlobalColor(const std::string& n, Color c) {
    G().colors[n] = c;
}
// An unset name reads as clear, "_Color" included, unlike Material::GetColor, which gives white
// for that name.
Color Shader::GetGlobalColor(const std::string& n) {
    auto it = G().colors.find(n);
    return it == G().colors.end() ? Color::Clear() : it->second;
}
void Shader::SetGlobalFloat(const std::string& n, float v) {
    G().floats[n] = v;
}
float Shader::GetGlobalFloat(const std::string& n) {
    auto it = G().floats.find(n);
    return it == G().floats.end() ? 0.0f : it->second;
}
void Shader::SetGlobalTexture(const std::string& n, Texture2D* t) {
    G().textures[n] = t;
}
Texture2D* Shader::GetGlobalTexture(const std::string& n) {
    auto it = G().textures.find(n);
    return it == G().textures.end() ? nullptr : it->second.get();
}
void Shader::ClearGlobals() {
    G() = Globals();
}

// ---- renderers ----

Renderer::Renderer() {
    // Called for its side effects: it registers the asset loaders and attaches the render system
    // to the current runtime before this renderer is used.
    Sys();
}
Renderer::~Renderer() = default;

// Derived Describe methods call this first so that the slots are described for them too, under the
// name "materials" rather than the member's own name.
void Renderer::DescribeBase(TypeBuilder& t) {
    t.Field("materials", &Renderer::slots_);
}

Material* Renderer::SharedMaterial() const {
    return slots_.empty() ? nullptr : slots_[0].get();
}

// Replaces slot 0 only, creating it if needed; further slots stay as they are. No copy is made, so
// edits to the material show on every renderer that holds it.
void Renderer::SetSharedMaterial(Material* m) {
    if (slots_.empty()) slots_.emplace_back();
    slots_[0] = m;
}

std::vector<Material*> Renderer::SharedMaterials() const {
    std::vector<Material*> out;
    for (auto& s : slots_) out.push_back(s.get());
    return out;
}

// Sets the slot count as well as the contents; null entries are kept as empty slots.
void Renderer::SetSharedMaterials(const std::vector<Material*>& ms) {
    slots_.clear();
    for (Material* m : ms) slots_.emplace_back(m);
}

// Makes the slot's material private to this renderer on first request and returns the same copy
// afterwards. The copy is recognised by pointer, so assigning another shared material to the slot
// leads to a new copy next time. An empty slot gets a default material named "Default (Instance)".
Material* Renderer::Own(size_t slot) {
    if (slot >= slots_.size()) return nullptr;
    Material* current = slots_[slot].get();
    for (auto& o : owned_)
        if (o.get() == current) return current;  // already this renderer's copy
    std::unique_ptr<Material> copy =
        current ? std::make_unique<Material>(*current) : std::make_unique<Material>();
    copy->SetName((current ? current->Name() : std::string("Default")) + " (Instance)");
    owned_.push_back(std::move(copy));
    slots_[slot] = owned_.back().get();
    return owned_.back().get();
}

// Even a caller that only reads triggers the copy; SharedMaterial reads without one.
Material* Renderer::GetMaterial() {
    if (slots_.empty()) slots_.emplace_back();
    return Own(0);
}

// Copies the material of every slot that has no copy yet. With no slots it returns an empty list,
// whereas GetMaterial would add a slot.
std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < slots_.size(); ++i) out.push_back(Own(i));
    return out;
}

void MeshRenderer::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("mesh", &MeshRenderer::mesh);
}

void SkinnedMeshRenderer::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("mesh", &SkinnedMeshRenderer::mesh);
    t.Field("rootBone", &SkinnedMeshRenderer::rootBone);
    t.Field("bones", &SkinnedMeshRenderer::bones);
}

void SpriteRenderer::Describe(TypeBuilder& t) {
    DescribeBase(t);
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
}

// ---- cameras and lights ----

void Camera::Describe(TypeBuilder& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("drawsOverUi", &Camera::drawsOverUi);
}

Camera::~Camera() {
    // The main camera is cached as a plain pointer, so it must be dropped here or Main would
    // follow a dangling one.
    if (MainCameraComponent() == this) SetMainCameraComponent(nullptr);
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

// Answers from the cache while the cached camera is active, without looking at its tag again;
// otherwise it searches the active cameras and caches the first match. Null means that no active
// camera has the tag.
Camera* Camera::Main() {
    auto* c = dynamic_cast<Camera*>(MainCameraComponent());
    if (c && c->IsActiveAndEnabled()) return c;
    for (Camera* other : AllCameras())
        if (other->CompareTag("MainCamera")) {
            SetMainCameraComponent(other);
            return other;
        }
    return nullptr;
}

void Camera::OnEnable() {
    // A main camera that is already active keeps its place; a second tagged camera does not
    // displace it.
    if (CompareTag("MainCamera") && !Main()) SetMainCameraComponent(this);
}

void Camera::OnDisable() {
    // Clearing the cache makes the next Main call search for another tagged camera.
    if (MainCameraComponent() == this) SetMainCameraComponent(nullptr);
}

int Camera::PixelWidth() const {
    // At least 1, so that Aspect and the pixel-to-viewport divisions never divide by zero when the
    // screen reports no size.
    return std::max(1, Screen::Width());
}
int Camera::PixelHeight() const {
    return std::max(1, Screen::Height());
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (projection_) return *projection_;
    if (orthographic) {
        // orthographicSize is half the visible height: size 5 at aspect 2 spans y from -5 to 5 and
        // x from -10 to 10.
        const float h = orthographicSize, w = orthographicSize * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Matrix4x4& projection) { projection_ = projection; }

void Camera::ResetProjectionMatrix() { projection_.reset(); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // The transform's local space looks along +z, so z is negated after the world-to-local step: a
    // point 10 ahead of the camera ends up at z = -10.
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * GetTransform()->WorldToLocalMatrix();
}

// Maps the view to 0..1 on both axes, with z as the depth in the camera's local space in all three
// branches. With a perspective view, points behind the camera come out mirrored yet may still lie
// within 0..1, so callers must check that z is positive.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 p = GetTransform()->InverseTransformPoint(world);
    if (projection_) {
        const Vector4 view = WorldToCameraMatrix() * Vector4(world.x, world.y, world.z, 1);
        const Vector4 clip = *projection_ * view;
        // A point level with the eye has w near 0; the floor keeps the division finite. The
        // perspective branch does the same with z.
        const float w = std::fabs(clip.w) < 1e-6f ? 1e-6f : clip.w;
        return Vector3(0.5f + 0.5f * clip.x / w, 0.5f + 0.5f * clip.y / w, p.z);
    }
    if (orthographic) {
        return Vector3(0.5f + p.x / (2 * orthographicSize * Aspect()), 0.5f + p.y / (2 * orthographicSize),
                       p.z);
    }
    // t is half the view height at depth 1. With a 60 degree field of view t is about 0.577, so a
    // point at local y = 1, z = 5 lands at 0.5 + 0.5 / (5 * 0.577), about 0.673.
    const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float z = std::fabs(p.z) < 1e-6f ? 1e-6f : p.z;
    return Vector3(0.5f + 0.5f * p.x / (z * t * Aspect()), 0.5f + 0.5f * p.y / (z * t), p.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return Vector3(v.x * PixelWidth(), v.y * PixelHeight(), v.z);
}

// Ignores viewport.z. The ray starts on the near plane, not at the camera's position, in all three
// branches, which must agree with WorldToViewportPoint for picking to match what is seen.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Transform* tr = GetTransform();
    // Moves 0..1 to -1..1, so the centre of the view becomes (0, 0).
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    if (projection_) {
        // Unproject the near and far points of the pixel through the set projection.
        const Matrix4x4 toWorld = (*projection_ * WorldToCameraMatrix()).Inverse();
        const Vector3 nearPoint = toWorld.MultiplyPoint(Vector3(nx, ny, -1));
        const Vector3 farPoint = toWorld.MultiplyPoint(Vector3(nx, ny, 1));
        return Ray(nearPoint, (farPoint - nearPoint).Normalized());
    }
    if (orthographic) {
        const Vector3 local(nx * orthographicSize * Aspect(), ny * orthographicSize, nearClipPlane);
        // Orthographic rays are parallel: the pixel shifts the origin and the direction stays the
        // camera's forward.
        return Ray(tr->TransformPoint(local), tr->Forward());
    }
    const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const Vector3 dir = tr->TransformDirection(Vector3(nx * t * Aspect(), ny * t, 1));
    // The direction has local z = 1, so multiplying it by nearClipPlane puts the origin exactly at
    // the near distance.
    return Ray(tr->TransformPoint(Vector3(nx * t * Aspect(), ny * t, 1) * nearClipPlane), dir);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(Vector3(screen.x / PixelWidth(), screen.y / PixelHeight(), 0));
}

// Inverse of WorldToScreenPoint. In the perspective branch a screen.z of 0 gives the camera's own
// position for every pixel, so callers need to pass a real depth.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float nx = screen.x / PixelWidth() * 2 - 1, ny = screen.y / PixelHeight() * 2 - 1;
    if (projection_) {
        // ViewportPointToRay expects 0..1, so nx and ny are converted back here.
        const Ray ray = ViewportPointToRay(Vector3(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, 0));
        const Vector3 forward = GetTransform()->Forward();
        const float along = Vector3::Dot(ray.direction, forward);
        const Vector3 eye = GetTransform()->Position();
        const float startDepth = Vector3::Dot(ray.origin - eye, forward);
        if (std::fabs(along) < 1e-6f) return ray.origin;
        // screen.z is measured along forward, but the ray leans away from it and already starts
        // some way in front. For depth 10, a start depth of 0.3 and along = 0.8, the step is 9.7 /
        // 0.8 = 12.125. A ray at right angles to forward never gains depth, hence the early return
        // above.
        return ray.origin + ray.direction * ((screen.z - startDepth) / along);
    }
    if (orthographic)
        return GetTransform()->TransformPoint(
            Vector3(nx * orthographicSize * Aspect(), ny * orthographicSize, screen.z));
    const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return GetTransform()->TransformPoint(Vector3(nx * t * Aspect() * screen.z, ny * t * screen.z, screen.z));
}

void Light::Describe(TypeBuilder& t) {
    t.Field("type", &Light::type);
    t.Field("intensity", &Light::intensity);
    t.Field("color", &Light::color);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
}

// ---- particles ----

void ParticleSystem::Describe(TypeBuilder& t) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
}

ParticleSystem::~ParticleSystem() {
    auto& v = Sys().particles;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn fn) {
    // Without children only this system is touched. Otherwise this one is not called separately,
    // so it is reached as part of the child list.
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : GetGameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

// Starts or resumes emission. The clock restarts only if a run has finished or nothing is left of
// it; calling this on a system that is already emitting does not rewind it.
void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (!p.emitting_ && (p.time_ >= p.duration || p.IsStopped())) p.time_ = 0;
        p.emitting_ = true;
        p.stoppedByUser_ = false;
    });
}

// The flag set here makes IsPlaying false at once, while IsAlive stays true until the last
// particle dies. Dropping the carry keeps a leftover fraction from adding to the next run.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& p) {
        p.emitting_ = false;
        p.stoppedByUser_ = true;
        p.time_ = 0;
        p.emitCarry_ = 0;
        if (clear) p.ages_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    // Leaves emission and the emitted count alone, so later particles go on with fresh serial
    // numbers.
    ForTree(withChildren, [](ParticleSystem& p) { p.ages_.clear(); });
}

// Works whether or not the system is emitting. Particles beyond maxParticles are dropped, not
// queued, and get no serial number; a zero or negative count does nothing. New ones go to the back
// with age 0, which keeps the list oldest first.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(ages_.size()) < maxParticles; ++i) {
        ages_.push_back(0);
        ++emitted_;
    }
}

void ParticleSystem::OnEnable() {
    auto& v = Sys().particles;
    // The check for an existing entry matters because a system listed twice would be advanced
    // twice per frame.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    if (playOnAwake && !started_) {
        started_ = true;
        // Automatic play happens once, on the first enable. Children are left out because each
        // decides by its own playOnAwake.
        Play(false);
    }
}

// Leaving the list freezes the system: ages, clock and emission state stay put and carry on from
// there after the next enable.
void ParticleSystem::OnDisable() {
    auto& v = Sys().particles;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Ages and removes particles before emitting, so those born in this step start at age 0 and are
// first aged in the next one.
void ParticleSystem::Advance(float dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    for (float& a : ages_) a += dt;
    ages_.erase(std::remove_if(ages_.begin(), ages_.end(), [&](float a) { return a >= startLifetime; }),
                ages_.end());
    if (!emitting_) return;
    float span = dt;
    if (!loop && time_ + dt >= duration) {
        // On the last step of a non-looping run only the time left counts: with duration 5 and
        // time 4.75, a step of 0.5 emits for 0.25 seconds. The clock still ends past the duration,
        // by which Play recognises a finished run.
        span = std::max(0.0f, duration - time_);
        emitting_ = false;
    }
    time_ = loop && duration > 0 ? std::fmod(time_ + dt, duration) : time_ + dt;
    // Carries the fraction over so that the average rate holds at any frame rate: at 10 per second
    // and steps of 0.25, the first step gives 2.5, emits 2 and keeps 0.5, and the second reaches 3
    // and emits 3.
    emitCarry_ += span * emissionRate;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
}

// ---- render settings and capture ----

bool RenderSettings::Fog() {
    return RS().fog;
}
void RenderSettings::SetFog(bool on) {
    RS().fog = on;
}
Color RenderSettings::FogColor() {
    return RS().fogColor;
}
void RenderSettings::SetFogColor(Color c) {
    RS().fogColor = c;
}
FogMode RenderSettings::GetFogMode() {
    return RS().fogMode;
}
void RenderSettings::SetFogMode(FogMode m) {
    RS().fogMode = m;
}
float RenderSettings::FogDensity() {
    return RS().fogDensity;
}
void RenderSettings::SetFogDensity(float d) {
    // Negative values become 0, and so does NaN, because std::max returns its first argument when
    // the comparison is false.
    RS().fogDensity = std::max(0.0f, d);
}
float RenderSettings::FogStartDistance() {
    return RS().fogStart;
}
void RenderSettings::SetFogStartDistance(float d) {
    RS().fogStart = d;
}
float RenderSettings::FogEndDistance() {
    return RS().fogEnd;
}
void RenderSettings::SetFogEndDistance(float d) {
    RS().fogEnd = d;
}
Color RenderSettings::AmbientLight() {
    return RS().ambient;
}
void RenderSettings::SetAmbientLight(Color c) {
    RS().ambient = c;
}
Color RenderSettings::AmbientGroundColor() {
    return RS().ambientGround;
}
void RenderSettings::SetAmbientGroundColor(Color c) {
    RS().ambientGround = c;
}
AmbientMode RenderSettings::GetAmbientMode() {
    return RS().ambientMode;
}
void RenderSettings::SetAmbientMode(AmbientMode m) {
    RS().ambientMode = m;
}
float RenderSettings::AmbientIntensity() {
    return RS().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float i) {
    RS().ambientIntensity = std::max(0.0f, i);
}
// Also turns post effects back on, as that switch is stored outside Settings.
void RenderSettings::Reset() {
    RS() = Settings();
    PostEffect::SetSwitchedOn(true);
}

namespace {
// The initialiser runs for its side effect, registering the enum names during static
// initialisation; the value itself carries no information.
const bool kRenderEnumNames = [] {
    RegisterEnumNames(typeid(FogMode), {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}});
    RegisterEnumNames(typeid(AmbientMode), {{"Flat", 0}, {"Gradient", 1}});
    return true;
}();
bool gPostEffectsOn = true;
}  // namespace

// Overwrites every field of Settings, so nothing from the previous scene remains and no Reset is
// needed first; a field added there has to be added here too. Going through the setters applies
// their clamping. The post-effect switch is not touched.
void SceneRenderSettings::Apply() const {
    RenderSettings::SetFog(fog);
    RenderSettings::SetFogMode(fogMode);
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetFogDensity(fogDensity);
    RenderSettings::SetFogStartDistance(fogStartDistance);
    RenderSettings::SetFogEndDistance(fogEndDistance);
    RenderSettings::SetAmbientMode(ambientMode);
    RenderSettings::SetAmbientLight(ambientSkyColor);
    RenderSettings::SetAmbientGroundColor(ambientGroundColor);
    RenderSettings::SetAmbientIntensity(ambientIntensity);
}

bool PostEffect::SwitchedOn() {
    return gPostEffectsOn;
}
void PostEffect::SetSwitchedOn(bool on) {
    gPostEffectsOn = on;
}

void ScreenCapture::SetHook(Hook hook) {
    CaptureHook() = std::move(hook);
}

// Never returns null: without a hook, or when the hook yields nothing, the result is an opaque
// black image of the screen's size. CaptureScreenshot dereferences it on that basis.
std::unique_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    if (CaptureHook())
        if (auto t = CaptureHook()()) return t;
    return std::make_unique<Texture2D>(std::max(1, Screen::Width()), std::max(1, Screen::Height()),
                                       Color32(0, 0, 0, 255));
}

// Writes the PNG into the persistent data folder, replacing a file of the same name. Failures are
// logged and return false, with the reason also stored if error is not null.
bool ScreenCapture::CaptureScreenshot(const std::string& fileName, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        LogError("ScreenCapture: " + why);
        return false;
    };
    const std::filesystem::path name(fileName);
    if (fileName.empty() || name.has_parent_path() || name.is_absolute() || fileName == "." ||
        fileName == "..")
        return fail("the file name must be a plain name without folders: \"" + fileName + "\"");
    if (Application::PersistentDataPath().empty()) return fail("there is no data folder");
    const auto path = Application::PersistentDataPath() / name;
    const auto png = CaptureScreenshotAsTexture()->EncodeToPNG();
    std::error_code ec;
    // The error code is not tested here; if the folder cannot be made, opening the file below
    // fails and is reported there.
    std::filesystem::create_directories(path.parent_path(), ec);
    // The image goes to a temporary name first and is renamed when complete, so a failed write
    // does not damage an existing screenshot of that name.
    const auto tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Output is buffered, so a full disk may only show up on flush; the stream has to be
        // tested after it. The enclosing block closes the file before the rename, which Windows
        // can refuse for an open file.
        out.flush();
        if (!out) return fail("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) return fail("cannot write " + path.string() + ": " + ec.message());
    return true;
}

}  // namespace engine

/*
 * Draws the scene's meshes, outlines, sprites and particles with OpenGL, camera by camera in
 * rising depth, and lays the post effect over the result. Draw and DrawOverUi both go through
 * DrawView, which gathers renderers and lights once, picks a shader made for that light and fog
 * set-up, then groups the renderers each camera sees into instanced draws. The helpers called from
 * DrawView rely on its program being in use and its view and projection set. They share that
 * program's uniforms and the GL depth and blend state, so a step that changes the unlit flag, the
 * outline or depth writing puts it back. Init must succeed first, with a GL context current.
 */
#include "platform/window/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"

namespace window {
namespace {

// The limit for directional lights and, separately, for point and spot lights together. It must
// stay below 10, because Program packs each count into one decimal digit of its key.
constexpr int kMaxLights = 8;
// Must equal the length of uJoints in the vertex shader, since UploadJoints sends this many
// matrices at once.
constexpr size_t kMaxJoints = 64;
constexpr GLsizei kInstanceFloats = 16 + 9;  // model matrix, normal matrix

// The transform named `name` at or below `t`, depth first.
engine::Transform* FindBelow(engine::Transform* t, const std::string& name) {
    // A null start is allowed and finds nothing; UploadJoints then falls back to the rest matrix.
    if (!t) return nullptr;
    if (t->GetGameObject() && t->GetGameObject()->Name() == name) return t;
    for (int i = 0; i < t->ChildCount(); ++i)
        if (engine::Transform* f = FindBelow(t->GetChild(i), name)) return f;
    return nullptr;
}

// A skinned vertex ignores aModel, because its joint matrices already lead to world space. vDepth
// is minus view z, as the camera looks along -z in view space. For the outline the push is
// multiplied by w, which cancels the perspective divide and keeps the band equally wide at any
// distance; a normal pointing almost straight along the view has no direction on the screen and is
// not pushed.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in mat4 aModel;   // per instance (5..8)
layout(location = 9) in mat3 aNormal3;  // per instance (9..11): the model's inverse transpose
uniform mat4 uView, uProj;
uniform int uSkinned;
uniform mat4 uJoints[64];  // bone to world, times the inverse bind matrix
uniform vec4 uUvTransform;
uniform vec2 uOutline;  // > 0: the outline pass, pushed out across the screen by this much (clip units)
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out float vDepth;
void main() {
    vec4 world;
    if (uSkinned == 1) {
        mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                    aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
        world = skin * vec4(aPos, 1.0);
        vNormal = mat3(skin) * aNormal;
    } else {
        world = aModel * vec4(aPos, 1.0);
        vNormal = aNormal3 * aNormal;
    }
    vec4 view = uView * world;
    vWorld = world.xyz;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vDepth = -view.z;
    gl_Position = uProj * view;
    if (uOutline.x > 0.0) {
        vec2 across = (uProj * vec4(mat3(uView) * normalize(vNormal), 0.0)).xy;
        float l = length(across);
        if (l > 1e-5) gl_Position.xy += across / l * uOutline * gl_Position.w;
    }
}
)";

// Made per light and fog set-up (DIR_LIGHTS, POINT_LIGHTS, SPOT_LIGHTS, FOG_MODE defined in front): loops of a
// fixed length unroll, which a software rasteriser runs far faster than a loop over a uniform count; the cone
// is worked out only when a spot light is among the point lights (all round, it is 1).
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vDepth;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uAmbient, uAmbientGround;  // sky and ground (the same when flat)
#if DIR_LIGHTS > 0
uniform vec3 uDirTowards[DIR_LIGHTS];  // direction towards the light
uniform vec3 uDirColor[DIR_LIGHTS];    // colour * intensity
#endif
#if POINT_LIGHTS > 0
uniform vec4 uPointPos[POINT_LIGHTS];  // position, range
uniform vec3 uPointColor[POINT_LIGHTS];
uniform vec4 uPointCone[POINT_LIGHTS];  // spot lights: the direction it shines, the cosine of half its angle (-2: all round)
#endif
uniform vec4 uFogColor;
uniform vec3 uFog;  // density, start, end
uniform int uUnlit;
uniform vec4 uRim;  // rim colour, its alpha the strength (0: none)
uniform vec3 uEye;
out vec4 outColor;
void main() {
    vec4 base = uColor * texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    vec3 light = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
#if DIR_LIGHTS > 0
    for (int i = 0; i < DIR_LIGHTS; ++i) light += uDirColor[i] * max(dot(n, uDirTowards[i]), 0.0);
#endif
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float r = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
#if SPOT_LIGHTS
        float cone = smoothstep(uPointCone[i].w, mix(uPointCone[i].w, 1.0, 0.1), dot(-d / max(dist, 1e-4), uPointCone[i].xyz));
        light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * r * r * cone;
#else
        light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * r * r;
#endif
    }
#endif
    vec3 c = uUnlit == 1 ? base.rgb : base.rgb * light;
    if (uRim.a > 0.0 && uUnlit == 0) {
        float edge = 1.0 - max(dot(n, normalize(uEye - vWorld)), 0.0);
        c += uRim.rgb * (uRim.a * edge * edge * edge);
    }
#if FOG_MODE == 1
    c = mix(uFogColor.rgb, c, clamp((uFog.z - vDepth) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0));
#elif FOG_MODE == 2
    c = mix(uFogColor.rgb, c, exp(-uFog.x * vDepth));
#elif FOG_MODE == 3
    c = mix(uFogColor.rgb, c, exp(-(uFog.x * vDepth) * (uFog.x * vDepth)));
#endif
    outColor = vec4(c, base.a);
}
)";

// A material's own "_Color" and "_MainTex", else the global shader value of that name (a global colour
// counts as set unless it is fully clear), else white and no texture.
engine::Color MainColor(const engine::Material* m) {
    if (m && m->HasProperty("_Color")) return m->GetMainColor();
    const engine::Color g = engine::Shader::GetGlobalColor("_Color");
    if (g.r != 0 || g.g != 0 || g.b != 0 || g.a != 0) return g;
    return engine::Color::White();
}

// How wide outlines are, in pixels.
constexpr float kOutlinePixels = 2.5f;

// A material's "_OutlineColor" and "_RimColor"; fully clear (none) when it has no such property.
engine::Color OptionalColor(const engine::Material* m, const char* name) {
    // Callers read the alpha alone to tell whether the effect is on, so a clear colour and a
    // missing property mean the same.
    return m && m->HasProperty(name) ? m->GetColor(name) : engine::Color(0, 0, 0, 0);
}

// A material that has the property is not given the global texture, even if its own is null. A
// null result makes the mesh pass bind the white texture, so the colour shows alone.
engine::Texture2D* MainTexture(const engine::Material* m) {
    if (m && m->HasProperty("_MainTex")) return m->MainTexture();
    return engine::Shader::GetGlobalTexture("_MainTex");
}

// One renderer to draw. The mesh name points into the renderer itself, so a Slot must not outlive
// it; DrawView builds the list afresh on every call. The skinned pointer is the same renderer by
// its own type, null for a static one.
struct Slot {
    engine::Renderer* renderer;
    const std::string* mesh;
    engine::SkinnedMeshRenderer* skinned = nullptr;
};

}  // namespace

// Builds the plainest program (no lights, no fog) up front, so that a shader that cannot compile
// shows at start and not in the first frame. The post pass is set up only if that worked.
bool SceneDrawer::Init(std::string* error) {
    return Program(0, 0, false, 0, error) != 0 && post_.Init(error);
}

// Returns the program for one light and fog set-up, building it on first use. The key gives each
// number its own decimal place: one directional light, two point lights with a spot among them and
// fog mode 3 make 1000 + 100 + 20 + 3 = 1123. Different set-ups therefore cannot share a key while
// the counts and the mode stay below 10.
GLuint SceneDrawer::Program(int dirLights, int pointLights, bool spots, int fogMode, std::string* error) {
    const int key = (spots ? 1000 : 0) + dirLights * 100 + pointLights * 10 + fogMode;
    if (auto it = programs_.find(key); it != programs_.end()) return it->second;
    // GLSL wants the version line before everything else, so it is put here with the defines
    // behind it, and kFragment carries none of its own.
    const std::string fragment = "#version 330 core\n#define DIR_LIGHTS " + std::to_string(dirLights) +
                                 "\n#define POINT_LIGHTS " + std::to_string(pointLights) +
                                 "\n#define SPOT_LIGHTS " + (spots ? "1" : "0") + "\n#define FOG_MODE " +
                                 std::to_string(fogMode) + "\n" + kFragment;
    std::string why;
    GLuint p = BuildProgram(kVertex, fragment.c_str(), &why);
    if (!p) {
        if (error) *error = why;
        engine::LogError("Window: 3D shader: " + why);
    }
    // A failure is stored too, as 0: it is logged once and not compiled again each frame. Later
    // calls for that set-up return 0 from the map and leave the error text untouched.
    return programs_[key] = p;
}

// Needs the GL context still current. Failed set-ups are in the map as 0 and are passed over;
// post_ deletes its own objects in its destructor.
SceneDrawer::~SceneDrawer() {
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    for (auto& [key, p] : programs_)
        if (p) glDeleteProgram(p);
}

// Fills uJoints for one skinned draw. The program must be in use, and rest is the renderer's own
// local-to-world matrix.
void SceneDrawer::UploadJoints(const engine::SkinnedMeshRenderer& r, const GpuMesh& mesh,
                               const engine::Matrix4x4& rest, GLint location) {
    // Each joint follows the renderer's bone of the same name (its list first, then below the root bone or
    // the renderer's object); a joint with no bone stays in its bind pose under the renderer.
    std::vector<float> m(kMaxJoints * 16, 0);
    // Without a root bone the search starts at the renderer's own object, so only bones at or
    // below it are found by name.
    engine::Transform* root = r.rootBone ? r.rootBone.get() : r.GetTransform();
    // Joints past the 64th get no matrix.
    for (size_t j = 0; j < mesh.joints.size() && j < kMaxJoints; ++j) {
        engine::Transform* bone = nullptr;
        // The loop does not stop at a match: if two bones in the list share the name, the later
        // one is used.
        for (const auto& b : r.bones)
            if (b && b->GetGameObject() && b->GetGameObject()->Name() == mesh.joints[j]) bone = b.get();
        if (!bone) bone = FindBelow(root, mesh.joints[j]);
        // The inverse bind matrix takes a vertex from mesh space into the joint's own space, and
        // the bone's present matrix takes it from there to the world. The rest matrix stands for
        // the whole product, so a joint without a bone moves with the renderer as a rigid part.
        const engine::Matrix4x4 world =
            bone ? bone->LocalToWorldMatrix() * mesh.inverseBind[j] : rest;
        std::memcpy(&m[j * 16], &world.m[0][0], 16 * sizeof(float));
    }
    // All 64 go up, the unused ones as zeros, so no matrix of the mesh drawn before stays behind.
    glUniformMatrix4fv(location, static_cast<GLsizei>(kMaxJoints), GL_FALSE, m.data());
}

// Uploads quad vertices of eight floats each (position, normal, texture coordinate) and leaves
// their vertex array bound, ready for glDrawArrays. Sprites and particles share the one buffer, so
// each upload replaces the last and must be drawn before the next.
void SceneDrawer::BindWorldQuads(const std::vector<float>& v) {
    if (!particleVao_) {
        glGenVertexArrays(1, &particleVao_);
        glBindVertexArray(particleVao_);
        glGenBuffers(1, &particleVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        // 32 bytes a vertex: the position at byte 0, the normal at 12, the texture coordinate at
        // 24.
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    }
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    // Vertices are in world space: the per-instance matrices stay at identity (arrays off).
    const float one[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Constant attribute values belong to the context and not to the vertex array, and an
    // instanced mesh draw in between can leave them undefined, so they are set at every call. The
    // 3-float form reads the first three numbers of a row, which gives the 3 x 3 identity for
    // normals.
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(5 + c, one[c]);
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3fv(9 + c, one[c]);
}

// Draws the sprites this camera sees, after its solid meshes. Depth testing stays on, so meshes in
// front still hide them. On return depth writing is on and the unlit flag off again, while
// blending is left on.
void SceneDrawer::DrawSprites(const engine::Camera& cam, GLint uSkinned, GLint uColor, GLint uUv, GLint uUnlit) {
    // Each sprite is a quad in its object's x-y plane, its pixels at 100 to the metre (scaled by the
    // transform), unlit in its colour, see-through where its pixels are, writing no depth; far ones first.
    struct Item {
        engine::SpriteRenderer* r;
        float distance;
    };
    std::vector<Item> items;
    const engine::Vector3 eye = cam.GetTransform()->Position();
    for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
        if (!r->IsActiveAndEnabled() || r->sprite.empty()) continue;
        const int layer = r->GetGameObject()->Layer();
        // Bit n of the mask stands for layer n, so layer 5 is drawn only if bit 5 is set. A layer
        // outside 0..31 has no bit and is drawn by every camera; the test also keeps the shift in
        // range.
        if (layer >= 0 && layer < 32 && !((cam.cullingMask >> layer) & 1)) continue;
        items.push_back({r, (r->GetTransform()->Position() - eye).Magnitude()});
    }
    // Leaves before any GL state is touched.
    if (items.empty()) return;
    // Blending needs the far ones drawn first. Sprites at equal distance keep the order in which
    // they were found, so they do not swap between frames through the sort.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glUniform1i(uSkinned, 0);
    glUniform1i(uUnlit, 1);
    glUniform4f(uUv, 1, 1, 0, 0);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    std::vector<float> v;
    for (const Item& item : items) {
        engine::SpriteRenderer* r = item.r;
        engine::Rect uv(0, 0, 1, 1);
        engine::Vector2 pixels;
        GLuint tex = 0;
        // The sprite pages are asked first; a name not found there is loaded as a whole texture,
        // which keeps the full 0..1 rectangle. A name that is neither is skipped.
        if (auto found = pages_.Sprite(r->sprite)) {
            uv = found->uv;
            pixels = found->pixels;
            tex = textures_.Get(*found->page);
        } else if (auto* image = engine::Assets::Load<engine::Texture2D>(r->sprite)) {
            pixels = {static_cast<float>(image->Width()), static_cast<float>(image->Height())};
            tex = textures_.Get(*image);
        } else {
            continue;
        }
        // Half the size in units: 50 pixels across give 0.25 to each side of the middle, so 0.5 in
        // all.
        const float hw = pixels.x / 200, hh = pixels.y / 200;
        // Flipping swaps the texture coordinates and leaves the corners where they are, so the
        // quad stays in place.
        float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
        if (r->flipX) std::swap(u0, u1);
        if (r->flipY) std::swap(v0, v1);
        const engine::Matrix4x4 m = r->GetTransform()->LocalToWorldMatrix();
        // The unlit shader path does not use the normal; it is filled because the vertex layout
        // has a place for it.
        const engine::Vector3 back = -1.0f * r->GetTransform()->Forward();
        const float corners[6][4] = {{-hw, -hh, u0, v0}, {hw, -hh, u1, v0}, {hw, hh, u1, v1},
                                     {-hw, -hh, u0, v0}, {hw, hh, u1, v1},  {-hw, hh, u0, v1}};
        v.clear();
        for (const auto& c : corners) {
            const engine::Vector3 q = m.MultiplyPoint3x4({c[0], c[1], 0});
            v.insert(v.end(), {q.x, q.y, q.z, back.x, back.y, back.z, c[2], c[3]});
        }
        // One upload and one draw per sprite: texture and colour may differ from sprite to sprite,
        // and the far-to-near order has to hold.
        BindWorldQuads(v);
        glUniform4f(uColor, r->color.r, r->color.g, r->color.b, r->color.a);
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    // glClear obeys the depth mask, so with writing left off the next camera could not clear its
    // depth.
    glDepthMask(GL_TRUE);
    glUniform1i(uUnlit, 0);
}

// Works out every particle from its age alone: the place is the emitter's present position plus
// direction times speed times age. Moving or turning the emitter therefore carries its live
// particles along. The GL state is put back as in DrawSprites, system by system.
void SceneDrawer::DrawParticles(const engine::Camera& cam, GLint uSkinned, GLint uColor, GLint uUv, GLint uUnlit) {
    // Camera-facing quads, unlit, blended, not writing depth; one draw per particle system.
    const engine::Transform* ct = cam.GetTransform();
    // The camera's axes, so that every quad lies parallel to the screen.
    const engine::Vector3 right = ct->Right(), up = ct->Rotation() * engine::Vector3::Up(), back = -1.0f * ct->Forward();
    std::vector<float> v;
    for (engine::ParticleSystem* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        if (!ps->IsActiveAndEnabled() || ps->Ages().empty()) continue;
        const int layer = ps->GetGameObject()->Layer();
        if (layer >= 0 && layer < 32 && !((cam.cullingMask >> layer) & 1)) continue;
        const engine::Transform* t = ps->GetTransform();
        const engine::Vector3 origin = t->Position(), fwd = t->Forward(), tr = t->Right(),
                              tu = t->Rotation() * engine::Vector3::Up();
        const float h = ps->startSize / 2;
        v.clear();
        // The n-th age belongs to serial FirstSerial() + n, so the two must stay in step for a
        // particle to keep its direction from frame to frame.
        std::uint64_t serial = ps->FirstSerial();
        for (float age : ps->Ages()) {
            // A direction inside a 25 degree cone, fixed per particle by its serial number.
            std::uint64_t x = (serial++ + 1) * 0x9E3779B97F4A7C15ull;
            // Folds the high bits into the low ones, which are the ones read below. The 1 added to
            // the serial keeps serial 0 from giving 0, which would send that particle straight
            // along the axis.
            x ^= x >> 31;
            // The low 16 bits give the angle round the axis, 0 to a full turn in radians.
            const float a = static_cast<float>(x & 0xFFFF) / 65535.0f * 6.2831853f;
            // The next 16 bits give the distance from the axis. The root spreads particles evenly
            // over the cone's cross-section; without it they would crowd the middle. A value of
            // 0.25 gives 0.5 * 0.4663 = 0.233, about 13 degrees off the axis.
            const float r = std::sqrt(static_cast<float>((x >> 16) & 0xFFFF) / 65535.0f) * 0.4663f;  // tan 25
            const engine::Vector3 dir = (fwd + tr * (r * std::cos(a)) + tu * (r * std::sin(a))).Normalized();
            const engine::Vector3 p = origin + dir * (ps->startSpeed * age);
            const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners) {
                const engine::Vector3 q = p + right * (c[0] * h) + up * (c[1] * h);
                // Corners run from -1 to 1, texture coordinates from 0 to 1: -1 becomes 0 and 1
                // becomes 1.
                v.insert(v.end(), {q.x, q.y, q.z, back.x, back.y, back.z, (c[0] + 1) / 2, (c[1] + 1) / 2});
            }
        }
        BindWorldQuads(v);
        const engine::Color col = ps->startColor;
        glUniform1i(uSkinned, 0);
        glUniform1i(uUnlit, 1);
        glUniform4f(uColor, col.r, col.g, col.b, col.a);
        glUniform4f(uUv, 1, 1, 0, 0);
        glBindTexture(GL_TEXTURE_2D, textures_.White());
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        // Eight floats a vertex and six vertices a particle: 10 particles make 480 floats, so 60
        // vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 8));
        glDepthMask(GL_TRUE);
        glUniform1i(uUnlit, 0);
    }
}

// Draws the cameras under the 2D layers, then the post effect once over all they drew, not once
// per camera. It has to run before the 2D layers, or the effect would change them too.
void SceneDrawer::Draw(int width, int height) {
    DrawView(width, height, false);
    if (const engine::PostEffectSettings* effect = ActivePostEffect()) post_.Apply(*effect, width, height);
}

void SceneDrawer::DrawOverUi(int width, int height) {
    // What these cameras draw marks the stencil, so their post effect leaves the 2D layers round it alone.
    glEnable(GL_STENCIL_TEST);
    // The mask governs glClear as well as drawing, so it must be open before DrawView clears the
    // stencil.
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // Only fragments that pass the depth test write the 1.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    if (DrawView(width, height, true))
        if (const engine::PostEffectSettings* effect = ActivePostEffect(true)) {
            // From here the marks are only read: the full-screen pass touches pixels holding 1 and
            // leaves the marks as they are.
            glStencilFunc(GL_EQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            post_.Apply(*effect, width, height);
        }
    glDisable(GL_STENCIL_TEST);
}

// Draws the cameras of one kind, under or over the 2D layers. Returns false if there is no such
// camera or no program, which tells DrawOverUi to leave out its effect.
bool SceneDrawer::DrawView(int width, int height, bool overUi) {
    std::vector<engine::Camera*> cameras = engine::Camera::AllCameras();
    std::erase_if(cameras, [&](const engine::Camera* c) { return c->drawsOverUi != overUi; });
    // Higher depth is drawn later and so lies on top; cameras of equal depth keep the order of
    // AllCameras.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
    glViewport(0, 0, width, height);
    if (cameras.empty()) {
        // Over the 2D layers the picture must stay as it is; under them a frame without a camera
        // is made black, so nothing of the last frame shows.
        if (overUi) return false;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return false;
    }

    std::vector<Slot> items;
    for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>())
        if (r->IsActiveAndEnabled()) items.push_back({r, &r->mesh});
    for (auto* r : engine::FindObjectsOfType<engine::SkinnedMeshRenderer>())
        if (r->IsActiveAndEnabled()) items.push_back({r, &r->mesh, r});

    // Flat float lists in the layout the glUniform calls take. The point light lists grow
    // together, so entry i of each describes the same light.
    std::vector<float> dirTowards, dirColor, pointPos, pointColor, pointCone;
    bool spots = false;
    for (auto* l : engine::FindObjectsOfType<engine::Light>()) {
        if (!l->IsActiveAndEnabled()) continue;
        const engine::Transform* t = l->GetTransform();
        const float r = l->color.r * l->intensity, g = l->color.g * l->intensity, b = l->color.b * l->intensity;
        // Three floats a light, so the lists are full at 24. Lights found after that are left out,
        // whatever their strength.
        if (l->type == engine::LightType::Directional && dirColor.size() < 3 * kMaxLights) {
            const engine::Vector3 towards = -1.0f * t->Forward();
            dirTowards.insert(dirTowards.end(), {towards.x, towards.y, towards.z});
            dirColor.insert(dirColor.end(), {r, g, b});
        } else if (l->type != engine::LightType::Directional && pointColor.size() < 3 * kMaxLights) {
            // A spot light is a point light within its cone (spotAngle across, the edge softened inwards).
            const engine::Vector3 p = t->Position();
            // The shader divides by the range, so it is kept above zero.
            pointPos.insert(pointPos.end(), {p.x, p.y, p.z, std::max(l->range, 1e-3f)});
            pointColor.insert(pointColor.end(), {r, g, b});
            const engine::Vector3 f = t->Forward();
            // Half the angle in radians: a spot angle of 60 gives 30 degrees, whose cosine, about
            // 0.866, marks the edge of the cone. The light reaches full strength a tenth of the
            // way from there to 1. An all-round light's -2 puts both ends (-2 and -1.7) below any
            // cosine, so its factor is 1.
            const float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
            spots = spots || l->type == engine::LightType::Spot;
            if (l->type == engine::LightType::Spot)
                pointCone.insert(pointCone.end(), {f.x, f.y, f.z, std::cos(half)});
            else
                pointCone.insert(pointCone.end(), {0, 0, 1, -2});
        }
    }
    const int dirs = static_cast<int>(dirColor.size() / 3), points = static_cast<int>(pointColor.size() / 3);
    // 0 means no fog; the fragment shader has code for modes 1 to 3.
    const int fogMode = engine::RenderSettings::Fog() ? static_cast<int>(engine::RenderSettings::GetFogMode()) : 0;
    const GLuint program = Program(dirs, points, spots, fogMode, nullptr);
    if (!program) return false;
    glUseProgram(program);
    // A uniform the built program does not use has location -1, and GL ignores writes to it. That
    // is why the fog values can be set below even when there is no fog.
    auto loc = [&](const char* name) { return glGetUniformLocation(program, name); };
    const GLint uView = loc("uView"), uProj = loc("uProj"), uUv = loc("uUvTransform"), uColor = loc("uColor"),
                uSkinned = loc("uSkinned"), uJoints = loc("uJoints"), uOutline = loc("uOutline"),
                uRim = loc("uRim"), uEye = loc("uEye"), uUnlit = loc("uUnlit");
    // A program keeps its uniforms from frame to frame, so the outline and the rim start from off.
    glUniform2f(uOutline, 0, 0);
    glUniform4f(uRim, 0, 0, 0, 0);
    glUniform1i(loc("uTex"), 0);
    const engine::Color amb = engine::RenderSettings::AmbientLight();
    const float ai = engine::RenderSettings::AmbientIntensity();
    glUniform3f(loc("uAmbient"), amb.r * ai, amb.g * ai, amb.b * ai);
    // Without a gradient the ground takes the sky's colour, and the blend between them in the
    // shader comes out flat.
    const engine::Color ground = engine::RenderSettings::GetAmbientMode() == engine::AmbientMode::Gradient
                                     ? engine::RenderSettings::AmbientGroundColor()
                                     : amb;
    glUniform3f(loc("uAmbientGround"), ground.r * ai, ground.g * ai, ground.b * ai);
    if (dirs) {
        glUniform3fv(loc("uDirTowards"), dirs, dirTowards.data());
        glUniform3fv(loc("uDirColor"), dirs, dirColor.data());
    }
    if (points) {
        glUniform4fv(loc("uPointPos"), points, pointPos.data());
        glUniform3fv(loc("uPointColor"), points, pointColor.data());
        if (spots) glUniform4fv(loc("uPointCone"), points, pointCone.data());
    }
    const engine::Color fog = engine::RenderSettings::FogColor();
    glUniform4f(loc("uFogColor"), fog.r, fog.g, fog.b, fog.a);
    glUniform3f(loc("uFog"), engine::RenderSettings::FogDensity(), engine::RenderSettings::FogStartDistance(),
                engine::RenderSettings::FogEndDistance());
    glActiveTexture(GL_TEXTURE0);

    // The post pass turns depth testing off and changes the blend function, so all of this is set
    // again for every view.
    glEnable(GL_DEPTH_TEST);
    // Equal depth has to pass: extra material slots draw the same part again at the same depth,
    // and a strict test would drop them.
    glDepthFunc(GL_LEQUAL);
    // Both sides of a surface are drawn, so a sprite also shows from behind.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Over the 2D layers nothing clears their colour; the first camera under them clears the frame.
    bool first = !overUi, marks = overUi;
    for (engine::Camera* cam : cameras) {
        const engine::Color bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        // Each camera clears depth, so a later one draws over an earlier one however near that
        // one's objects were. Colour and stencil are cleared at most once, before the first
        // camera, or the earlier pictures and marks would be lost.
        glClear((first ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | (marks ? GL_STENCIL_BUFFER_BIT : 0));
        first = marks = false;
        const engine::Matrix4x4 view = cam->WorldToCameraMatrix(), proj = cam->ProjectionMatrix();
        glUniformMatrix4fv(uView, 1, GL_FALSE, &view.m[0][0]);
        glUniformMatrix4fv(uProj, 1, GL_FALSE, &proj.m[0][0]);
        const engine::Vector3 eye = cam->GetTransform()->Position();
        glUniform3f(uEye, eye.x, eye.y, eye.z);

        // Static renderers are drawn instanced: one draw per mesh, material and part. Skinned ones one by one.
        struct Group {
            // All instances in a group share mesh, part and material, so one draw covers them. A
            // skinned group holds a single model, since its joints are uniforms and hold for the
            // whole draw.
            const GpuMesh* mesh;
            engine::Material* material;
            size_t part;
            engine::SkinnedMeshRenderer* skinned;
            std::vector<const engine::Matrix4x4*> models;
        };
        std::vector<engine::Matrix4x4> models;
        models.reserve(items.size());  // one per item at most: the pointers below stay valid
        std::map<std::tuple<const GpuMesh*, engine::Material*, size_t>, size_t> byKey;
        std::vector<Group> groups;
        for (const Slot& item : items) {
            engine::GameObject* go = item.renderer->GetGameObject();
            if (!go) continue;
            const int layer = go->Layer();
            if (layer >= 0 && layer < 32 && !((cam->cullingMask >> layer) & 1)) continue;
            const GpuMesh* mesh = meshes_.Get(*item.mesh);
            if (!mesh) continue;
            models.push_back(go->GetTransform()->LocalToWorldMatrix());
            const engine::Matrix4x4* model = &models.back();
            std::vector<engine::Material*> materials = item.renderer->SharedMaterials();
            if (materials.empty()) materials.push_back(nullptr);
            // A skinned renderer whose mesh has no joints is drawn as a static one, instanced with
            // the rest.
            const bool skinned = item.skinned && mesh->Skinned();
            // Slot i draws part i; slots beyond the parts draw the last part again.
            for (size_t slot = 0; slot < materials.size(); ++slot) {
                // With two parts and three materials the slots draw parts 0, 1 and 1.
                const size_t part = std::min(slot, mesh->parts.size() - 1);
                if (skinned) {
                    groups.push_back({mesh, materials[slot], part, item.skinned, {model}});
                    continue;
                }
                // The map holds the index the group is about to get, so the push must follow at
                // once when the key is new. Groups keep the order in which they were first met.
                auto [it, added] = byKey.try_emplace({mesh, materials[slot], part}, groups.size());
                if (added) groups.push_back({mesh, materials[slot], part, nullptr, {}});
                groups[it->second].models.push_back(model);
            }
        }
        // Instance data: each group's model and normal matrices, one after another.
        std::vector<float> instances;
        std::vector<size_t> firstInstance;
        for (const Group& g : groups) {
            // Counted in instances, not floats: after groups of 3 and 2 models the next one starts
            // at 5.
            firstInstance.push_back(instances.size() / kInstanceFloats);
            for (const engine::Matrix4x4* m : g.models) {
                // The inverse transpose keeps normals at right angles to the surface when the
                // model is scaled unevenly. Only its upper 3 x 3 part is sent, column by column.
                const engine::Matrix4x4 inv = m->Inverse().Transpose();
                instances.insert(instances.end(), &m->m[0][0], &m->m[0][0] + 16);
                for (int c = 0; c < 3; ++c) instances.insert(instances.end(), {inv.m[c][0], inv.m[c][1], inv.m[c][2]});
            }
        }
        if (!instanceVbo_) glGenBuffers(1, &instanceVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Uploaded anew for each camera, as the culling mask decides which models are in it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                     GL_STREAM_DRAW);
        // Binds a group's mesh, its instances and its joints; draws its part.
        auto bind = [&](size_t gi) {
            const Group& g = groups[gi];
            glBindVertexArray(g.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // OpenGL 3.3 has no base instance for draws, so the attribute pointers themselves are
            // moved to the group's first instance. One instance is 25 floats or 100 bytes, so
            // instance 5 starts at byte 500.
            const size_t base = firstInstance[gi] * kInstanceFloats * sizeof(float);
            const GLsizei stride = kInstanceFloats * sizeof(float);
            for (GLuint c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(5 + c);
                glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
                // Steps once per instance and not once per vertex.
                glVertexAttribDivisor(5 + c, 1);
            }
            for (GLuint c = 0; c < 3; ++c) {
                glEnableVertexAttribArray(9 + c);
                glVertexAttribPointer(9 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
                glVertexAttribDivisor(9 + c, 1);
            }
            glUniform1i(uSkinned, g.skinned ? 1 : 0);
            // The one model of a skinned group serves as the rest matrix for joints without a
            // bone.
            if (g.skinned) UploadJoints(*g.skinned, *g.mesh, *g.models[0], uJoints);
        };
        auto draw = [&](size_t gi) {
            const Group& g = groups[gi];
            const MeshData::Part& part = g.mesh->parts[g.part];
            // Draws from whatever bind set last, so bind must have been called with the same
            // index. The offset is in bytes: first index 300 becomes 1200.
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.count), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(part.first) * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(g.models.size()));
        };
        std::vector<size_t> outlined;
        for (size_t gi = 0; gi < groups.size(); ++gi) {
            bind(gi);
            engine::Material* m = groups[gi].material;
            const engine::Color c = MainColor(m);
            glUniform4f(uColor, c.r, c.g, c.b, c.a);
            // Blending costs a read of every covered pixel on a software rasteriser: only for see-through colours.
            if (c.a < 1)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            engine::Texture2D* tex = MainTexture(m);
            // Group textures go to unit 0, the one uTex reads.
            glBindTexture(GL_TEXTURE_2D, tex ? textures_.Get(*tex) : textures_.White());
            const engine::Vector2 sc = m ? m->GetTextureScale("_MainTex") : engine::Vector2{1, 1};
            const engine::Vector2 off = m ? m->GetTextureOffset("_MainTex") : engine::Vector2{0, 0};
            glUniform4f(uUv, sc.x, sc.y, off.x, off.y);
            const engine::Color rim = OptionalColor(m, "_RimColor");
            glUniform4f(uRim, rim.r, rim.g, rim.b, rim.a);
            draw(gi);
            glUniform4f(uRim, 0, 0, 0, 0);
            // Remembered by group index and drawn later, since the meshes still to come could
            // otherwise cover or be covered wrongly by an outline that writes no depth.
            if (OptionalColor(m, "_OutlineColor").a > 0) outlined.push_back(gi);
        }
        // Outlines, once everything solid is drawn: each surface again, pushed out across the screen, flat in
        // the outline colour, set back in depth so the body in front covers it and only the band around the
        // silhouette shows (over whatever lies behind); it writes no depth.
        if (!outlined.empty()) {
            // Clip space is 2 wide across the whole view, so a pixel is 2 / width: at 1000 pixels
            // 2.5 of them come to 0.005.
            glUniform2f(uOutline, 2 * kOutlinePixels / static_cast<float>(width),
                        2 * kOutlinePixels / static_cast<float>(height));
            glUniform1i(uUnlit, 1);
            glUniform4f(uUv, 1, 1, 0, 0);
            glBindTexture(GL_TEXTURE_2D, textures_.White());
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Positive values push the depth away from the camera, the first by the slope of the
            // surface, the second by a fixed amount.
            glPolygonOffset(4, 400);
            for (size_t gi : outlined) {
                // The last group bound is not this one, so mesh, instance pointers and joints have
                // to be set again.
                bind(gi);
                const engine::Color o = OptionalColor(groups[gi].material, "_OutlineColor");
                glUniform4f(uColor, o.r, o.g, o.b, o.a);
                if (o.a < 1)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                draw(gi);
            }
            // All of it must be undone here: the sprites, the particles and the next camera's
            // meshes use the same program and state.
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDepthMask(GL_TRUE);
            glUniform2f(uOutline, 0, 0);
            glUniform1i(uUnlit, 0);
        }
        // Sprites and particles write no depth, so they come after everything solid; a mesh drawn
        // later would paint over them even from behind.
        DrawSprites(*cam, uSkinned, uColor, uUv, uUnlit);
        DrawParticles(*cam, uSkinned, uColor, uUv, uUnlit);
    }
    // Unbound so that later buffer or attribute calls cannot change the vertex array used last.
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    return true;
}

}  // namespace window

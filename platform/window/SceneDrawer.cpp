#include "platform/window/SceneDrawer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"

namespace window {
namespace {

constexpr int kMaxLights = 8;
constexpr size_t kMaxJoints = 64;

// The transform named `name` at or below `t`, depth first.
engine::Transform* FindBelow(engine::Transform* t, const std::string& name) {
    if (!t) return nullptr;
    if (t->GetGameObject() && t->GetGameObject()->Name() == name) return t;
    for (int i = 0; i < t->ChildCount(); ++i)
        if (engine::Transform* f = FindBelow(t->GetChild(i), name)) return f;
    return nullptr;
}

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel, uView, uProj;
uniform mat3 uNormal;
uniform int uSkinned;
uniform mat4 uJoints[64];  // bone to world, times the inverse bind matrix
uniform vec4 uUvTransform;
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
        world = uModel * vec4(aPos, 1.0);
        vNormal = uNormal * aNormal;
    }
    vec4 view = uView * world;
    vWorld = world.xyz;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vDepth = -view.z;
    gl_Position = uProj * view;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vDepth;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz direction towards the light (w 0) or position (w 1)
uniform vec4 uLightColor[8];  // rgb * intensity, a range
uniform int uFogMode;         // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 uFogColor;
uniform vec3 uFog;            // density, start, end
out vec4 outColor;
void main() {
    vec4 base = uColor * texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float att = 1.0;
        if (uLightPos[i].w == 0.0) {
            l = uLightPos[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float r = clamp(1.0 - dist / uLightColor[i].a, 0.0, 1.0);
            att = r * r;
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
    }
    vec3 c = base.rgb * light;
    if (uFogMode != 0) {
        float f;
        if (uFogMode == 1) f = clamp((uFog.z - vDepth) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFog.x * vDepth);
        else f = exp(-(uFog.x * vDepth) * (uFog.x * vDepth));
        c = mix(uFogColor.rgb, c, f);
    }
    outColor = vec4(c, base.a);
}
)";

struct Slot {
    engine::Renderer* renderer;
    const std::string* mesh;
    engine::SkinnedMeshRenderer* skinned = nullptr;
};

}  // namespace

bool SceneDrawer::Init(std::string* error) {
    program_ = BuildProgram(kVertex, kFragment, error);
    return program_ != 0;
}

SceneDrawer::~SceneDrawer() {
    if (program_) glDeleteProgram(program_);
}

void SceneDrawer::UploadJoints(const engine::SkinnedMeshRenderer& r, const GpuMesh& mesh,
                               const engine::Matrix4x4& rest, GLint location) {
    // Each joint follows the renderer's bone of the same name (its list first, then below the root bone or
    // the renderer's object); a joint with no bone stays in its bind pose under the renderer.
    std::vector<float> m(kMaxJoints * 16, 0);
    engine::Transform* root = r.rootBone ? r.rootBone.get() : r.GetTransform();
    for (size_t j = 0; j < mesh.joints.size() && j < kMaxJoints; ++j) {
        engine::Transform* bone = nullptr;
        for (const auto& b : r.bones)
            if (b && b->GetGameObject() && b->GetGameObject()->Name() == mesh.joints[j]) bone = b.get();
        if (!bone) bone = FindBelow(root, mesh.joints[j]);
        const engine::Matrix4x4 world =
            bone ? bone->LocalToWorldMatrix() * mesh.inverseBind[j] : rest;
        std::memcpy(&m[j * 16], &world.m[0][0], 16 * sizeof(float));
    }
    glUniformMatrix4fv(location, static_cast<GLsizei>(kMaxJoints), GL_FALSE, m.data());
}

void SceneDrawer::Draw(int width, int height) {
    std::vector<engine::Camera*> cameras = engine::Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
    glViewport(0, 0, width, height);
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    std::vector<Slot> items;
    for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>())
        if (r->IsActiveAndEnabled()) items.push_back({r, &r->mesh});
    for (auto* r : engine::FindObjectsOfType<engine::SkinnedMeshRenderer>())
        if (r->IsActiveAndEnabled()) items.push_back({r, &r->mesh, r});

    std::vector<engine::Light*> lights;
    for (auto* l : engine::FindObjectsOfType<engine::Light>())
        if (l->IsActiveAndEnabled() && l->type != engine::LightType::Spot && lights.size() < kMaxLights)
            lights.push_back(l);
    float lightPos[kMaxLights][4] = {}, lightColor[kMaxLights][4] = {};
    for (size_t i = 0; i < lights.size(); ++i) {
        const engine::Light& l = *lights[i];
        const engine::Transform* t = l.GetTransform();
        if (l.type == engine::LightType::Directional) {
            engine::Vector3 towards = -1.0f * t->Forward();
            lightPos[i][0] = towards.x, lightPos[i][1] = towards.y, lightPos[i][2] = towards.z;
        } else {
            engine::Vector3 p = t->Position();
            lightPos[i][0] = p.x, lightPos[i][1] = p.y, lightPos[i][2] = p.z, lightPos[i][3] = 1;
        }
        lightColor[i][0] = l.color.r * l.intensity;
        lightColor[i][1] = l.color.g * l.intensity;
        lightColor[i][2] = l.color.b * l.intensity;
        lightColor[i][3] = std::max(l.range, 1e-3f);
    }

    glUseProgram(program_);
    auto loc = [&](const char* name) { return glGetUniformLocation(program_, name); };
    const GLint uModel = loc("uModel"), uView = loc("uView"), uProj = loc("uProj"), uNormal = loc("uNormal"),
                uUv = loc("uUvTransform"), uColor = loc("uColor"), uSkinned = loc("uSkinned"),
                uJoints = loc("uJoints");
    glUniform1i(loc("uTex"), 0);
    const engine::Color amb = engine::RenderSettings::AmbientLight();
    const float ai = engine::RenderSettings::AmbientIntensity();
    glUniform3f(loc("uAmbient"), amb.r * ai, amb.g * ai, amb.b * ai);
    glUniform1i(loc("uLightCount"), static_cast<GLint>(lights.size()));
    glUniform4fv(loc("uLightPos"), kMaxLights, &lightPos[0][0]);
    glUniform4fv(loc("uLightColor"), kMaxLights, &lightColor[0][0]);
    const engine::Color fog = engine::RenderSettings::FogColor();
    glUniform1i(loc("uFogMode"),
                engine::RenderSettings::Fog() ? static_cast<GLint>(engine::RenderSettings::GetFogMode()) : 0);
    glUniform4f(loc("uFogColor"), fog.r, fog.g, fog.b, fog.a);
    glUniform3f(loc("uFog"), engine::RenderSettings::FogDensity(), engine::RenderSettings::FogStartDistance(),
                engine::RenderSettings::FogEndDistance());
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    bool first = true;
    for (engine::Camera* cam : cameras) {
        const engine::Color bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear((first ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);
        first = false;
        const engine::Matrix4x4 view = cam->WorldToCameraMatrix(), proj = cam->ProjectionMatrix();
        glUniformMatrix4fv(uView, 1, GL_FALSE, &view.m[0][0]);
        glUniformMatrix4fv(uProj, 1, GL_FALSE, &proj.m[0][0]);
        for (const Slot& item : items) {
            engine::GameObject* go = item.renderer->GetGameObject();
            if (!go) continue;
            const int layer = go->Layer();
            if (layer >= 0 && layer < 32 && !((cam->cullingMask >> layer) & 1)) continue;
            const GpuMesh* mesh = meshes_.Get(*item.mesh);
            if (!mesh) continue;
            const engine::Matrix4x4 model = go->GetTransform()->LocalToWorldMatrix();
            const engine::Matrix4x4 inv = model.Inverse().Transpose();
            const float normal[9] = {inv.m[0][0], inv.m[0][1], inv.m[0][2], inv.m[1][0], inv.m[1][1],
                                     inv.m[1][2], inv.m[2][0], inv.m[2][1], inv.m[2][2]};
            glUniformMatrix4fv(uModel, 1, GL_FALSE, &model.m[0][0]);
            glUniformMatrix3fv(uNormal, 1, GL_FALSE, normal);
            const bool skinned = item.skinned && mesh->Skinned();
            glUniform1i(uSkinned, skinned ? 1 : 0);
            if (skinned) UploadJoints(*item.skinned, *mesh, model, uJoints);
            glBindVertexArray(mesh->vao);
            std::vector<engine::Material*> materials = item.renderer->SharedMaterials();
            if (materials.empty()) materials.push_back(nullptr);
            // Slot i draws part i; slots beyond the parts draw the last part again.
            for (size_t slot = 0; slot < materials.size(); ++slot) {
                engine::Material* m = materials[slot];
                const MeshData::Part& part = mesh->parts[std::min(slot, mesh->parts.size() - 1)];
                engine::Color c = m ? m->GetMainColor() : engine::Color::White();
                glUniform4f(uColor, c.r, c.g, c.b, c.a);
                engine::Texture2D* tex = m ? m->MainTexture() : nullptr;
                glBindTexture(GL_TEXTURE_2D, tex ? textures_.Get(*tex) : textures_.White());
                engine::Vector2 sc = m ? m->GetTextureScale("_MainTex") : engine::Vector2{1, 1};
                engine::Vector2 off = m ? m->GetTextureOffset("_MainTex") : engine::Vector2{0, 0};
                glUniform4f(uUv, sc.x, sc.y, off.x, off.y);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.count), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(part.first) * sizeof(std::uint32_t)));
            }
        }
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace window

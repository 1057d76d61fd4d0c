// Frame rate of the window layer drawing a map-sized scene (the "Showcase" map filled up to 300 static
// objects, 16 animated outlined avatars, the HUD, the post effect on) at 1280x720 on the software rasteriser, against a raw loop drawing
// the same triangles with one draw call per material (and the HUD's rectangles in one more) in the same run
// and window. Prints both rates and the ratio of frame times; target <= 1.1x.
//
//   bench_render [--frames N]   (starts its own Xvfb)
#include <SDL.h>
#include <epoxy/gl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/PostEffect.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Gl.h"
#include "platform/window/Meshes.h"
#include "platform/window/Window.h"

using namespace engine;

namespace {

// Starts a private X server and returns its pid, or -1. With -displayfd the server picks a free
// display and writes its number and a newline to the pipe when it is ready, so the read below also
// waits for the start-up. DISPLAY and Mesa's software switch are set here, which must happen
// before the window is opened.
pid_t StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when execlp failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // Without this the read would not see end of file when Xvfb fails to start, and would wait
    // forever; with it the number stays empty and -1 is returned.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return -1;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return pid;
}

// The raw loop's post effect: the frame times a factor plus a glow from the shrunk copy, in one draw.
const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
// Writes two colours for dual-source blending: one to add and one to multiply the frame by, so the
// frame need not be copied to be darkened. The factor is 1 at the centre and about 0.65 in the
// corners, where the distance is 0.707. Glow is what exceeds 0.7 in two mip levels of the shrunk
// copy: a value of 0.9 adds 0.2 from each.
const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uGlow;
layout(location = 0, index = 0) out vec4 outAdd;
layout(location = 0, index = 1) out vec4 outFactor;
void main() {
    vec3 glow = max(textureLod(uGlow, vUv, 0.0).rgb - 0.7, 0.0) + max(textureLod(uGlow, vUv, 2.0).rgb - 0.7, 0.0);
    float f = 1.0 - 0.5 * length(vUv - 0.5);
    outAdd = vec4(glow * f, 1.0);
    outFactor = vec4(vec3(f), 1.0);
}
)";

// Positions arrive in world space, so there is no model matrix and one draw can cover many
// objects.
const char* kRawVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
void main() { vNormal = aNormal; vWorld = aPos; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
// The same shading as the window's: a texture sample, sky and ground ambient, a directional and a point light.
const char* kRawFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uSun, uSunColor, uLamp, uLampColor;
uniform float uLampRange;
uniform vec3 uAmbient, uAmbientGround;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 d = uLamp - vWorld;
    float dist = length(d);
    float r = clamp(1.0 - dist / uLampRange, 0.0, 1.0);
    vec3 light = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, uSun), 0.0) + uLampColor * max(dot(n, d / max(dist, 1e-4)), 0.0) * r * r;
    vec4 base = uColor * texture(uTex, vec2(0.5));
    outColor = vec4(base.rgb * light, base.a);
}
)";
// Turns window pixels into clip space: x = 640 of 1280 gives 0, and y = 0 gives -1, the bottom
// edge.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
void main() { gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0); }
)";
const char* kFlatFragment = R"(#version 330 core
out vec4 outColor;
void main() { outColor = vec4(1.0, 1.0, 1.0, 0.5); }
)";

// All triangles that share one material. cpu is filled first, object by object, then uploaded
// once; count is in vertices, six floats each.
struct Batch {
    Color color;
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
    std::vector<float> cpu;  // position, normal per vertex, in world space
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

// Builds the scene in a temporary copy of the content, warms up the window layer, bakes the same
// scene into plain buffers for the raw loop, then times both in turn in one window. Returns 1 when
// the X server, the window or the scene does not come up.
int main(int argc, char** argv) {
    int frames = 120;
    // The bound guarantees that a value follows the name. Text that is not a number reads as 0 and
    // is raised to 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    pid_t xvfb = StartXvfb();
    if (xvfb < 0) {
        std::fprintf(stderr, "bench_render: Xvfb did not start\n");
        return 1;
    }
    int status = 0;
    {
        SetLogToStderr(false);
        // Scenes load through the build list: a copy of the content folder lists the Showcase scene too.
        namespace fs = std::filesystem;
        // The process id keeps runs at the same time apart, and the source folder is left
        // unchanged.
        const fs::path content = fs::temp_directory_path() / ("drovask-bench-render-" + std::to_string(getpid()));
        fs::copy(fs::path(DROVASK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        {
            // The temporary input stream closes at the end of this statement, before the same file
            // is opened for writing and truncated below.
            Json build = Json::parse(std::ifstream(content / "build.json"));
            build["scenes"].push_back("Showcase");
            std::ofstream(content / "build.json") << build.dump();
        }
        RuntimeOptions options;
        options.memoryPrefs = true;
        options.contentRoot = content;
        Runtime rt(options);
        ui::UISystem::Install(rt);
        window::WindowOptions wo;
        wo.audio = false;
        std::string error;
        auto win = window::Window::Open(rt, wo, &error);
        if (!win || !SceneManager::LoadScene("Showcase")) {
            std::fprintf(stderr, "bench_render: %s\n", win ? "the Showcase scene did not load" : error.c_str());
            status = 1;
        } else {
            rt.Step(1.0 / 60);
            // Fill the map: static crates up to 300 objects, avatars up to 16.
            Material* crate = Assets::Load<Material>("Crate");
            int statics = static_cast<int>(FindObjectsOfType<MeshRenderer>().size());
            // i counts the added crates from 0, whatever the scene already holds. Rows have 20
            // crates, 1.8 apart: the first stands at x -18, z -2, number 19 at x 16.2, and number
            // 20 starts the next row at z -0.2.
            for (int i = 0; statics < 300; ++i, ++statics) {
                GameObject* go = GameObject::Create("Extra");
                go->GetTransform()->SetPosition({static_cast<float>(i % 20) * 1.8f - 18, 0.5f,
                                                 static_cast<float>(i / 20) * 1.8f - 2});
                auto* r = go->AddComponent<MeshRenderer>();
                r->mesh = "Cube";
                r->SetSharedMaterial(crate);
            }
            std::vector<Transform*> arms;
            // Starts at the number of avatars already there and places them in rows of eight:
            // number 7 at x 3.4, z -3, number 8 at x -5, z -5.
            for (int i = static_cast<int>(FindObjectsOfType<SkinnedMeshRenderer>().size()); i < 16; ++i) {
                GameObject* a = Assets::InstantiateTemplate("Avatar");
                // A missing template ends the filling; the run goes on with fewer avatars, and the
                // printed renderer count shows it.
                if (!a) break;
                a->GetTransform()->SetPosition({static_cast<float>(i % 8) * 1.2f - 5, 0, -3 - static_cast<float>(i / 8) * 2});
                a->GetTransform()->SetEulerAngles({0, 180, 0});
            }
            for (auto* r : FindObjectsOfType<SkinnedMeshRenderer>())
                for (const char* path : {"Hips/Spine/Chest/LeftUpperArm", "Hips/Spine/Chest/RightUpperArm"})
                    if (Transform* t = r->GetTransform()->Find(path)) arms.push_back(t);
            // The effects a match shows at high quality: the avatars outlined as the ghosts are, and the post
            // effect with bloom, tint and vignette all on.
            for (auto* r : FindObjectsOfType<SkinnedMeshRenderer>())
                for (Material* m : r->SharedMaterials())
                    if (m) m->SetColor("_OutlineColor", Color(0.8f, 0, 0, 1));
            // The component is given a pointer to this local, so it must stay in scope for as long
            // as frames are drawn.
            PostEffectSettings effects;
            effects.bloomIntensity = 0.6f;
            effects.bloomThreshold = 0.7f;
            effects.colorizeTint = Color(1, 0.9f, 0.8f, 0.5f);
            effects.vignette = 0.5f;
            if (Camera* cam = Camera::Main()) cam->GetGameObject()->AddComponent<PostEffect>()->settings = &effects;

            // Ours: whole frames (events, game frame, drawing, present).
            auto ourFrame = [&](int n) {
                // Swings the arms between -40 and 40 degrees, so the avatars' pose changes from
                // frame to frame.
                const float swing = std::sin(static_cast<float>(n) * 0.1f) * 40;
                for (Transform* t : arms) t->SetLocalRotation(Quaternion::Euler(swing, 0, 0));
                win->PumpEvents();
                // Game time advances by a fixed step however long the drawing takes, so the
                // simulated work does not depend on the speed of the machine.
                rt.Step(1.0 / 60);
                // Waits until the queued GL work is done; otherwise part of the drawing could fall
                // into the time of the raw frames that follow.
                glFinish();
            };
            // Ten untimed frames keep one-time costs of the first drawing out of the result. They
            // also bring the HUD and the camera to the state that is captured below.
            for (int i = 0; i < 10; ++i) ourFrame(i);

            // The raw loop: the same triangles, pre-transformed, one buffer and draw call per material.
            std::map<const Material*, Batch> batches;
            // A std::map does not move its elements when it grows, so the pointers that meshOf
            // hands out stay valid while more meshes are added.
            std::map<std::string, window::MeshData> meshes;
            auto meshOf = [&](const std::string& name) -> const window::MeshData* {
                auto it = meshes.find(name);
                if (it != meshes.end()) return &it->second;
                // Built-in shapes come first, then a glTF file of that name. When neither exists
                // the caller gets null and leaves the renderer out.
                std::optional<window::MeshData> d = window::Primitive(name);
                std::string why;
                if (!d) d = window::LoadGltf(std::string(DROVASK_SOURCE_DIR) + "/content/render/meshes/" + name + ".gltf", &why);
                if (!d) return nullptr;
                return &(meshes[name] = std::move(*d));
            };
            size_t triangles = 0;
            // Appends one renderer's triangles to the batch of its first material, baked at the
            // renderer's present transform. Skinned meshes go in without bone weights, so the
            // avatars stand still in the raw loop. Renderers without a mesh or material list add
            // nothing.
            auto addRenderer = [&](Renderer* r, const std::string& mesh) {
                const window::MeshData* m = meshOf(mesh);
                if (!m || r->SharedMaterials().empty()) return;
                const Material* mat = r->SharedMaterials()[0];
                Batch& b = batches[mat];
                b.color = mat ? mat->GetMainColor() : Color::White();
                const Matrix4x4 model = r->GetTransform()->LocalToWorldMatrix();
                // Indices are expanded into plain vertices, so that objects can be joined without
                // shifting index values: a mesh of 36 indices adds 12 triangles, or 216 floats.
                for (std::uint32_t idx : m->indices) {
                    // A source vertex is eight floats, so index 5 starts at float 40. The first
                    // three are the position, the next three the normal; the last two are not
                    // needed.
                    const float* v = &m->vertices[idx * 8];
                    const Vector3 p = model.MultiplyPoint3x4({v[0], v[1], v[2]});
                    // Scale in the matrix changes the length of a direction, hence the
                    // normalising.
                    const Vector3 n = model.MultiplyVector({v[3], v[4], v[5]}).Normalized();
                    b.cpu.insert(b.cpu.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
                }
                triangles += m->indices.size() / 3;
            };
            for (auto* r : FindObjectsOfType<MeshRenderer>()) addRenderer(r, r->mesh);
            for (auto* r : FindObjectsOfType<SkinnedMeshRenderer>()) addRenderer(r, r->mesh);
            for (auto& [mat, b] : batches) {
                glGenVertexArrays(1, &b.vao);
                glBindVertexArray(b.vao);
                glGenBuffers(1, &b.vbo);
                glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.cpu.size() * sizeof(float)), b.cpu.data(), GL_STATIC_DRAW);
                glEnableVertexAttribArray(0);
                // Interleaved layout: 24 bytes per vertex, position at byte 0 and normal at byte
                // 12. The attribute numbers match the locations in the raw vertex shader.
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
                b.count = static_cast<GLsizei>(b.cpu.size() / 6);
            }
            // The HUD as it stands after the warm-up, captured once: two triangles per rectangle,
            // 12 floats. The later divisions follow from that, by 2 for vertices and by 12 for
            // rectangles.
            std::vector<float> hud;
            for (const ui::DrawItem& item : ui::CollectDrawList()) {
                const Rect r = item.screenRect;
                hud.insert(hud.end(), {r.x, r.y, r.XMax(), r.y, r.XMax(), r.YMax(), r.x, r.y, r.XMax(), r.YMax(), r.x, r.YMax()});
            }
            GLuint hudVao = 0, hudVbo = 0;
            glGenVertexArrays(1, &hudVao);
            glBindVertexArray(hudVao);
            glGenBuffers(1, &hudVbo);
            glBindBuffer(GL_ARRAY_BUFFER, hudVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(hud.size() * sizeof(float)), hud.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
            GLuint raw = window::BuildProgram(kRawVertex, kRawFragment, &error);
            GLuint flat = window::BuildProgram(kFlatVertex, kFlatFragment, &error);
            // Values for a scene without lights: black adds nothing, and a range of 1 keeps the
            // shader from dividing by zero. The shader takes one light of each kind, so with
            // several the last one found is used.
            Vector3 sun{0, 1, 0}, lamp{0, 0, 0};
            Color sunColor = Color::Black(), lampColor = Color::Black();
            float lampRange = 1;
            for (Light* l : FindObjectsOfType<Light>()) {
                if (l->type == LightType::Directional) {
                    // Forward is the way the light travels; the shader wants the direction towards
                    // it.
                    sun = -1.0f * l->GetTransform()->Forward();
                    sunColor = l->color * l->intensity;
                } else if (l->type == LightType::Point) {
                    lamp = l->GetTransform()->Position();
                    lampColor = l->color * l->intensity;
                    lampRange = l->range;
                }
            }
            // One white pixel: the shader still pays for a texture sample, but the material's
            // colour comes out unchanged.
            Texture2D one(1, 1, Color32(255, 255, 255, 255));
            const GLuint white = window::MakeTexture(one);
            GLuint post = window::BuildProgram(kPostVertex, kPostFragment, &error);
            GLuint glowFbo = 0, glowTex = 0;
            glGenFramebuffers(1, &glowFbo);
            glGenTextures(1, &glowTex);
            glBindTexture(GL_TEXTURE_2D, glowTex);
            // Allocates a quarter of the size each way without filling it: 320 by 180 for a 1280
            // by 720 window.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, win->Width() / 4, win->Height() / 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The post shader reads mip level 2, which a filter without mipmaps would not reach.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, glowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTex, 0);
            // Back to the window's own framebuffer, or the next frame would draw into the small
            // texture.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Camera* cam = Camera::Main();
            // Computed once, so the raw loop draws from the one view the camera has at this point.
            const Matrix4x4 viewProj = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
            const int w = win->Width(), h = win->Height();
            // The window whose context is current, so both loops present to the same surface.
            SDL_Window* sdl = SDL_GL_GetCurrentWindow();
            auto rawFrame = [&] {
                // The window layer's frames run in between with GL state of their own, so a raw
                // frame sets the viewport, depth test, blending, program and texture again and
                // does not count on the last one.
                glViewport(0, 0, w, h);
                glClearColor(0.45f, 0.6f, 0.8f, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                glUseProgram(raw);
                glUniformMatrix4fv(glGetUniformLocation(raw, "uViewProj"), 1, GL_FALSE, &viewProj.m[0][0]);
                glUniform3f(glGetUniformLocation(raw, "uSun"), sun.x, sun.y, sun.z);
                glUniform3f(glGetUniformLocation(raw, "uSunColor"), sunColor.r, sunColor.g, sunColor.b);
                glUniform3f(glGetUniformLocation(raw, "uLamp"), lamp.x, lamp.y, lamp.z);
                glUniform3f(glGetUniformLocation(raw, "uLampColor"), lampColor.r, lampColor.g, lampColor.b);
                glUniform1f(glGetUniformLocation(raw, "uLampRange"), lampRange);
                const Color amb = RenderSettings::AmbientLight();
                glUniform3f(glGetUniformLocation(raw, "uAmbient"), amb.r, amb.g, amb.b);
                const Color ground = RenderSettings::AmbientGroundColor();
                glUniform3f(glGetUniformLocation(raw, "uAmbientGround"), ground.r, ground.g, ground.b);
                glUniform1i(glGetUniformLocation(raw, "uTex"), 0);
                glActiveTexture(GL_TEXTURE0);
                // Bound again in each frame, because the glow texture takes over unit 0 further
                // down.
                glBindTexture(GL_TEXTURE_2D, white);
                for (auto& [mat, b] : batches) {
                    glUniform4f(glGetUniformLocation(raw, "uColor"), b.color.r, b.color.g, b.color.b, b.color.a);
                    glBindVertexArray(b.vao);
                    glDrawArrays(GL_TRIANGLES, 0, b.count);
                }
                // The same effects at their least: the outlined batches once more, then the post effect's
                // shrunk copy and one blended full-screen draw.
                glDepthMask(GL_FALSE);
                for (auto& [mat, b] : batches) {
                    // Only batches whose material has an outline colour are drawn a second time,
                    // which leaves out the null material.
                    if (!mat || !mat->HasProperty("_OutlineColor")) continue;
                    glBindVertexArray(b.vao);
                    glDrawArrays(GL_TRIANGLES, 0, b.count);
                }
                // Must be on again before the next frame: glClear leaves the depth buffer
                // untouched while depth writes are off.
                glDepthMask(GL_TRUE);
                glDisable(GL_DEPTH_TEST);
                // Only the draw side is switched, so the blit still reads from the window's
                // framebuffer; the bind after it sets both sides back.
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, glowFbo);
                glBlitFramebuffer(0, 0, w, h, 0, 0, w / 4, h / 4, GL_COLOR_BUFFER_BIT, GL_LINEAR);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glBindTexture(GL_TEXTURE_2D, glowTex);
                // Rebuilds the smaller levels from the fresh copy, since the shader samples level
                // 2 and would otherwise see old content there.
                glGenerateMipmap(GL_TEXTURE_2D);
                glEnable(GL_BLEND);
                // Gives added colour + frame * factor, using the shader's second output as the
                // factor.
                glBlendFunc(GL_ONE, GL_SRC1_COLOR);
                // The glow sampler is not set: GL starts uniforms at 0, and the copy is bound to
                // unit 0.
                glUseProgram(post);
                // A core profile needs a vertex array bound for a draw, even though this shader
                // reads nothing but gl_VertexID.
                glBindVertexArray(hudVao);
                // One triangle with corners at -1 and 3 covers the whole screen without a diagonal
                // seam.
                glDrawArrays(GL_TRIANGLES, 0, 3);
                // The HUD shader has no second output, so blending must go back to plain alpha
                // first.
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glEnable(GL_BLEND);
                glUseProgram(flat);
                glUniform2f(glGetUniformLocation(flat, "uScreen"), static_cast<float>(w), static_cast<float>(h));
                glBindVertexArray(hudVao);
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(hud.size() / 2));
                // The raw loop presents and waits for GL just as the other side does, so both
                // times cover the same steps.
                SDL_GL_SwapWindow(sdl);
                glFinish();
            };
            for (int i = 0; i < 10; ++i) rawFrame();
            // Alternating blocks of frames, so a busy machine slows both sides alike.
            double ours = 0, rawTime = 0;
            // Blocks of five: the default 120 frames make 24 rounds. Passing done + i keeps the
            // arm swing continuous across rounds.
            for (int done = 0; done < frames; done += 5) {
                auto t0 = std::chrono::steady_clock::now();
                for (int i = 0; i < 5; ++i) ourFrame(done + i);
                auto t1 = std::chrono::steady_clock::now();
                for (int i = 0; i < 5; ++i) rawFrame();
                auto t2 = std::chrono::steady_clock::now();
                ours += Seconds(t1 - t0);
                rawTime += Seconds(t2 - t1);
            }
            // The loop runs whole blocks, so the divisor is rounded up as well: 7 asked frames
            // mean 10 measured ones.
            const int measured = (frames + 4) / 5 * 5;
            ours /= measured;
            rawTime /= measured;
            // The raw loop's objects live in the window's context, so they are deleted while it
            // still exists.
            for (auto& [mat, b] : batches) {
                glDeleteBuffers(1, &b.vbo);
                glDeleteVertexArrays(1, &b.vao);
            }
            glDeleteBuffers(1, &hudVbo);
            glDeleteVertexArrays(1, &hudVao);
            glDeleteProgram(raw);
            glDeleteProgram(post);
            glDeleteFramebuffers(1, &glowFbo);
            glDeleteTextures(1, &glowTex);
            glDeleteTextures(1, &white);
            glDeleteProgram(flat);
            std::printf("scene: %zu renderers, %zu triangles, %zu materials, %zu HUD rectangles, %dx%d\n",
                        FindObjectsOfType<MeshRenderer>().size() + FindObjectsOfType<SkinnedMeshRenderer>().size(),
                        triangles, batches.size(), hud.size() / 12, w, h);
            std::printf("ours:     %.1f frames/s (%.2f ms)\n", 1 / ours, ours * 1000);
            std::printf("raw loop: %.1f frames/s (%.2f ms)\n", 1 / rawTime, rawTime * 1000);
            // Above 1 means the window layer is slower: 11 ms against 10 ms prints 1.10x.
            std::printf("ratio (frame time, ours / raw): %.2fx  target <= 1.1x\n", ours / rawTime);
        }
        // The window was opened on the runtime, so it goes first; resetting is harmless when it
        // did not open.
        win.reset();
        rt.Shutdown();
        // With an error code the removal does not throw, so a leftover temporary folder does not
        // fail the run.
        std::error_code ec;
        fs::remove_all(content, ec);
    }
    // Comes after the window is closed, because Xlib ends a client process whose display
    // connection breaks. The wait then reaps the child.
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return status;
}

#include "platform/window/PostPass.h"

#include <algorithm>

#include "platform/engine/render/Camera.h"
#include "platform/window/Gl.h"

namespace window {
namespace {

// One triangle covering the screen; its uv runs 0..1 across the visible part.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The frame becomes glow + frame * factor: the factor is the tint (by its alpha) times the vignette; the glow
// is what lies above the threshold in the blurred copy (two of its mipmap levels, near and wide), tinted too.
// What depends on the settings alone comes worked out: uFactor the tint's factor, uGlowWeight each level's
// weight times the bloom's gain (0: no bloom).
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uGlow;
uniform float uThreshold, uVignette;
uniform vec3 uFactor;
uniform vec2 uGlowWeight;
layout(location = 0, index = 0) out vec4 outAdd;
layout(location = 0, index = 1) out vec4 outFactor;
void main() {
    float r = length(vUv - 0.5) * 1.4142136;
    vec3 factor = uFactor * (1.0 - uVignette * smoothstep(0.45, 1.0, r));
    vec3 glow = vec3(0.0);
    if (uGlowWeight.x > 0.0)
        glow = max(textureLod(uGlow, vUv, 0.0).rgb - uThreshold, 0.0) * uGlowWeight.x +
               max(textureLod(uGlow, vUv, 2.0).rgb - uThreshold, 0.0) * uGlowWeight.y;
    outAdd = vec4(glow * factor, 1.0);
    outFactor = vec4(factor, 1.0);
}
)";

// The blurred copy bloom reads is this many times smaller than the frame each way.
constexpr int kGlowShrink = 4;
// The shader reads mipmap levels 0 and 2 only: the smaller ones are never made.
constexpr int kGlowLevels = 3;

}  // namespace

bool PostPass::Init(std::string* error) {
    program_ = BuildProgram(kVertex, kFragment, error);
    if (!program_) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

PostPass::~PostPass() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (glow_) glDeleteTextures(1, &glow_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void PostPass::Apply(const engine::PostEffectSettings& s, int width, int height) {
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const bool bloom = s.bloomIntensity > 0;
    if (bloom) {
        // The frame shrunk into the glow image (filtered as it shrinks), then its mipmaps.
        const int gw = std::max(1, width / kGlowShrink), gh = std::max(1, height / kGlowShrink);
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &glow_);
        }
        glBindTexture(GL_TEXTURE_2D, glow_);
        if (gw != glowWidth_ || gh != glowHeight_) {
            glowWidth_ = gw;
            glowHeight_ = gh;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gw, gh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kGlowLevels - 1);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glow_, 0);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(target));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, gw, gh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Mipmaps made while the image is still the draw target take the rasteriser's slow path.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_SRC1_COLOR);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bloom ? glow_ : 0);
    glUniform1i(glGetUniformLocation(program_, "uGlow"), 0);
    const float threshold = std::clamp(s.bloomThreshold, 0.0f, 1.0f);
    const float gain = bloom ? s.bloomIntensity / std::max(1.0f - threshold, 0.05f) : 0.0f;
    glUniform2f(glGetUniformLocation(program_, "uGlowWeight"), 0.6f * gain, 0.4f * gain);
    glUniform1f(glGetUniformLocation(program_, "uThreshold"), threshold);
    glUniform1f(glGetUniformLocation(program_, "uVignette"), std::clamp(s.vignette, 0.0f, 1.0f));
    const engine::Color t = s.colorizeTint;
    const float a = std::clamp(t.a, 0.0f, 1.0f);
    glUniform3f(glGetUniformLocation(program_, "uFactor"), 1 + (t.r - 1) * a, 1 + (t.g - 1) * a, 1 + (t.b - 1) * a);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

const engine::PostEffectSettings* ActivePostEffect(bool overUi) {
    const engine::PostEffectSettings* found = nullptr;
    if (!engine::PostEffect::SwitchedOn()) return found;
    float depth = 0;
    for (engine::Camera* cam : engine::Camera::AllCameras()) {
        if (cam->drawsOverUi != overUi) continue;
        auto* effect = cam->GetComponent<engine::PostEffect>();
        if (!effect || !effect->IsActiveAndEnabled() || !effect->settings) continue;
        if (!found || cam->depth >= depth) {
            found = effect->settings.get();
            depth = cam->depth;
        }
    }
    return found;
}

}  // namespace window

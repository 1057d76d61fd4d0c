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

// Bloom: what lies above the threshold in twelve taps on two rings around the pixel, added back; then the
// tint, then the corners darkened.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform float uBloom, uThreshold, uVignette;
uniform vec4 uTint;
out vec4 outColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uBloom > 0.0) {
        vec3 glow = vec3(0.0);
        for (int i = 0; i < 6; ++i) {
            float a = float(i) * 1.0471976;
            vec2 d = vec2(cos(a), sin(a)) * uTexel;
            glow += max(texture(uScene, vUv + d * 3.0).rgb - uThreshold, 0.0);
            glow += max(texture(uScene, vUv + d * 7.0 + d.yx * 2.0).rgb - uThreshold, 0.0);
        }
        c += glow * (uBloom / 12.0 / max(1.0 - uThreshold, 0.05));
    }
    c = mix(c, c * uTint.rgb, uTint.a);
    float r = length(vUv - 0.5) * 1.4142136;
    c *= 1.0 - uVignette * smoothstep(0.45, 1.0, r);
    outColor = vec4(c, 1.0);
}
)";

}  // namespace

bool PostPass::Init(std::string* error) {
    program_ = BuildProgram(kVertex, kFragment, error);
    if (!program_) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

PostPass::~PostPass() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void PostPass::Begin(int width, int height) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
}

void PostPass::End(const engine::PostEffectSettings& s) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(glGetUniformLocation(program_, "uScene"), 0);
    glUniform2f(glGetUniformLocation(program_, "uTexel"), 1.0f / static_cast<float>(width_),
                1.0f / static_cast<float>(height_));
    glUniform1f(glGetUniformLocation(program_, "uBloom"), std::max(0.0f, s.bloomIntensity));
    glUniform1f(glGetUniformLocation(program_, "uThreshold"), std::clamp(s.bloomThreshold, 0.0f, 1.0f));
    glUniform1f(glGetUniformLocation(program_, "uVignette"), std::clamp(s.vignette, 0.0f, 1.0f));
    const engine::Color t = s.colorizeTint;
    glUniform4f(glGetUniformLocation(program_, "uTint"), t.r, t.g, t.b, std::clamp(t.a, 0.0f, 1.0f));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

const engine::PostEffectSettings* ActivePostEffect() {
    const engine::PostEffectSettings* found = nullptr;
    float depth = 0;
    for (engine::Camera* cam : engine::Camera::AllCameras()) {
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

#pragma once
// The post effect as one full-screen pass over the drawn 3D view: the tint and the vignette multiply what is
// there and bloom adds the glow of its bright parts, in one draw with dual-source blending (the frame times
// one output plus the other), so the view itself is never copied at full size; bloom reads a small blurred copy.
#include <epoxy/gl.h>

#include <string>

#include "platform/engine/render/PostEffect.h"

namespace window {

class PostPass {
  public:
    bool Init(std::string* error);
    ~PostPass();
    // Applies the effect to the frame drawn so far (of this size) in the bound framebuffer.
    void Apply(const engine::PostEffectSettings& settings, int width, int height);

  private:
    GLuint program_ = 0, vao_ = 0, fbo_ = 0, glow_ = 0;
    int glowWidth_ = 0, glowHeight_ = 0;
};

// The effect over the view: the settings of the enabled `PostEffect` on the drawn camera of highest depth
// that has one, among the cameras under the 2D layers or among those over them; null when none is on.
const engine::PostEffectSettings* ActivePostEffect(bool overUi = false);

}  // namespace window

#pragma once
// The post effect as one full-screen pass: while an effect is on, the 3D view is drawn into an off-screen
// image, which the pass then draws over the frame with bloom, the colourising tint and the vignette.
#include <epoxy/gl.h>

#include <string>

#include "platform/engine/render/PostEffect.h"

namespace window {

class PostPass {
  public:
    bool Init(std::string* error);
    ~PostPass();
    // Points drawing at the off-screen image of this size (made or resized as needed).
    void Begin(int width, int height);
    // Draws the image into the frame through the effect.
    void End(const engine::PostEffectSettings& settings);

  private:
    GLuint program_ = 0, vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
    GLint previous_ = 0;
    int width_ = 0, height_ = 0;
};

// The effect over the view: the settings of the enabled `PostEffect` on the drawn camera of highest depth
// that has one; null when none is on.
const engine::PostEffectSettings* ActivePostEffect();

}  // namespace window

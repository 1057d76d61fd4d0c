#pragma once
// Draws what render data holds: every enabled camera by depth (its clear colour, projection and view), the
// mesh and skinned mesh renderers it sees with their material slots (colour, main texture with offset and
// scale), directional and point lights with forward shading, ambient light, fog, and particle systems as
// camera-facing quads, sprite renderers as quads in their objects' planes; then the post effect, when one is on.
// Cameras marked to draw over the 2D layers come in a second pass, after those layers.
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/window/AtlasPages.h"
#include "platform/window/Gl.h"
#include "platform/window/Meshes.h"
#include "platform/window/PostPass.h"

namespace window {

class SceneDrawer {
  public:
    // Needs a current GL context; false with a reason when the shader does not build.
    bool Init(std::string* error);
    ~SceneDrawer();
    // Draws the frame into the bound framebuffer of this size (in pixels): the cameras under the 2D layers.
    void Draw(int width, int height);
    // The cameras drawn over the 2D layers, once those are drawn: their post effect only where they drew.
    void DrawOverUi(int width, int height);

  private:
    // Draws the cameras under the 2D layers or those over them; false when there were none to draw.
    bool DrawView(int width, int height, bool overUi);
    void UploadJoints(const engine::SkinnedMeshRenderer& r, const GpuMesh& mesh, const engine::Matrix4x4& rest,
                      GLint location);
    // The program for this many directional and point lights and this fog mode, built on first use.
    GLuint Program(int dirLights, int pointLights, bool spots, int fogMode, std::string* error);
    void DrawParticles(const engine::Camera& cam, GLint uSkinned, GLint uColor, GLint uUv, GLint uUnlit);
    // Uploads and binds triangles in world space (particles, sprites: position, normal, uv per vertex), with
    // the per-instance matrices at identity; the caller sets the uniforms and draws.
    void BindWorldQuads(const std::vector<float>& vertices);
    void DrawSprites(const engine::Camera& cam, GLint uSkinned, GLint uColor, GLint uUv, GLint uUnlit);
    std::map<int, GLuint> programs_;
    GLuint instanceVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    MeshCache meshes_;
    TextureCache textures_{true};
    AtlasPages pages_;
    PostPass post_;
};

}  // namespace window

// Renderers: an enabled flag and material slots. Shared materials are the assets themselves; Material()
// and Materials() give the renderer its own copies on first use, which no other renderer sees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Material.h"

namespace engine {

class Renderer : public Component {
  public:
    static void DescribeBase(TypeBuilder& t);
    Renderer();
    ~Renderer() override;

    Material* SharedMaterial() const;
    void SetSharedMaterial(Material* m);
    std::vector<Material*> SharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& ms);
    int MaterialCount() const { return static_cast<int>(slots_.size()); }

    // The renderer's own copy of slot 0 (made from the shared material on first use).
    Material* GetMaterial();
    void SetMaterial(Material* m) { SetSharedMaterial(m); }
    // Own copies of every slot.
    std::vector<Material*> GetMaterials();
    void SetMaterials(const std::vector<Material*>& ms) { SetSharedMaterials(ms); }

  protected:
    std::vector<Ref<Material>> slots_;

  private:
    Material* Own(size_t slot);
    std::vector<std::unique_ptr<Material>> owned_;
};

class MeshRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder& t);
    std::string mesh;  // the mesh asset the window layer draws
};

class SkinnedMeshRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder& t);
    std::string mesh;
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;
};

class SpriteRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder& t);
    std::string sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
};

ENGINE_COMPONENT(MeshRenderer)
ENGINE_COMPONENT(SkinnedMeshRenderer)
ENGINE_COMPONENT(SpriteRenderer)

}  // namespace engine

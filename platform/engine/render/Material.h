// Materials: a shader name and named colour, float and texture properties (with texture offset and scale).
// A material asset is shared by every renderer that holds it; a renderer's own copy is made on request.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"
#include "platform/engine/render/Texture.h"

namespace engine {

class Material : public Asset {
  public:
    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}
    // A copy of another material's shader and properties.
    explicit Material(const Material& source);

    // A new material owned by the running game (freed with it), like one made with `new` in game code.
    static Material* Create(const std::string& shader);
    static Material* CreateCopy(const Material& source);

    const std::string& Shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    bool HasProperty(const std::string& name) const;
    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    // An unset colour reads as white for "_Color", clear otherwise.
    Color GetColor(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int v) { floats_[name] = static_cast<float>(v); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetTexture(const std::string& name, Texture2D* t) { textures_[name].texture = t; }
    Texture2D* GetTexture(const std::string& name) const;
    void SetTextureOffset(const std::string& name, Vector2 offset) { textures_[name].offset = offset; }
    Vector2 GetTextureOffset(const std::string& name) const;
    void SetTextureScale(const std::string& name, Vector2 scale) { textures_[name].scale = scale; }
    Vector2 GetTextureScale(const std::string& name) const;

    // The usual names: "_Color" and "_MainTex".
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(Color c) { SetColor("_Color", c); }
    Texture2D* MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture2D* t) { SetTexture("_MainTex", t); }

    // Parses a material file (see docs/world.md); null with a reason on bad input.
    static std::unique_ptr<Material> FromJson(const Json& j, const std::string& name, std::string* error);
    // Registers the content loader: material "Name" is content/render/materials/Name.json.
    static void RegisterLoader();

  private:
    struct TextureSlot {
        Ref<Texture2D> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    std::string shader_ = "Standard";
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, TextureSlot> textures_;
};

// Shader properties every material's shader can read.
class Shader {
  public:
    static void SetGlobalColor(const std::string& name, Color c);
    static Color GetGlobalColor(const std::string& name);
    static void SetGlobalFloat(const std::string& name, float v);
    static float GetGlobalFloat(const std::string& name);
    static void SetGlobalTexture(const std::string& name, Texture2D* t);
    static Texture2D* GetGlobalTexture(const std::string& name);
    static void ClearGlobals();
};

ENGINE_ASSET(Material)

// Content files of this type load by name from the start.
inline const bool engine_material_loader = (Material::RegisterLoader(), true);

}  // namespace engine

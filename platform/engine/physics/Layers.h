// Layer names, the layer collision matrix and the layers a query sees when it is given no mask.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class LayerTable {
  public:
    static constexpr int kCount = 32;

    LayerTable();  // layer 0 "Default", every pair collides

    // Reads a layer file (see docs/world.md); on failure keeps the current table and says why.
    bool LoadFile(const std::string& path, std::string* error);
    bool LoadJson(const std::string& text, std::string* error);

    // Layer index of a name, -1 when no layer has it.
    int NameToLayer(const std::string& name) const;
    // Name of a layer, empty for an unnamed or out-of-range layer.
    std::string LayerToName(int layer) const;
    // Mask of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string> names) const;

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    // The mask of ray and shape queries given no mask: every layer except those marked to ignore rays.
    uint32_t DefaultQueryMask() const { return defaultQueryMask_; }

    // The table of a content folder: <root>/layers.json, or the default table (warning logged) without one.
    static LayerTable FromContent();

  private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> collides_;
    uint32_t defaultQueryMask_ = 0xffffffffu;
};

}  // namespace engine

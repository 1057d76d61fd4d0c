#pragma once
// Meshes the window draws: the built-in primitives by name ("Cube", "Sphere", "Capsule", "Cylinder",
// "Plane", "Quad"; also in lower case), else glTF 2.0 files content/render/meshes/<name>.gltf or .glb
// (static or skinned), and their GL buffers, made once per name.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace window {

// Eight floats a vertex: position, normal, texture coordinate. Parts are index ranges, one per material
// slot. A skinned mesh also has, per vertex, four joint indices and four weights, and per joint its name
// and inverse bind matrix.
struct MeshData {
    struct Part {
        std::uint32_t first = 0, count = 0;
    };
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Part> parts;
    std::vector<float> skin;
    std::vector<std::string> joints;
    std::vector<engine::Matrix4x4> inverseBind;
};

// A built-in primitive (sizes in units: the cube 1 a side, the sphere 1 across, capsule and cylinder 2
// high and 1 across, the plane 10 x 10 facing up, the quad 1 x 1 facing -z); none for other names.
std::optional<MeshData> Primitive(const std::string& name);

// Reads the first mesh of a glTF file (all its triangle primitives, one part each) in engine axes (x
// mirrored: glTF is right-handed); with the skin of the node that holds it. None with a reason.
std::optional<MeshData> LoadGltf(const std::string& path, std::string* error);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
    std::vector<MeshData::Part> parts;
    std::vector<std::string> joints;
    std::vector<engine::Matrix4x4> inverseBind;
    bool Skinned() const { return !joints.empty(); }
};

class MeshCache {
  public:
    ~MeshCache();
    // The mesh by name; null for an unknown name (logged once per name).
    const GpuMesh* Get(const std::string& name);
    void Clear();

  private:
    std::map<std::string, GpuMesh> meshes_;
    std::set<std::string> missing_;
};

}  // namespace window

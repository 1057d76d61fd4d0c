#pragma once
// Meshes the window draws: the built-in primitives by name ("Cube", "Sphere", "Capsule", "Cylinder",
// "Plane", "Quad"; also in lower case) and their GL buffers, made once per name.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace window {

// Eight floats a vertex: position, normal, texture coordinate.
struct MeshData {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
};

// A built-in primitive (sizes in units: the cube 1 a side, the sphere 1 across, capsule and cylinder 2
// high and 1 across, the plane 10 x 10 facing up, the quad 1 x 1 facing -z); none for other names.
std::optional<MeshData> Primitive(const std::string& name);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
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

/*
 * Generates the built-in shapes in code, loads other meshes from the assets folder, and keeps one
 * uploaded GPU copy per name. MeshCache::Get() tries the cache, then Primitive(), then a glTF
 * file, and remembers names that led nowhere so that they are searched for and logged once. Shapes
 * and files share one vertex layout of eight floats, so a single upload path serves both; skinned
 * meshes add a second buffer. Get() uploads and Clear() deletes GL objects, so both need a current
 * context.
 */
#include "platform/window/Meshes.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"

namespace window {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData m;
    // Returns the new vertex's index, which callers use to build triangles. Dividing by 8 relies
    // on each vertex being exactly eight floats.
    std::uint32_t Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
        m.vertices.insert(m.vertices.end(), {x, y, z, nx, ny, nz, u, v});
        return static_cast<std::uint32_t>(m.vertices.size() / 8 - 1);
    }
    // The corners must run around the edge, since the quad is split along the a-c diagonal.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
};

// Faces share no vertices, because each corner needs a different normal per face; that makes 24
// vertices rather than 8.
MeshData Cube() {
    Builder b;
    // Each face: its normal and two edge directions.
    const float faces[6][9] = {{1, 0, 0, 0, 0, 1, 0, 1, 0},  {-1, 0, 0, 0, 0, -1, 0, 1, 0},
                               {0, 1, 0, 1, 0, 0, 0, 0, 1},  {0, -1, 0, 1, 0, 0, 0, 0, -1},
                               {0, 0, 1, -1, 0, 0, 0, 1, 0}, {0, 0, -1, 1, 0, 0, 0, 1, 0}};
    for (const auto& f : faces) {
        std::uint32_t first = 0;
        for (int i = 0; i < 4; ++i) {
            // Corners 0 to 3 go around the face: (-,-), (+,-), (+,+), (-,+). For the first face,
            // corner 1 has s 0.5 and t -0.5, giving the point (0.5, -0.5, 0.5) and uv (1, 0).
            const float s = (i == 1 || i == 2) ? 0.5f : -0.5f, t = i >= 2 ? 0.5f : -0.5f;
            const float x = f[0] * 0.5f + f[3] * s + f[6] * t;
            const float y = f[1] * 0.5f + f[4] * s + f[7] * t;
            const float z = f[2] * 0.5f + f[5] * s + f[8] * t;
            std::uint32_t v = b.Vertex(x, y, z, f[0], f[1], f[2], s + 0.5f, t + 0.5f);
            if (i == 0) first = v;
        }
        b.Quad(first, first + 1, first + 2, first + 3);
    }
    return b.m;
}

// A surface of revolution about y: `profile` gives (radius, y, normal radial part, normal y) per ring.
template <class Profile>
MeshData Revolve(int rings, int segments, Profile profile) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float radius, y, nr, ny;
        profile(r, radius, y, nr, ny);
        // The last segment repeats the first one's position with u 1 instead of 0. Sharing that
        // vertex would squeeze the whole texture backwards into the final strip.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            b.Vertex(radius * c, y, radius * sn, nr * c, ny, nr * sn, static_cast<float>(s) / segments,
                     static_cast<float>(r) / rings);
        }
    }
    // Each ring therefore holds segments + 1 vertices. With 16 segments, ring 2, segment 3 starts
    // at 2 * 17 + 3 = 37 and its quad is 37, 54, 55, 38.
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            b.Quad(a, a + row, a + row + 1, a + 1);
        }
    return b.m;
}

MeshData Sphere() {
    const int rings = 12;
    return Revolve(rings, 16, [&](int r, float& radius, float& y, float& nr, float& ny) {
        // Runs from -90 degrees at the bottom pole to 90 at the top. On a sphere about the origin
        // the normal is the position's direction, so the radius and y are the normal scaled by
        // 0.5.
        const float phi = kPi * static_cast<float>(r) / rings - kPi / 2;
        nr = std::cos(phi), ny = std::sin(phi);
        radius = 0.5f * nr, y = 0.5f * ny;
    });
}

MeshData Capsule() {
    // Two half-spheres of radius 0.5 joined by a cylinder from y -0.5 to 0.5.
    const int half = 6;
    return Revolve(2 * half + 1, 16, [&](int r, float& radius, float& y, float& nr, float& ny) {
        const bool top = r > half;
        // The equator ring is used twice: r 6 and r 7 both give k 6 and angle 0, but y is -0.5 for
        // one and 0.5 for the other. The strip between them is the cylinder, and the whole shape
        // spans y -1 to 1.
        const int k = top ? r - 1 : r;
        const float phi = kPi * static_cast<float>(k) / (2 * half) - kPi / 2;
        nr = std::cos(phi), ny = std::sin(phi);
        radius = 0.5f * nr;
        y = 0.5f * ny + (top ? 0.5f : -0.5f);
    });
}

MeshData Cylinder() {
    MeshData side = Revolve(1, 16, [](int r, float& radius, float& y, float& nr, float& ny) {
        radius = 0.5f, y = r == 0 ? -1.0f : 1.0f, nr = 1, ny = 0;
    });
    Builder b;
    b.m = std::move(side);
    for (float y : {-1.0f, 1.0f}) {
        // The caps get their own vertices because their normals point along y, not outwards as on
        // the side. `y` serves as both height and normal, which works only while the heights are
        // -1 and 1.
        const std::uint32_t centre = b.Vertex(0, y, 0, 0, y, 0, 0.5f, 0.5f);
        for (int s = 0; s <= 16; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / 16;
            b.Vertex(0.5f * std::cos(a), y, 0.5f * std::sin(a), 0, y, 0, 0.5f + 0.5f * std::cos(a),
                     0.5f + 0.5f * std::sin(a));
        }
        // The rim's 17 vertices follow the centre directly, so the last triangle (s 15) uses
        // centre + 16 and centre + 17.
        for (std::uint32_t s = 0; s < 16; ++s) b.m.indices.insert(b.m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    return b.m;
}

MeshData Plane() {
    Builder b;
    const int n = 10;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            b.Vertex(static_cast<float>(j) - 5, 0, static_cast<float>(i) - 5, 0, 1, 0,
                     static_cast<float>(j) / n, static_cast<float>(i) / n);
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = 0; j < n; ++j) {
            // A row has n + 1 = 11 vertices, so a + n + 1 is the vertex one step further along z.
            // The grid covers -5 to 5 on both axes.
            const std::uint32_t a = i * (n + 1) + j;
            b.Quad(a, a + n + 1, a + n + 2, a + 1);
        }
    return b.m;
}

MeshData QuadMesh() {
    Builder b;
    b.Vertex(-0.5f, -0.5f, 0, 0, 0, -1, 0, 0);
    b.Vertex(0.5f, -0.5f, 0, 0, 0, -1, 1, 0);
    b.Vertex(0.5f, 0.5f, 0, 0, 0, -1, 1, 1);
    b.Vertex(-0.5f, 0.5f, 0, 0, 0, -1, 0, 1);
    b.Quad(0, 1, 2, 3);
    return b.m;
}

}  // namespace

// Names match in any letter case, and an unknown name gives nullopt. The shape functions leave
// `parts` empty, so the single part covering all indices is set here.
std::optional<MeshData> Primitive(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::optional<MeshData> m;
    if (n == "cube") m = Cube();
    if (n == "sphere") m = Sphere();
    if (n == "capsule") m = Capsule();
    if (n == "cylinder") m = Cylinder();
    if (n == "plane") m = Plane();
    if (n == "quad") m = QuadMesh();
    if (m) m->parts = {{0, static_cast<std::uint32_t>(m->indices.size())}};
    return m;
}

MeshCache::~MeshCache() {
    Clear();
}

const GpuMesh* MeshCache::Get(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return &it->second;
    // A name that failed once isn't tried again, even if its file appears later; Clear() keeps
    // this set.
    if (missing_.count(name)) return nullptr;
    std::optional<MeshData> data = Primitive(name);
    std::string why = "no such primitive or file";
    // Names with a slash, a backslash or ".." are not looked up, which keeps the path directly
    // inside the meshes folder. A built-in shape wins over a file of the same name.
    if (!data && !engine::Assets::Root().empty() && name.find_first_of("/\\") == std::string::npos &&
        name.find("..") == std::string::npos) {
        for (const char* ext : {".gltf", ".glb"}) {
            const auto path = engine::Assets::Root() / "render" / "meshes" / (name + ext);
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) continue;
            data = LoadGltf(path.string(), &why);
            // The first file that exists decides: if the .gltf fails to load, the .glb isn't
            // tried, and `why` carries the loader's reason.
            break;
        }
    }
    if (!data) {
        missing_.insert(name);
        engine::LogWarning("Window: mesh \"" + name + "\" not found (" + why + "); its renderers draw nothing");
        return nullptr;
    }
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    // The vertex array records the index buffer and the attribute setup that follow, so it has to
    // be bound before them.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(float)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    // 32 bytes per vertex, with the normal at byte 12 and the uv at byte 24. The attribute numbers
    // 0 to 4 must agree with the shaders that draw these meshes.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    if (!data->skin.empty()) {
        glGenBuffers(1, &g.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->skin.size() * sizeof(float)), data->skin.data(),
                     GL_STATIC_DRAW);
        // Joint numbers are passed as floats. Four joints and four weights also make eight floats,
        // so the same stride fits this buffer.
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
        g.joints = data->joints;
        g.inverseBind = data->inverseBind;
    }
    // Unbound before other code binds an index buffer, which would otherwise replace the one
    // recorded for this mesh.
    glBindVertexArray(0);
    g.parts = data->parts;
    return &(meshes_[name] = std::move(g));
}

// Pointers handed out by Get() are invalid after this. The destructor calls it too, so the cache
// has to be destroyed while the GL context still exists.
void MeshCache::Clear() {
    for (auto& [name, g] : meshes_) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        if (g.skinVbo) glDeleteBuffers(1, &g.skinVbo);
        glDeleteVertexArrays(1, &g.vao);
    }
    meshes_.clear();
}

}  // namespace window

/*
 * Loads the first mesh of a glTF file into the float and index arrays the window draws from,
 * converting it to the engine's axes by mirroring x. LoadGltf() wraps each accessor in a Reader,
 * which checks the accessor's range once so that single reads need no checks. All triangle
 * primitives are appended to shared arrays, one part each, and the skin is read afterwards because
 * joint numbers can only be checked once the joints are known. A failure returns nullopt with a
 * reason, so a half-filled mesh never reaches the caller.
 */
#include <tiny_gltf.h>

#include <cstring>

#include "platform/window/Meshes.h"

namespace window {
namespace {

// Component `c` of element `i` of an accessor, as a float (normalised integers scaled to 0..1).
class Reader {
  public:
    // Any bad reference or range leaves a_ null, and Ok() then answers false; Get() must not be
    // called in that state. The Reader keeps pointers into the model, which therefore has to
    // outlive it.
    Reader(const tinygltf::Model& m, int accessor) {
        if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size())) return;
        a_ = &m.accessors[static_cast<size_t>(accessor)];
        if (a_->bufferView < 0 || a_->bufferView >= static_cast<int>(m.bufferViews.size())) {
            a_ = nullptr;
            return;
        }
        const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a_->bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
            a_ = nullptr;
            return;
        }
        const auto& data = m.buffers[static_cast<size_t>(v.buffer)].data;
        size_ = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a_->componentType));
        comps_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a_->type));
        if (size_ <= 0 || comps_ <= 0) {
            a_ = nullptr;
            return;
        }
        // A byteStride of 0 means the elements are packed tightly.
        stride_ = v.byteStride ? static_cast<size_t>(v.byteStride) : static_cast<size_t>(size_ * comps_);
        base_ = v.byteOffset + a_->byteOffset;
        // The last element needs only its own bytes, not a full stride: four 12-byte positions at
        // stride 32 need 32 * 3 + 12 = 108 bytes past the base.
        const size_t need = a_->count ? base_ + stride_ * (a_->count - 1) + static_cast<size_t>(size_ * comps_) : base_;
        if (need > data.size() || base_ + 0 > data.size()) {
            a_ = nullptr;
            return;
        }
        bytes_ = data.data();
    }
    bool Ok() const { return a_ != nullptr; }
    size_t Count() const { return a_ ? a_->count : 0; }
    int Components() const { return comps_; }
    float Get(size_t i, int c) const {
        const unsigned char* p = bytes_ + base_ + i * stride_ + static_cast<size_t>(c * size_);
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied byte by byte because the buffer gives no promise that the value is
                // aligned for a float.
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return a_->normalized ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t u;
                std::memcpy(&u, p, 2);
                return a_->normalized ? u / 65535.0f : u;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, 4);
                return static_cast<float>(u);
            }
            default:
                return 0;
        }
    }
    std::uint32_t Index(size_t i) const { return static_cast<std::uint32_t>(Get(i, 0)); }

  private:
    const tinygltf::Accessor* a_ = nullptr;
    const unsigned char* bytes_ = nullptr;
    size_t base_ = 0, stride_ = 0;
    int size_ = 0, comps_ = 0;
};

bool NoImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;  // textures come from materials, not from the mesh file
}

// The -1 for an absent attribute is an index Reader rejects, so optional attributes simply come
// out as not Ok().
int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

}  // namespace

std::optional<MeshData> LoadGltf(const std::string& path, std::string* error) {
    tinygltf::TinyGLTF loader;
    // The stub reports success for each image, so a mesh file that refers to textures still loads
    // without decoding them.
    loader.SetImageLoader(&NoImages, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    auto fail = [&](const std::string& why) -> std::optional<MeshData> {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    };
    if (!ok) return fail(err.empty() ? "not a glTF file" : err);
    if (model.meshes.empty()) return fail("no mesh");

    MeshData out;
    for (const tinygltf::Primitive& p : model.meshes[0].primitives) {
        // A mode of -1 means the file named none, and glTF's default is triangles. Primitives of
        // other kinds, such as lines and strips, are skipped without an error.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        Reader pos(model, Attribute(p, "POSITION")), nrm(model, Attribute(p, "NORMAL")),
            uv(model, Attribute(p, "TEXCOORD_0")), jts(model, Attribute(p, "JOINTS_0")),
            wts(model, Attribute(p, "WEIGHTS_0"));
        if (!pos.Ok() || pos.Components() != 3) return fail("a primitive without positions");
        const size_t n = pos.Count();
        // A vertex is eight floats: position, normal, uv. glTF numbers vertices per primitive, so
        // indices are shifted by those already stored: after 24 vertices (192 floats), index 5
        // becomes 29.
        const auto firstVertex = static_cast<std::uint32_t>(out.vertices.size() / 8);
        // Joints and weights count only when both exist for every vertex.
        const bool skinned = jts.Ok() && wts.Ok() && jts.Count() == n && wts.Count() == n;
        for (size_t i = 0; i < n; ++i) {
            // An attribute whose count differs from the positions is treated as absent. The normal
            // then points up (0, 1, 0) and the uv is (0, 0).
            const bool hasN = nrm.Ok() && nrm.Count() == n, hasUv = uv.Ok() && uv.Count() == n;
            // Mirrored in x; glTF's texture v runs down the image.
            out.vertices.insert(out.vertices.end(),
                                {-pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2), hasN ? -nrm.Get(i, 0) : 0,
                                 hasN ? nrm.Get(i, 1) : 1, hasN ? nrm.Get(i, 2) : 0, hasUv ? uv.Get(i, 0) : 0,
                                 hasUv ? 1 - uv.Get(i, 1) : 0});
            // The skin array also holds eight floats per vertex, four joint numbers and then four
            // weights. An unskinned primitive still gets an entry, full weight on joint 0, so the
            // array stays in step with the vertices.
            for (int c = 0; c < 4; ++c) out.skin.push_back(skinned ? jts.Get(i, c) : 0);
            for (int c = 0; c < 4; ++c) out.skin.push_back(skinned ? wts.Get(i, c) : (c == 0 ? 1.0f : 0.0f));
        }
        MeshData::Part part{static_cast<std::uint32_t>(out.indices.size()), 0};
        if (p.indices >= 0) {
            Reader idx(model, p.indices);
            if (!idx.Ok()) return fail("bad indices");
            for (size_t i = 0; i < idx.Count(); ++i) {
                const std::uint32_t v = idx.Index(i);
                // Checked against this primitive's own count, before the shift, so an index can't
                // reach into another primitive's vertices.
                if (v >= n) return fail("an index out of range");
                out.indices.push_back(firstVertex + v);
            }
        } else {
            for (std::uint32_t i = 0; i < n; ++i) out.indices.push_back(firstVertex + i);
        }
        part.count = static_cast<std::uint32_t>(out.indices.size()) - part.first;
        out.parts.push_back(part);
    }
    if (out.parts.empty()) return fail("no triangles");

    // The skin of the node that shows the mesh.
    const tinygltf::Skin* skin = nullptr;
    // There is no early exit, so when several nodes show mesh 0 with a skin, the last one decides.
    for (const tinygltf::Node& node : model.nodes)
        if (node.mesh == 0 && node.skin >= 0 && node.skin < static_cast<int>(model.skins.size()))
            skin = &model.skins[static_cast<size_t>(node.skin)];
    if (!skin) {
        // An empty skin array is how MeshCache::Get() recognises a mesh without skinning.
        out.skin.clear();
        return out;
    }
    Reader ibm(model, skin->inverseBindMatrices);
    for (size_t j = 0; j < skin->joints.size(); ++j) {
        const int node = skin->joints[j];
        out.joints.push_back(node >= 0 && node < static_cast<int>(model.nodes.size())
                                 ? model.nodes[static_cast<size_t>(node)].name
                                 : std::string());
        // glTF stores matrices by column, so value 12 lands in m[3][0], the x translation. The
        // mirroring negates entries where exactly one of row and column is 0: an x translation of
        // 2 becomes -2, while m[0][0] keeps its sign. Without a usable matrix accessor the matrix
        // stays as constructed.
        engine::Matrix4x4 m;
        if (ibm.Ok() && ibm.Components() == 16 && j < ibm.Count())
            for (int c = 0; c < 16; ++c) m.m[c / 4][c % 4] = ibm.Get(j, c);
        // Into engine axes: S * M * S with S mirroring x.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                if ((col == 0) != (row == 0)) m.m[col][row] = -m.m[col][row];
        out.inverseBind.push_back(m);
    }
    // Steps over whole vertices and looks at the four joint numbers only. Joints with zero weight
    // are checked as well.
    for (size_t v = 0; v < out.skin.size(); v += 8)
        for (int c = 0; c < 4; ++c)
            if (out.skin[v + static_cast<size_t>(c)] >= static_cast<float>(out.joints.size()))
                return fail("a joint index out of range");
    return out;
}

}  // namespace window

/*
 * Bakes triangle geometry into a tiled Detour navigation mesh with Recast, caches it on disk,
 * answers position and path queries on it, and steers a crowd of agents over it. Build and Load
 * both fill in the origin, tile width and limits, call Init, and then hand over tiles through
 * AddTile, in that order. LoadOrBuild picks between them by a digest of geometry and settings, so
 * a cache made from other input is baked again. NavCrowd wraps a Detour crowd that works on the
 * finished mesh: requests are recorded on an agent and take effect when Update runs.
 */
#include "platform/engine/navigation/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace engine {

namespace {

// The query filter accepts a polygon when it shares at least one flag bit with it, so a polygon
// left at 0 can't be searched or crossed.
constexpr unsigned short kWalkFlag = 1;
// Caps the polygons of a path and also the corners read back from it. A longer route is cut off
// here, and FindPath reports it as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxNodes = 4096;
// Not zero-terminated, so it is compared with memcmp over its full size. Save writes raw structs
// after it, so a change to that layout needs a new value here for older files to be refused.
constexpr char kCacheMagic[8] = {'D', 'R', 'V', 'N', 'A', 'V', '0', '2'};

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the object's own bytes, so it suits plain numbers; padding inside a struct would make
    // equal values hash differently.
    template <typename T>
    void Value(T v) {
        Bytes(&v, sizeof(v));
    }
};

// Recast keeps all intermediate stages in its own allocations; these free them on every path out.
struct RecastStages {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Stages not reached yet are still null, which the Recast free functions accept.
    ~RecastStages() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Returns false so that bool functions can fail in one statement; functions that return a pointer
// call it and then return null. The error pointer may be null.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

int NavGeometry::AddVertex(float x, float y, float z) {
    vertices.insert(vertices.end(), {x, y, z});
    return VertexCount() - 1;
}

void NavGeometry::AddTriangle(int a, int b, int c) {
    triangles.insert(triangles.end(), {a, b, c});
}

// The base is taken before the vertices are added. With 4 vertices already here, index 2 of the
// other geometry becomes 6.
void NavGeometry::Append(const NavGeometry& other) {
    const int base = VertexCount();
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.triangles) triangles.push_back(i + base);
}

// Both lengths go in ahead of their data, so moving the boundary between the arrays changes the
// hash. Order counts as well: the same triangles listed differently give another hash and so a new
// bake.
uint64_t NavGeometry::Hash() const {
    Fnv f;
    f.Value<uint64_t>(vertices.size());
    f.Bytes(vertices.data(), vertices.size() * sizeof(float));
    f.Value<uint64_t>(triangles.size());
    f.Bytes(triangles.data(), triangles.size() * sizeof(int));
    return f.h;
}

// A setting that affects the bake has to be hashed here, or LoadOrBuild would accept a cache made
// with another value of it.
uint64_t NavBuildSettings::Hash() const {
    Fnv f;
    for (float v :
         {cellSize, cellHeight, agentHeight, agentRadius, agentMaxClimb, agentMaxSlope, regionMinSize,
          regionMergeSize, edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError})
        f.Value(v);
    f.Value(tileCells);
    return f.h;
}

// The query goes first because it points into the mesh.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Needs origin_, tileWidth_, maxTiles_ and maxPolys_ set beforehand, since Detour derives its tile
// grid and the bit layout of its references from them. A failed object is left half set up, and
// its callers discard it.
bool NavMeshData::Init(std::string* error) {
    mesh_ = dtAllocNavMesh();
    if (!mesh_) return Fail(error, "out of memory for the navigation mesh");
    dtNavMeshParams params{};
    rcVcopy(params.orig, origin_);
    params.tileWidth = tileWidth_;
    params.tileHeight = tileWidth_;
    params.maxTiles = maxTiles_;
    params.maxPolys = maxPolys_;
    if (dtStatusFailed(mesh_->init(&params))) return Fail(error, "navigation mesh data is not valid");
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kMaxNodes)))
        return Fail(error, "could not set up the navigation query");
    filter_ = std::make_unique<dtQueryFilter>();
    filter_->setIncludeFlags(0xffff);
    filter_->setExcludeFlags(0);
    return true;
}

// Takes ownership of the buffer, which must come from Detour's allocator: the mesh frees it after
// success, and the failure path frees it here. The caller must not touch it afterwards.
bool NavMeshData::AddTile(unsigned char* data, int size, std::string* error) {
    // Copied before addTile, because Detour writes its link data into the buffer it is given. The
    // copy keeps the bytes as baked, which is what Save stores.
    std::vector<unsigned char> copy(data, data + size);
    if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return Fail(error, "navigation mesh tile data is not valid");
    }
    tiles_.push_back(std::move(copy));
    return true;
}

namespace {

// Reference bits: Detour's 32-bit polygon references keep at least 10 bits for the salt.
constexpr int kRefBits = 22;

// The smallest number of bits whose power of two is at least v: 1 gives 0, 5 gives 3 and 8 gives
// 3.
int BitsFor(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

// Compares x and z and leaves height out, since a tile covers its whole column. Boxes that just
// touch count as overlapping.
bool Overlaps(const float* amin, const float* amax, const float* bmin, const float* bmax) {
    return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[2] <= bmax[2] && amax[2] >= bmin[2];
}

// Bakes one tile; null data (and no error) when the tile holds nothing walkable.
bool BuildTile(const NavGeometry& g, const std::vector<int>& tris, const rcConfig& base, const float* tmin,
               const float* tmax, int tx, int ty, const NavBuildSettings& s, unsigned char** outData,
               int* outSize, std::string* error) {
    *outData = nullptr;
    *outSize = 0;
    if (tris.empty()) return true;
    // The bounds grow by the border on each side so that erosion and regions near the edge see the
    // neighbour's geometry and adjoining tiles match. For example, 64 cells with a border of 5
    // make a field 74 cells wide.
    rcConfig cfg = base;
    rcVcopy(cfg.bmin, tmin);
    rcVcopy(cfg.bmax, tmax);
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    const int nverts = g.VertexCount();
    rcContext ctx(false);
    RecastStages st;
    st.solid = rcAllocHeightfield();
    if (!st.solid ||
        !rcCreateHeightfield(&ctx, *st.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "could not create the height field");
    const int ntris = static_cast<int>(tris.size() / 3);
    // Triangles start as not walkable, and only those within the slope limit get marked. Steep
    // ones are still rasterised, so they block the way as obstacles.
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, tris.data(), areas.data(), ntris, *st.solid,
                              cfg.walkableClimb))
        return Fail(error, "could not rasterise the geometry");
    // The order matters: the first filter can make low obstacles walkable, such as kerbs an agent
    // can step over, and the next two then remove ledges and places with too little headroom from
    // the result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *st.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *st.solid);

    // Each step works on the previous one's output. Erosion pulls the walkable area back by the
    // agent's radius, so an agent whose centre is on the mesh clears the walls; it must come
    // before the distance field, from which the regions are grown.
    st.chf = rcAllocCompactHeightfield();
    if (!st.chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.solid, *st.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *st.chf) || !rcBuildDistanceField(&ctx, *st.chf) ||
        !rcBuildRegions(&ctx, *st.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "could not build the walkable regions");
    st.cset = rcAllocContourSet();
    if (!st.cset || !rcBuildContours(&ctx, *st.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *st.cset))
        return Fail(error, "could not trace the region contours");
    // Success with null data: everything here was too steep, too low or eroded away.
    if (st.cset->nconts == 0) return true;
    st.pmesh = rcAllocPolyMesh();
    if (!st.pmesh || !rcBuildPolyMesh(&ctx, *st.cset, cfg.maxVertsPerPoly, *st.pmesh))
        return Fail(error, "could not build the polygon mesh of a tile");
    st.dmesh = rcAllocPolyMeshDetail();
    if (!st.dmesh || !rcBuildPolyMeshDetail(&ctx, *st.pmesh, *st.chf, cfg.detailSampleDist,
                                            cfg.detailSampleMaxError, *st.dmesh))
        return Fail(error, "could not build the detail mesh");
    if (st.pmesh->npolys == 0) return true;
    // Polygon vertices are 16-bit indices and 0xffff marks an unused slot, so it can't be a real
    // index.
    if (st.pmesh->nverts >= 0xffff) return Fail(error, "too many navigation mesh vertices in one tile");
    for (int i = 0; i < st.pmesh->npolys; ++i)
        st.pmesh->flags[i] = st.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = st.pmesh->verts;
    p.vertCount = st.pmesh->nverts;
    p.polys = st.pmesh->polys;
    p.polyAreas = st.pmesh->areas;
    p.polyFlags = st.pmesh->flags;
    p.polyCount = st.pmesh->npolys;
    p.nvp = st.pmesh->nvp;
    p.detailMeshes = st.dmesh->meshes;
    p.detailVerts = st.dmesh->verts;
    p.detailVertsCount = st.dmesh->nverts;
    p.detailTris = st.dmesh->tris;
    p.detailTriCount = st.dmesh->ntris;
    // These three are in world units, unlike the cell counts of the same names in the Recast
    // configuration.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // The polygon mesh's bounds no longer include the border, so they line up with the tile's
    // place in the grid.
    rcVcopy(p.bmin, st.pmesh->bmin);
    rcVcopy(p.bmax, st.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // The buffer comes from Detour's allocator and passes to the caller, who must give it to
    // AddTile or free it with dtFree.
    if (!dtCreateNavMeshData(&p, outData, outSize))
        return Fail(error, "could not create the navigation mesh data of a tile");
    return true;
}

}  // namespace

uint64_t NavMeshData::SourceDigest(const NavGeometry& geometry, const NavBuildSettings& settings) {
    return geometry.Hash() ^ (settings.Hash() * 31);
}

// Checks the input, turns the settings into cell units, sizes the tile grid, then bakes tile by
// tile. A failure anywhere drops the whole mesh, so a caller gets a complete one or null with a
// reason.
std::unique_ptr<NavMeshData> NavMeshData::Build(const NavGeometry& geometry, const NavBuildSettings& s,
                                                std::string* error) {
    const int nverts = geometry.VertexCount();
    const int ntris = geometry.TriangleCount();
    if (ntris == 0) {
        Fail(error, "no geometry to bake a navigation mesh from");
        return nullptr;
    }
    // Later steps index the vertex array directly with these values, so a bad one has to stop
    // here.
    for (int i : geometry.triangles)
        if (i < 0 || i >= nverts) {
            Fail(error, "triangle index out of range");
            return nullptr;
        }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes the cautious way: height and radius up, climb down. With cells 0.5 high, a
    // height of 1.7 becomes 4 cells and a climb of 0.7 becomes 1; with cells 0.25 wide, a radius
    // of 0.6 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give a side length in cells and Recast wants an area, so 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    // A distance below 0.9 switches detail sampling off; otherwise it is a multiple of the cell
    // size.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    cfg.tileSize = std::max(16, s.tileCells);
    // Erosion uses up as many border cells as the radius, and the three extra ones leave valid
    // data around the tile for building regions.
    cfg.borderSize = cfg.walkableRadius + 3;
    rcCalcBounds(geometry.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    if (gw <= 0 || gh <= 0) {
        Fail(error, "navigation geometry is empty");
        return nullptr;
    }
    // Rounds up so that a partly filled last tile is kept: 130 cells at 64 per tile give 3 tiles.
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    // A polygon reference has to hold both the tile and the polygon number, so the bits are
    // shared. A grid of 3 by 3 needs 4 bits for its 9 tiles, which makes room for 16, and leaves
    // 18 bits or 262144 polygons per tile.
    const int tileBits = BitsFor(static_cast<unsigned>(tw) * static_cast<unsigned>(th));
    // The limit of 16384 tiles uses 14 bits, which leaves at least 8 bits, or 256 polygons, for
    // each tile.
    if (static_cast<long long>(tw) * th > (1ll << 14) || tileBits > kRefBits - 8) {
        Fail(error, "navigation geometry is too large: " + std::to_string(tw * th) + " tiles");
        return nullptr;
    }
    const int polyBits = kRefBits - tileBits;

    std::unique_ptr<NavMeshData> mesh(new NavMeshData());
    mesh->settings_ = s;
    mesh->sourceHash_ = SourceDigest(geometry, s);
    rcVcopy(mesh->origin_, cfg.bmin);
    mesh->tileWidth_ = cfg.tileSize * cfg.cs;
    mesh->maxTiles_ = 1 << tileBits;
    mesh->maxPolys_ = 1 << polyBits;
    if (!mesh->Init(error)) return nullptr;

    // Each triangle's bounds, to hand every tile only what can reach it.
    std::vector<float> tb(static_cast<size_t>(ntris) * 6);
    for (int t = 0; t < ntris; ++t) {
        // Six floats per triangle: the minimum corner, then the maximum.
        float* b = &tb[static_cast<size_t>(t) * 6];
        const float* v0 = &geometry.vertices[static_cast<size_t>(geometry.triangles[t * 3]) * 3];
        rcVcopy(b, v0);
        rcVcopy(b + 3, v0);
        for (int k = 1; k < 3; ++k) {
            const float* v = &geometry.vertices[static_cast<size_t>(geometry.triangles[t * 3 + k]) * 3];
            rcVmin(b, v);
            rcVmax(b + 3, v);
        }
    }
    const float tcs = cfg.tileSize * cfg.cs;
    const float pad = cfg.borderSize * cfg.cs;
    std::vector<int> tris;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            // The tiles share the full height range of the geometry; only x and z are divided.
            float tmin[3] = {cfg.bmin[0] + tx * tcs, cfg.bmin[1], cfg.bmin[2] + ty * tcs};
            float tmax[3] = {cfg.bmin[0] + (tx + 1) * tcs, cfg.bmax[1], cfg.bmin[2] + (ty + 1) * tcs};
            // The padding equals the border that BuildTile adds. With less, triangles just outside
            // the tile would be missing from its border and the edges would not match the
            // neighbour's.
            const float qmin[3] = {tmin[0] - pad, tmin[1], tmin[2] - pad};
            const float qmax[3] = {tmax[0] + pad, tmax[1], tmax[2] + pad};
            tris.clear();
            for (int t = 0; t < ntris; ++t)
                if (Overlaps(&tb[static_cast<size_t>(t) * 6], &tb[static_cast<size_t>(t) * 6 + 3], qmin, qmax))
                    tris.insert(tris.end(), &geometry.triangles[t * 3], &geometry.triangles[t * 3] + 3);
            unsigned char* data = nullptr;
            int size = 0;
            if (!BuildTile(geometry, tris, cfg, tmin, tmax, tx, ty, s, &data, &size, error)) return nullptr;
            // An empty tile leaves a gap in the grid, which Detour allows.
            if (!data) continue;
            // A higher polygon number would not fit in its share of the reference bits. AddTile
            // has not taken the buffer yet, so it is freed here.
            if (reinterpret_cast<const dtMeshHeader*>(data)->polyCount > mesh->maxPolys_) {
                dtFree(data);
                Fail(error, "too many navigation polygons in one tile");
                return nullptr;
            }
            if (!mesh->AddTile(data, size, error)) return nullptr;
        }
    if (mesh->tiles_.empty()) {
        Fail(error, "the geometry has no walkable surface");
        return nullptr;
    }
    return mesh;
}

// Writes a temporary file and renames it over the target, so a failed write leaves an existing
// cache as it was. The fields are raw memory in native byte order, and Load must read them in
// exactly this order.
bool NavMeshData::Save(const std::string& path, std::string* error) const {
    std::error_code ec;
    const std::filesystem::path target(path);
    // The error code is not checked here, because a missing folder makes the open below fail with
    // its own message.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the file before the rename, which Windows can refuse for an open
        // file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, "cannot write " + tmp);
        out.write(kCacheMagic, sizeof(kCacheMagic));
        out.write(reinterpret_cast<const char*>(&sourceHash_), sizeof(sourceHash_));
        out.write(reinterpret_cast<const char*>(&settings_), sizeof(settings_));
        out.write(reinterpret_cast<const char*>(origin_), sizeof(origin_));
        out.write(reinterpret_cast<const char*>(&tileWidth_), sizeof(tileWidth_));
        out.write(reinterpret_cast<const char*>(&maxTiles_), sizeof(maxTiles_));
        out.write(reinterpret_cast<const char*>(&maxPolys_), sizeof(maxPolys_));
        const uint64_t count = tiles_.size();
        out.write(reinterpret_cast<const char*>(&count), sizeof(count));
        for (const auto& tile : tiles_) {
            const uint64_t n = tile.size();
            out.write(reinterpret_cast<const char*>(&n), sizeof(n));
            out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(n));
        }
        // Flushing first brings buffered write errors, such as a full disk, into the test that
        // follows.
        out.flush();
        if (!out) return Fail(error, "cannot write " + tmp);
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) return Fail(error, "cannot replace " + path + ": " + ec.message());
    return true;
}

// Reads the header, checks it, and only then sets up the mesh and its tiles. Null with a reason
// stands for a missing, damaged, truncated or outdated file alike.
std::unique_ptr<NavMeshData> NavMeshData::Load(const std::string& path, uint64_t expectedSourceHash,
                                               std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "no cached navigation mesh at " + path);
        return nullptr;
    }
    char magic[sizeof(kCacheMagic)];
    uint64_t hash = 0, count = 0;
    std::unique_ptr<NavMeshData> mesh(new NavMeshData());
    in.read(magic, sizeof(magic));
    in.read(reinterpret_cast<char*>(&hash), sizeof(hash));
    in.read(reinterpret_cast<char*>(&mesh->settings_), sizeof(mesh->settings_));
    in.read(reinterpret_cast<char*>(mesh->origin_), sizeof(mesh->origin_));
    in.read(reinterpret_cast<char*>(&mesh->tileWidth_), sizeof(mesh->tileWidth_));
    in.read(reinterpret_cast<char*>(&mesh->maxTiles_), sizeof(mesh->maxTiles_));
    in.read(reinterpret_cast<char*>(&mesh->maxPolys_), sizeof(mesh->maxPolys_));
    in.read(reinterpret_cast<char*>(&count), sizeof(count));
    const auto damaged = [&] {
        Fail(error, "cached navigation mesh " + path + " is damaged");
        return nullptr;
    };
    // One test covers all the reads above, since a stream that has failed stays failed.
    if (!in || std::memcmp(magic, kCacheMagic, sizeof(magic)) != 0) return damaged();
    if (hash != expectedSourceHash) {
        Fail(error, "cached navigation mesh " + path + " was baked from other geometry");
        return nullptr;
    }
    // Init and the tile loop rely on these values. A negative maxTiles_ turns into a huge number
    // in the cast, so it needs its own test, and the negated comparison also rejects a NaN tile
    // width.
    if (count == 0 || count > static_cast<uint64_t>(mesh->maxTiles_) || mesh->maxTiles_ <= 0 ||
        mesh->maxTiles_ > (1 << 14) || mesh->maxPolys_ <= 0 || !(mesh->tileWidth_ > 0))
        return damaged();
    mesh->sourceHash_ = hash;
    if (!mesh->Init(error)) return nullptr;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t n = 0;
        in.read(reinterpret_cast<char*>(&n), sizeof(n));
        // A tile must at least hold its header. The upper limit of 256 MB stops a corrupt size
        // from causing a huge allocation and keeps the later casts to int in range.
        if (!in || n < sizeof(dtMeshHeader) || n > (1ull << 28)) return damaged();
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(n), DT_ALLOC_PERM));
        in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(n));
        if (!in) {
            dtFree(data);
            Fail(error, "cached navigation mesh " + path + " is truncated");
            return nullptr;
        }
        // The buffer belongs to AddTile from here on, even when it fails.
        if (!mesh->AddTile(data, static_cast<int>(n), error)) return nullptr;
    }
    return mesh;
}

std::unique_ptr<NavMeshData> NavMeshData::LoadOrBuild(const std::string& cachePath,
                                                      const NavGeometry& geometry,
                                                      const NavBuildSettings& settings, bool* rebuilt,
                                                      std::string* error) {
    const uint64_t hash = SourceDigest(geometry, settings);
    if (rebuilt) *rebuilt = false;
    if (!cachePath.empty()) {
        // A missing or outdated cache is an ordinary reason to bake, so its message is dropped and
        // error is left for Build.
        std::string ignored;
        if (auto cached = Load(cachePath, hash, &ignored)) return cached;
    }
    auto mesh = Build(geometry, settings, error);
    if (!mesh) return nullptr;
    if (rebuilt) *rebuilt = true;
    // When saving fails, error holds a message although a mesh is returned, so callers should test
    // the pointer and not the text.
    if (!cachePath.empty())
        mesh->Save(cachePath, error);  // a cache that cannot be written only costs a rebake
    return mesh;
}

int NavMeshData::TileCount() const {
    return static_cast<int>(tiles_.size());
}

int NavMeshData::MaxTileVertexCount() const {
    int most = 0;
    for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
        // The cast to const selects the public getTile; the non-const overload is private in
        // Detour. Slots without a tile have a null header.
        const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh_)->getTile(i);
        if (t && t->header) most = std::max(most, t->header->vertCount);
    }
    return most;
}

int NavMeshData::PolygonCount() const {
    const dtNavMesh* m = mesh_;
    int count = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) count += t->header->polyCount;
    }
    return count;
}

bool NavMeshData::SamplePosition(const NavPoint& source, float maxDistance, NavPoint* result) const {
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!(maxDistance >= 0)) return false;
    const float center[3] = {source.x, source.y, source.z};
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour can succeed without finding a polygon, so the reference is tested too. The result is
    // left untouched whenever this returns false.
    if (dtStatusFailed(query_->findNearestPoly(center, ext, filter_.get(), &ref, nearest)) || !ref)
        return false;
    // The search box is wider than the sphere at its corners.
    if (dtVdist(center, nearest) > maxDistance) return false;
    if (result) *result = {nearest[0], nearest[1], nearest[2]};
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it straight
// into corners. Old corners are cleared first, so an invalid path leaves an empty list. Passing
// null for corners gives the status alone.
NavPathStatus NavMeshData::FindPath(const NavPoint& start, const NavPoint& end,
                                    std::vector<NavPoint>* corners) const {
    if (corners) corners->clear();
    // Half sizes of the search box: an end may lie up to 2 units to the side and 4 above or below.
    // Beyond that its reference stays 0 and the path is invalid.
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    const float sp[3] = {start.x, start.y, start.z};
    const float ep[3] = {end.x, end.y, end.z};
    dtPolyRef sref = 0, eref = 0;
    float snear[3], enear[3];
    query_->findNearestPoly(sp, ext, filter_.get(), &sref, snear);
    query_->findNearestPoly(ep, ext, filter_.get(), &eref, enear);
    if (!sref || !eref) return NavPathStatus::Invalid;
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    const dtStatus st =
        query_->findPath(sref, eref, snear, enear, filter_.get(), path, &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0) return NavPathStatus::Invalid;
    // The search returns the best route it found even when it can't reach the end. The last
    // polygon shows this, and the status flag adds the cases Detour itself marks.
    bool partial = path[npath - 1] != eref || dtStatusDetail(st, DT_PARTIAL_RESULT);
    float target[3];
    dtVcopy(target, enear);
    // For a partial path the goal moves to the point of the last polygon nearest to the wanted
    // end, so the corners stay on ground that can be reached.
    if (path[npath - 1] != eref) query_->closestPointOnPoly(path[npath - 1], enear, target, nullptr);
    if (corners) {
        float straight[kMaxPathPolys * 3];
        int ncorners = 0;
        query_->findStraightPath(snear, target, path, npath, straight, nullptr, nullptr, &ncorners,
                                 kMaxPathPolys);
        for (int i = 0; i < ncorners; ++i)
            corners->push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    }
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// Fewer than two corners give 0. From (0,0,0) over (3,0,4) to (3,2,4) the length is 5 + 2 = 7.
float NavMeshData::PathLength(const std::vector<NavPoint>& corners) {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        const float dx = corners[i].x - corners[i - 1].x, dy = corners[i].y - corners[i - 1].y,
                    dz = corners[i].z - corners[i - 1].z;
        total += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return total;
}

// ---- crowd ----

namespace {
dtCrowdAgentParams MakeParams(const NavAgentParams& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    // Both ranges grow with the agent: a radius of 0.5 looks 6 units ahead for collisions and 15
    // for path shortcuts.
    p.collisionQueryRange = a.radius * 12.0f;
    p.pathOptimizationRange = a.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 1.0f;
    return p;
}
}  // namespace

// The crowd works directly on the mesh's Detour data, so the mesh must outlive it. The largest
// radius also sets the size of the box used to place targets, so agents should not exceed it.
NavCrowd::NavCrowd(const NavMeshData& mesh, int maxAgents, float maxAgentRadius) : mesh_(mesh) {
    crowd_ = dtAllocCrowd();
    crowd_->init(maxAgents, maxAgentRadius, mesh.Detour());
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
}

// Places the agent on the nearest mesh point within its height, or within 2 units for short
// agents. Returns -1 when there is none or when the crowd is full.
int NavCrowd::AddAgent(const NavPoint& position, const NavAgentParams& params) {
    NavPoint onMesh;
    if (!mesh_.SamplePosition(position, std::max(params.height, 2.0f), &onMesh)) return -1;
    const float pos[3] = {onMesh.x, onMesh.y, onMesh.z};
    const dtCrowdAgentParams p = MakeParams(params);
    return crowd_->addAgent(pos, &p);
}

// The slot is free for a later AddAgent, so a kept index may then refer to another agent.
void NavCrowd::RemoveAgent(int index) {
    if (index >= 0) crowd_->removeAgent(index);
}

void NavCrowd::SetParams(int index, const NavAgentParams& params) {
    if (!Active(index)) return;
    const dtCrowdAgentParams p = MakeParams(params);
    crowd_->updateAgentParameters(index, &p);
}

// True means the request was accepted, not that a route exists. The path is worked out during
// Update, and TargetState shows Pending until it is settled.
bool NavCrowd::RequestMove(int index, const NavPoint& target) {
    if (!Active(index)) return false;
    const float pos[3] = {target.x, target.y, target.z};
    // These extents follow from the crowd's largest radius: 0.5 gives (1, 0.75, 1), and the wider
    // search below uses (8, 3, 8).
    const float* ext = crowd_->getQueryExtents();
    dtPolyRef ref = 0;
    float nearest[3];
    crowd_->getNavMeshQuery()->findNearestPoly(pos, ext, crowd_->getFilter(0), &ref, nearest);
    if (!ref) {
        // Far from the mesh: search wider, as a destination may be given off the mesh.
        const float wide[3] = {ext[0] * 8, ext[1] * 4, ext[2] * 8};
        crowd_->getNavMeshQuery()->findNearestPoly(pos, wide, crowd_->getFilter(0), &ref, nearest);
    }
    if (!ref) return false;
    return crowd_->requestMoveTarget(index, ref, nearest);
}

// Steers by a wanted velocity in place of a destination, so TargetState becomes Velocity and
// RemainingDistance is infinite until a new move is requested.
bool NavCrowd::RequestVelocity(int index, const NavPoint& velocity) {
    if (!Active(index)) return false;
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    return crowd_->requestMoveVelocity(index, v);
}

void NavCrowd::ResetMove(int index) {
    if (Active(index)) crowd_->resetMoveTarget(index);
}

void NavCrowd::Update(float dt) {
    // The test skips zero and negative steps, and NaN as well.
    if (dt > 0) crowd_->update(dt, nullptr);
}

// The agent count from Detour is the number of slots, not of agents in use, so the active flag
// must be checked too. The methods that take an index use this to accept stale or negative values
// without effect.
bool NavCrowd::Active(int index) const {
    if (index < 0 || index >= crowd_->getAgentCount()) return false;
    const dtCrowdAgent* a = crowd_->getAgent(index);
    return a && a->active;
}

// An inactive index gives the origin, which is also a valid position; use Active to tell them
// apart.
NavPoint NavCrowd::Position(int index) const {
    if (!Active(index)) return {};
    const float* p = crowd_->getAgent(index)->npos;
    return {p[0], p[1], p[2]};
}

NavPoint NavCrowd::Velocity(int index) const {
    if (!Active(index)) return {};
    const float* v = crowd_->getAgent(index)->vel;
    return {v[0], v[1], v[2]};
}

NavTargetState NavCrowd::TargetState(int index) const {
    if (!Active(index)) return NavTargetState::None;
    switch (crowd_->getAgent(index)->targetState) {
        case DT_CROWDAGENT_TARGET_NONE:
            return NavTargetState::None;
        case DT_CROWDAGENT_TARGET_FAILED:
            return NavTargetState::Failed;
        case DT_CROWDAGENT_TARGET_VALID:
            return NavTargetState::Valid;
        case DT_CROWDAGENT_TARGET_VELOCITY:
            return NavTargetState::Velocity;
        // Covers the steps in between, while a path is requested, queued or being searched.
        default:
            return NavTargetState::Pending;
    }
}

// This is the end of the corridor the agent follows now, so after RequestMove it still shows the
// old one until Update has handled the request.
NavPoint NavCrowd::Target(int index) const {
    if (!Active(index)) return {};
    const float* t = crowd_->getAgent(index)->corridor.getTarget();
    return {t[0], t[1], t[2]};
}

// Tells whether the route leads all the way to the target, not whether the agent has arrived
// there.
bool NavCrowd::PathComplete(int index) const {
    if (!Active(index)) return false;
    const dtCrowdAgent* a = crowd_->getAgent(index);
    return a->targetState == DT_CROWDAGENT_TARGET_VALID && !a->partial;
}

// Infinity stands for no usable route, so an arrival test such as distance < 1 stays false while a
// path is pending or has failed.
float NavCrowd::RemainingDistance(int index) const {
    if (!Active(index)) return std::numeric_limits<float>::infinity();
    const dtCrowdAgent* a = crowd_->getAgent(index);
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
    const dtPathCorridor& c = a->corridor;
    if (c.getPathCount() == 0) return 0;
    // Kept per thread to spare the stack an array of 1536 floats; the contents matter only within
    // one call.
    static thread_local float straight[kMaxPathPolys * 3];
    int n = 0;
    mesh_.Query()->findStraightPath(a->npos, c.getTarget(), c.getPath(), c.getPathCount(), straight, nullptr,
                                    nullptr, &n, kMaxPathPolys);
    float total = 0;
    // Measuring starts at the agent's current position, and each corner then adds the leg that
    // leads to it. The result is the length along the bends, not the direct distance.
    const float* prev = a->npos;
    for (int i = 0; i < n; ++i) {
        total += dtVdist(prev, &straight[i * 3]);
        prev = &straight[i * 3];
    }
    return total;
}

}  // namespace engine

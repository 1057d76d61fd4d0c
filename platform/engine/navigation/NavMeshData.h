// Navigation mesh: baked with Recast from triangle geometry in square tiles (each tile its own Detour tile,
// linked to its neighbours), queried with Detour, agents moved by a Detour crowd.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {

struct NavPoint {
    float x = 0, y = 0, z = 0;
};

// Triangles in world space, y up; a triangle whose (v1 - v0) x (v2 - v0) points up is walkable ground.
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle

    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
    int AddVertex(float x, float y, float z);
    void AddTriangle(int a, int b, int c);
    // Appends another soup, offsetting its indices.
    void Append(const NavGeometry& other);
    // Stable digest of the geometry (FNV-1a over the raw numbers).
    uint64_t Hash() const;
};

struct NavBuildSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float regionMinSize = 8.0f;
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    // Cells along a tile's side; a tile holds at most 65,535 vertices, so large maps need several.
    int tileCells = 128;

    uint64_t Hash() const;
};

enum class NavPathStatus { Complete, Partial, Invalid };

class NavMeshData {
  public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Bakes a mesh; nullptr with a reason in `error` when the geometry gives nothing walkable or is too
    // large (more tiles, or polygons in one tile, than the mesh's references can address).
    static std::unique_ptr<NavMeshData> Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                              std::string* error);
    // The digest a bake of this geometry with these settings carries.
    static uint64_t SourceDigest(const NavGeometry& geometry, const NavBuildSettings& settings);
    // Reads a cached bake; nullptr when the file is missing, damaged, or was baked from other geometry.
    static std::unique_ptr<NavMeshData> Load(const std::string& path, uint64_t expectedSourceHash,
                                             std::string* error);
    // Loads the cache when it matches `geometry` and `settings`, else bakes and rewrites it (write, flush,
    // rename).
    static std::unique_ptr<NavMeshData> LoadOrBuild(const std::string& cachePath, const NavGeometry& geometry,
                                                    const NavBuildSettings& settings, bool* rebuilt,
                                                    std::string* error);
    bool Save(const std::string& path, std::string* error) const;

    uint64_t SourceHash() const { return sourceHash_; }
    const NavBuildSettings& Settings() const { return settings_; }
    int PolygonCount() const;
    int TileCount() const;
    // The most vertices any one tile holds.
    int MaxTileVertexCount() const;

    // Nearest point of the mesh within `maxDistance` of `source`.
    bool SamplePosition(const NavPoint& source, float maxDistance, NavPoint* result) const;
    // Straight path of corner points from start to end (both snapped to the mesh).
    NavPathStatus FindPath(const NavPoint& start, const NavPoint& end, std::vector<NavPoint>* corners) const;
    static float PathLength(const std::vector<NavPoint>& corners);

    dtNavMesh* Detour() const { return mesh_; }
    dtNavMeshQuery* Query() const { return query_; }
    const dtQueryFilter& Filter() const { return *filter_; }

  private:
    NavMeshData() = default;
    // Sets up an empty tiled mesh (origin_, tileWidth_, maxTiles_, maxPolys_ set); tiles are added after.
    bool Init(std::string* error);
    // Takes the tile data over (freed by the mesh, or here on failure).
    bool AddTile(unsigned char* data, int size, std::string* error);

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<std::vector<unsigned char>> tiles_;  // a copy of each tile's data, for saving
    float origin_[3] = {0, 0, 0};
    float tileWidth_ = 0;
    int maxTiles_ = 0;
    int maxPolys_ = 0;
    NavBuildSettings settings_;
    uint64_t sourceHash_ = 0;
};

struct NavAgentParams {
    float radius = 0.4f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
};

// Target states of a crowd agent, as seen by the agent component.
enum class NavTargetState { None, Pending, Valid, Failed, Velocity };

// A crowd of path-following agents on one mesh.
class NavCrowd {
  public:
    NavCrowd(const NavMeshData& mesh, int maxAgents, float maxAgentRadius);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Index of the new agent, -1 when the crowd is full or `position` is off the mesh.
    int AddAgent(const NavPoint& position, const NavAgentParams& params);
    void RemoveAgent(int index);
    void SetParams(int index, const NavAgentParams& params);
    bool RequestMove(int index, const NavPoint& target);
    bool RequestVelocity(int index, const NavPoint& velocity);
    void ResetMove(int index);
    void Update(float dt);

    NavPoint Position(int index) const;
    NavPoint Velocity(int index) const;
    NavTargetState TargetState(int index) const;
    // The target the corridor ends at (snapped to the mesh).
    NavPoint Target(int index) const;
    // Whether the corridor reaches the requested target (false for a partial path).
    bool PathComplete(int index) const;
    // Length of the straight path from the agent's position to the end of its corridor.
    float RemainingDistance(int index) const;
    bool Active(int index) const;

    const NavMeshData& Mesh() const { return mesh_; }
    dtCrowd* Detour() const { return crowd_; }

  private:
    const NavMeshData& mesh_;
    dtCrowd* crowd_ = nullptr;
};

}  // namespace engine

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/navigation/NavMeshData.h"

namespace engine {
namespace {

// Axis-aligned box as twelve outward-facing triangles.
void AddBox(NavGeometry& g, float x0, float y0, float z0, float x1, float y1, float z1) {
    const int b = g.VertexCount();
    for (int i = 0; i < 8; ++i) g.AddVertex(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
    const int f[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                          {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (auto& t : f) g.AddTriangle(b + t[0], b + t[1], b + t[2]);
}

// A 20 x 20 m floor with a 2 m high wall across the middle, open at the +x end.
NavGeometry Arena() {
    NavGeometry g;
    AddBox(g, -10, -0.5f, -10, 10, 0, 10);
    AddBox(g, -10, 0, -0.5f, 6, 2, 0.5f);
    return g;
}

TEST(NavMeshDataTest, PathGoesAroundTheWallAndSamplingStaysOnTheMesh) {
    std::string error;
    auto mesh = NavMeshData::Build(Arena(), {}, &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_GT(mesh->PolygonCount(), 0);

    std::vector<NavPoint> corners;
    ASSERT_EQ(mesh->FindPath({-5, 0, -5}, {-5, 0, 5}, &corners), NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    // The detour passes the open end of the wall (x > 6) and is far longer than the straight 10 m.
    float maxX = -100;
    for (auto& c : corners) maxX = std::max(maxX, c.x);
    EXPECT_GT(maxX, 6.0f);
    EXPECT_GT(NavMeshData::PathLength(corners), 25.0f);

    NavPoint hit;
    EXPECT_TRUE(mesh->SamplePosition({3, 0.5f, -5}, 1.0f, &hit));
    EXPECT_NEAR(hit.y, 0.0f, 0.3f);
    // Far above the floor and outside the arena: nothing within reach.
    EXPECT_FALSE(mesh->SamplePosition({0, 30, 0}, 5.0f, &hit));
    EXPECT_FALSE(mesh->SamplePosition({40, 0, 40}, 10.0f, &hit));
    EXPECT_TRUE(mesh->SamplePosition({12, 0, 0}, 3.0f, &hit));
    EXPECT_LT(hit.x, 10.0f);
}

TEST(NavMeshDataTest, CacheIsReusedUntilTheGeometryChanges) {
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("navcache_" + std::to_string(::getpid()) + "_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "arena.navmesh").string();
    std::string error;
    bool rebuilt = false;
    auto first = NavMeshData::LoadOrBuild(path, Arena(), {}, &rebuilt, &error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(rebuilt);
    EXPECT_TRUE(std::filesystem::exists(path));

    auto second = NavMeshData::LoadOrBuild(path, Arena(), {}, &rebuilt, &error);
    ASSERT_TRUE(second);
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(second->PolygonCount(), first->PolygonCount());

    NavGeometry moved = Arena();
    moved.vertices[1] += 0.25f;
    auto third = NavMeshData::LoadOrBuild(path, moved, {}, &rebuilt, &error);
    ASSERT_TRUE(third);
    EXPECT_TRUE(rebuilt);

    // A damaged cache is rebaked, not trusted.
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << "garbage"; }
    auto fourth = NavMeshData::LoadOrBuild(path, moved, {}, &rebuilt, &error);
    ASSERT_TRUE(fourth);
    EXPECT_TRUE(rebuilt);
    std::filesystem::remove_all(dir);
}

// A 60 m corridor with a wall in its middle, baked in 6.4 m tiles: paths cross many tile edges, and a cached
// copy keeps every tile.
TEST(NavMeshDataTest, CorridorBakesInTilesAndPathsCrossTheirEdges) {
    NavGeometry g;
    AddBox(g, -30, -0.5f, -3, 30, 0, 3);
    AddBox(g, -0.5f, 0, -3, 0.5f, 2, 1);  // leaves a 2 m gap at +z
    NavBuildSettings s;
    s.tileCells = 32;
    std::string error;
    auto mesh = NavMeshData::Build(g, s, &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_GE(mesh->TileCount(), 10);
    EXPECT_LT(mesh->MaxTileVertexCount(), 0xffff);

    std::vector<NavPoint> corners;
    ASSERT_EQ(mesh->FindPath({-28, 0, -2}, {28, 0, -2}, &corners), NavPathStatus::Complete);
    EXPECT_NEAR(corners.back().x, 28.0f, 0.5f);
    const float length = NavMeshData::PathLength(corners);
    EXPECT_GT(length, 56.0f);  // through the gap at the wall
    EXPECT_LT(length, 64.0f);

    const auto dir = std::filesystem::path(testing::TempDir()) / ("navtiles_" + std::to_string(::getpid()));
    const std::string path = (dir / "corridor.navmesh").string();
    ASSERT_TRUE(mesh->Save(path, &error)) << error;
    auto loaded = NavMeshData::Load(path, NavMeshData::SourceDigest(g, s), &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->TileCount(), mesh->TileCount());
    EXPECT_EQ(loaded->FindPath({-28, 0, -2}, {28, 0, -2}, &corners), NavPathStatus::Complete);
    // Other tile settings are another bake.
    NavBuildSettings other = s;
    other.tileCells = 64;
    EXPECT_FALSE(NavMeshData::Load(path, NavMeshData::SourceDigest(g, other), &error));
    std::filesystem::remove_all(dir);
}

TEST(NavMeshDataTest, BadGeometryIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(NavMeshData::Build(NavGeometry{}, {}, &error));
    EXPECT_FALSE(error.empty());
    NavGeometry bad;
    bad.AddVertex(0, 0, 0);
    bad.AddTriangle(0, 1, 2);
    EXPECT_FALSE(NavMeshData::Build(bad, {}, &error));
    EXPECT_NE(error.find("index"), std::string::npos);
}

}  // namespace
}  // namespace engine

// The shipped online maps and missions as a player meets them: what is drawn is what blocks, spawn points stand on
// the floor in the clear, each side can walk to the other and up onto a raised place, the overview camera sees the
// whole floor, and no two maps are the same level; a mission's checkpoints, spawners' points, doors and pickups
// stand clear on the floor, all walkable from its start.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <tuple>

#include "ai/AiTypes.h"
#include "ai/CheckpointManager.h"
#include "ai/CollectAmmo.h"
#include "ai/DoorManager.h"
#include "ai/MonsterSpawnerManager.h"
#include "ai/SpawnerProximity.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "match/MatchTypes.h"
#include "match/SpawnManager.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/navigation/Navigation.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/PostEffect.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"

namespace {

struct MapCase {
    const char* name;
    float size;  // the floor's width
};
// The names are scene names, and the "Single" prefix marks the missions for the test that filters
// on it. The size has to agree with the floor in the scene: the walk grid and the camera checks
// take the floor as a square around the origin, so 40 means -20 to 20 on x and z.
const MapCase kMaps[] = {{"Tutor", 40},    {"Ice Town", 80}, {"Dust Yard", 70}, {"Arena", 30},
                         {"Single0", 60}, {"Single1", 60},  {"Single2", 60},   {"Single3", 60},
                         {"Single4", 60}, {"Single5", 60},  {"Single6", 60},   {"Single7", 60},
                         {"Single8", 60}, {"Single9", 60}};

class MapLevels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        // The types are registered before any scene is loaded, so that the components a scene
        // names can be created.
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        // The process id keeps test processes that run side by side out of each other's data
        // folder.
        o.dataPath = std::filesystem::temp_directory_path() / ("drovask_map_levels_" + std::to_string(::getpid()));
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        runtime->Shutdown();
        runtime.reset();
    }
    void Load(const char* map) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(map)) << map;
        // One step lets the loaded objects wake, and the sync after it hands their placement to
        // physics. Without it, rays and sphere checks made straight after loading could meet
        // colliders at stale positions.
        runtime->Step(0.02);
        engine::Physics::SyncTransforms();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

constexpr float kBody = 0.3f;  // a player's half width
constexpr float kClimb = 0.3f;  // the highest step a character takes

// The walkable floor as a grid of 0.5 m cells: the height a player would stand at, or none where something
// blocks a standing body.
class WalkGrid {
  public:
    // Reads the physics world as it is at this moment, so the grid must be built after its map is
    // loaded and does not follow later changes. A 40 m floor gives 80 cells a side, 6400 in all.
    explicit WalkGrid(float size) : half_(size / 2), n_(static_cast<int>(size / kCell)) {
        // NaN marks a cell where nobody can stand. Cells are stored as i * n_ + k, with i along x
        // and k along z.
        height_.assign(n_ * n_, std::nanf(""));
        for (int i = 0; i < n_; ++i)
            for (int k = 0; k < n_; ++k) {
                engine::RaycastHit hit;
                // The ray starts 30 m up and is 40 m long, so it finds the topmost surface down to
                // y = -10. Under a roof that surface is the roof, not the floor below it. A cell
                // with nothing under it keeps its NaN.
                if (!engine::Physics::Raycast(Centre(i, k, 30), {0, -1, 0}, &hit, 40)) continue;
                const float h = hit.point.y;
                const engine::Vector3 feet = Centre(i, k, h);
                // The two spheres cover 0.35 to 0.95 m and 1.2 to 1.8 m above the feet. The lowest
                // 0.35 m stays unchecked on purpose: a step of up to 0.3 m beside the cell can be
                // climbed and must not count as a wall.
                if (engine::Physics::CheckSphere(feet + engine::Vector3{0, 0.65f, 0}, kBody) ||
                    engine::Physics::CheckSphere(feet + engine::Vector3{0, 1.5f, 0}, kBody))
                    continue;
                height_[i * n_ + k] = h;
            }
    }
    // Cells reachable from `from` by steps no higher than a character climbs.
    std::set<int> Reach(engine::Vector3 from) const {
        // A breadth-first walk over the cells. A cell enters the set when it is queued, not when
        // it is taken out, so none is queued twice.
        std::set<int> seen;
        std::queue<int> open;
        const int start = Cell(from);
        // A start off the grid or in a blocked cell gives an empty set, and then the callers'
        // lookups of their places fail.
        if (start < 0 || std::isnan(height_[start])) return seen;
        seen.insert(start);
        open.push(start);
        while (!open.empty()) {
            const int c = open.front();
            open.pop();
            const int i = c / n_, k = c % n_;
            // Only the four straight neighbours are tried. A diagonal move could slip between two
            // blocked cells that touch at a corner.
            for (auto [di, dk] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int a = i + di, b = k + dk;
                if (a < 0 || b < 0 || a >= n_ || b >= n_) continue;
                const int d = a * n_ + b;
                // The order matters. NaN is tested first, because a comparison with NaN is false
                // and a blocked cell would pass as a small step. The insert comes last, so a cell
                // that is too high from this side is not marked as seen and may still be reached
                // from another. A climb of 0.3 m per 0.5 m cell allows a slope of about 31 degrees
                // along an axis.
                if (std::isnan(height_[d]) || std::fabs(height_[d] - height_[c]) > kClimb || !seen.insert(d).second)
                    continue;
                open.push(d);
            }
        }
        return seen;
    }
    // Gives the cell under a point, or -1 off the grid. On a 40 m floor x = 3.3 gives (3.3 + 20) /
    // 0.5 = 46.6, so i is 46. The floor call matters just outside the edge: x = -20.2 gives -0.4,
    // which a plain cast would turn into cell 0 instead of -1.
    int Cell(engine::Vector3 p) const {
        const int i = static_cast<int>(std::floor((p.x + half_) / kCell)), k = static_cast<int>(std::floor((p.z + half_) / kCell));
        return i < 0 || k < 0 || i >= n_ || k >= n_ ? -1 : i * n_ + k;
    }
    // Expects a valid index, so a -1 from Cell must not be passed in. A blocked cell answers NaN.
    float Height(int cell) const { return height_[cell]; }

  private:
    static constexpr float kCell = 0.5f;
    // The middle of a cell at height y. The half puts it between the borders: cell 46 on a 40 m
    // floor is centred at -20 + 46.5 * 0.5 = 3.25.
    engine::Vector3 Centre(int i, int k, float y) const {
        return {-half_ + (i + 0.5f) * kCell, y, -half_ + (k + 0.5f) * kCell};
    }
    float half_;
    int n_;
    std::vector<float> height_;
};

TEST_F(MapLevels, EveryDrawnBoxBlocksExactlyWhereItIsDrawnAndEverySolidBoxIsDrawn) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.name);
        Load(m.name);
        engine::GameObject* level = engine::GameObject::Find("Level");
        ASSERT_NE(level, nullptr);
        int drawn = 0;
        for (auto* r : level->GetComponentsInChildren<engine::MeshRenderer>()) {
            SCOPED_TRACE(r->GetGameObject()->Name());
            ASSERT_EQ(r->mesh, "Cube");
            ASSERT_EQ(r->MaterialCount(), 1);
            EXPECT_NE(r->SharedMaterial(), nullptr) << "its material loads";
            auto* box = r->GetGameObject()->GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->IsTrigger());
            // The cube mesh spans -0.5..0.5: the collider must be that box, scaled with it.
            EXPECT_EQ(box->Size(), (engine::Vector3{1, 1, 1}));
            EXPECT_EQ(box->Center(), (engine::Vector3{0, 0, 0}));
            // A ray down onto the middle of its drawn top stops there (on this box, or on a tile laid over it).
            auto* t = r->GetGameObject()->GetTransform();
            // Half the scaled height along the box's own up axis, so this also finds the top of a
            // tilted box such as a ramp. A level box centred at y = 1 with height 2 has its top at
            // y = 2.
            const engine::Vector3 top = t->Position() + t->Up() * (t->LossyScale().y / 2);
            engine::RaycastHit hit;
            // From 0.5 m above, 0.6 m of ray reaches just 0.1 m below the drawn top, so a floor
            // further down cannot pass for it.
            ASSERT_TRUE(engine::Physics::Raycast(top + engine::Vector3{0, 0.5f, 0}, {0, -1, 0}, &hit, 0.6f))
                << "nothing solid under the drawn top at " << top.y;
            // Another collider may be met first, but only within 2 cm of the drawn top. Anything
            // thicker would stop a player visibly above the box.
            if (hit.collider != box) EXPECT_NEAR(hit.point.y, top.y, 0.02f);
            ++drawn;
        }
        EXPECT_GT(drawn, 12) << "walls, cover and raised places, not a bare floor";
        // The opposite direction: this goes through the box colliders of the whole scene, not just
        // those under "Level". Triggers are left out because they stop nobody.
        for (auto* c : engine::FindObjectsOfType<engine::BoxCollider>())
            if (!c->IsTrigger() && !c->GetGameObject()->GetComponent<engine::NavMeshAgent>())  // creatures aside
                EXPECT_NE(c->GetGameObject()->GetComponent<engine::MeshRenderer>(), nullptr)
                    << "an invisible wall: " << c->GetGameObject()->Name();
        bool sun = false;
        for (auto* l : engine::FindObjectsOfType<engine::Light>()) sun = sun || l->type == engine::LightType::Directional;
        EXPECT_TRUE(sun) << "a map is lit";
    }
}

TEST_F(MapLevels, SpawnPointsStandClearOnTheFloorAndEachSideWalksToTheOtherAndUpARaisedPlace) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.name);
        Load(m.name);
        // Fetched anew for each map, since every load brings in a scene with a spawn manager of
        // its own.
        auto* sm = SpawnManager::Static.get();
        ASSERT_NE(sm, nullptr);
        WalkGrid grid(m.size);
        std::vector<engine::Vector3> a, b;
        for (const auto& p : sm->SpawnPointsA) a.push_back(p->Position());
        for (const auto& p : sm->SpawnPointsB) b.push_back(p->Position());
        std::vector<engine::Vector3> all = a;
        all.insert(all.end(), b.begin(), b.end());
        for (const engine::Vector3& p : all) {
            SCOPED_TRACE(testing::Message() << "spawn " << p.x << ", " << p.z);
            engine::RaycastHit hit;
            // The ray runs from 1 m above the point to 1 m below it, so a point slightly sunk into
            // the floor is still measured and then judged by the 5 cm limit.
            ASSERT_TRUE(engine::Physics::Raycast(p + engine::Vector3{0, 1, 0}, {0, -1, 0}, &hit, 2));
            EXPECT_NEAR(hit.point.y, p.y, 0.05f) << "feet on the floor";
            // Spheres of 0.4 m at these heights overlap and cover 0.1 to 1.9 m without a gap. They
            // are wider than the 0.3 m body of the walk grid, so a spawn point needs some room to
            // spare.
            for (float up : {0.5f, 1.0f, 1.5f})
                EXPECT_FALSE(engine::Physics::CheckSphere(p + engine::Vector3{0, up, 0}, 0.4f)) << "inside geometry";
        }
        // One walk is enough for every pair of points. The climbing limit is the same up and down,
        // so whatever can be reached from A's first point can also reach it, and through it the
        // others.
        const std::set<int> reach = grid.Reach(a[0]);
        for (const engine::Vector3& p : all)
            EXPECT_TRUE(reach.count(grid.Cell(p))) << "no walk from A's first point to " << p.x << ", " << p.z;
        float highest = 0;
        // Reached cells have a height, so no NaN gets into the maximum. With at most 0.3 m per
        // cell, 1.4 m above a floor at 0 takes five climbs or more; a single crate cannot meet it.
        for (int c : reach) highest = std::max(highest, grid.Height(c));
        EXPECT_GE(highest, 1.4f) << "stairs or a ramp lead up onto a raised place";
    }
}

TEST_F(MapLevels, MissionPlacesStandClearOnTheFloorAndAreWalkableFromTheStart) {
    for (const MapCase& m : kMaps) {
        // rfind with position 0 looks only at the start of the name, so this keeps the names that
        // begin with "Single".
        if (std::string(m.name).rfind("Single", 0) != 0) continue;
        SCOPED_TRACE(m.name);
        Load(m.name);
        ASSERT_TRUE(CheckpointManager::Instance && MonsterSpawnerManager::instance);
        std::vector<std::pair<std::string, engine::Vector3>> places;
        // The checkpoints go in first because places[0] serves below as the mission's start.
        // Gathering something else ahead of them would move the start of the walk.
        for (const auto& cp : CheckpointManager::Instance->checkpoints) places.push_back({cp->Name(), cp->GetTransform()->Position()});
        // The list also holds the end point (switched with the spawners at a restart), added below.
        for (const auto& g : MonsterSpawnerManager::instance->allSpawners)
            if (auto* spawner = g->GetComponent<QuarnelAI::SpawnerProximity>())
                for (const auto& p : spawner->spawnPoints) places.push_back({g->Name() + "/" + p->Name(), p->Position()});
        for (const auto& d : MonsterSpawnerManager::instance->doors)
            places.push_back({d->GetGameObject()->Name(), d->GetTransform()->Position()});
        for (auto* c : engine::FindObjectsOfType<CollectAmmo>()) places.push_back({c->GetGameObject()->Name(), c->GetTransform()->Position()});
        auto* end = CheckpointManager::Instance->GetGameObject()->GetTransform()->Find("EndPoint");
        ASSERT_NE(end, nullptr);
        places.push_back({"EndPoint", end->Position()});
        // Without a minimum, a scene whose lists came up empty would pass the loop below with
        // little or nothing checked.
        ASSERT_GT(places.size(), 16u);
        WalkGrid grid(m.size);
        const std::set<int> reach = grid.Reach(places[0].second);
        // 100 cells are 25 square metres. A start that is walled in is reported here once, instead
        // of as a missing walk for place after place.
        ASSERT_GT(reach.size(), 100u) << "the start stands in the open";
        for (const auto& [name, p] : places) {
            SCOPED_TRACE(name);
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast(p + engine::Vector3{0, 1, 0}, {0, -1, 0}, &hit, 2));
            EXPECT_NEAR(hit.point.y, p.y, 0.05f) << "on the floor";
            for (float up : {0.5f, 1.0f, 1.5f})
                EXPECT_FALSE(engine::Physics::CheckSphere(p + engine::Vector3{0, up, 0}, 0.4f)) << "inside geometry";
            EXPECT_TRUE(reach.count(grid.Cell(p))) << "no walk from the start to " << p.x << ", " << p.z;
        }
    }
}

TEST_F(MapLevels, OverviewCameraSeesTheWholeFloorOnALandscapeScreen) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.name);
        Load(m.name);
        auto* sm = SpawnManager::Static.get();
        ASSERT_NE(sm, nullptr);
        ASSERT_TRUE(sm->WelcomeCamera);
        auto* cam = sm->WelcomeCamera->GetGameObject()->GetComponent<engine::Camera>();
        ASSERT_NE(cam, nullptr);
        // The field of view is the full vertical angle, so the tangent of its half is the slope of
        // the view's upper edge, and 16 / 9 widens it for the sides. With 60 degrees tanY is 0.577
        // and tanX 1.026.
        const float tanY = std::tan(cam->fieldOfView * engine::Mathf::Deg2Rad / 2), tanX = tanY * 16 / 9;
        const float h = m.size / 2;
        // The view is convex, so when the four corners of a flat floor are inside it, the floor
        // between them is too.
        for (auto [x, z] : {std::pair{-h, -h}, {h, -h}, {-h, h}, {h, h}, {0.0f, 0.0f}}) {
            const engine::Vector3 local = cam->GetTransform()->InverseTransformPoint({x, 0, z});
            // Must hold before the two ratios mean anything: a point behind the camera could give
            // the same small absolute values and seem to be in view.
            ASSERT_GT(local.z, 0) << x << ", " << z;
            EXPECT_LE(std::fabs(local.y / local.z), tanY) << x << ", " << z;
            EXPECT_LE(std::fabs(local.x / local.z), tanX) << x << ", " << z;
        }
    }
}

// Each map wakes with its own look: linear fog in its sky's colour that still lets the overview camera see the
// far corners, the ambient light of the map rather than the last scene's, and the camera's full-screen effect.
TEST_F(MapLevels, EachMapSetsItsFogAndAmbientAndItsOverviewCameraCarriesThePostEffect) {
    // A set, so maps that share a colour count once in the check at the end.
    std::set<std::tuple<float, float, float>> fogColours;
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.name);
        // The settings are global and would carry over from the map before. After the reset the
        // ambient light read next is the engine's default, and fog found after loading was set by
        // this map.
        engine::RenderSettings::Reset();
        const engine::Color defaultAmbient = engine::RenderSettings::AmbientLight();
        Load(m.name);
        auto* sm = SpawnManager::Static.get();
        ASSERT_NE(sm, nullptr);
        ASSERT_TRUE(sm->WelcomeCamera);
        engine::GameObject* go = sm->WelcomeCamera->GetGameObject();
        auto* cam = go->GetComponent<engine::Camera>();
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(engine::RenderSettings::Fog());
        EXPECT_EQ(engine::RenderSettings::GetFogMode(), engine::FogMode::Linear);
        const engine::Color fog = engine::RenderSettings::FogColor();
        // Distant ground then fades into the same colour that the camera clears its background
        // with.
        EXPECT_NEAR(fog.r, cam->backgroundColor.r, 1e-3f);
        EXPECT_NEAR(fog.g, cam->backgroundColor.g, 1e-3f);
        EXPECT_NEAR(fog.b, cam->backgroundColor.b, 1e-3f);
        fogColours.insert({fog.r, fog.g, fog.b});
        const float h = m.size / 2;
        // The corners are enough, because the distance from a fixed point to a square is greatest
        // at one of them. Linear fog hides everything from its end distance on, so each corner has
        // to be nearer than that.
        for (auto [x, z] : {std::pair{-h, -h}, {h, -h}, {-h, h}, {h, h}}) {
            const float d = (cam->GetTransform()->Position() - engine::Vector3(x, 0, z)).Magnitude();
            EXPECT_LT(d, engine::RenderSettings::FogEndDistance()) << "corner " << x << ", " << z << " lost in fog";
        }
        EXPECT_GT(engine::RenderSettings::FogEndDistance(), engine::RenderSettings::FogStartDistance());
        EXPECT_FALSE(engine::RenderSettings::AmbientLight() == defaultAmbient);
        auto* effect = go->GetComponent<engine::PostEffect>();
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->Enabled());
        ASSERT_TRUE(effect->settings);
        // An effect with no vignette, bloom or tint would be present and enabled yet change
        // nothing through these three, so at least one has to be above 0.
        EXPECT_GT(effect->settings->vignette + effect->settings->bloomIntensity + effect->settings->colorizeTint.a, 0);
    }
    EXPECT_GE(fogColours.size(), 5u) << "the maps' themes share one fog";
}

TEST_F(MapLevels, NoTwoMapsShareMostOfTheirBoxes) {
    std::map<std::string, std::set<std::tuple<int, int, int, int, int, int>>> boxes;
    for (const MapCase& m : kMaps) {
        Load(m.name);
        for (auto* r : engine::GameObject::Find("Level")->GetComponentsInChildren<engine::MeshRenderer>()) {
            auto* t = r->GetGameObject()->GetTransform();
            const engine::Vector3 p = t->Position(), s = t->LossyScale();
            // Position and size in tenths of a metre, so float noise does not make equal boxes
            // look different: 2.0001 and 1.9999 both become 20. Rotation is not part of the key,
            // and identical boxes within one map count once.
            boxes[m.name].insert({std::lround(p.x * 10), std::lround(p.y * 10), std::lround(p.z * 10),
                                  std::lround(s.x * 10), std::lround(s.y * 10), std::lround(s.z * 10)});
        }
    }
    // Starting j after i compares each pair once: 14 maps make 91 pairs.
    for (auto i = boxes.begin(); i != boxes.end(); ++i)
        for (auto j = std::next(i); j != boxes.end(); ++j) {
            size_t shared = 0;
            for (const auto& b : i->second) shared += j->second.count(b);
            // Measured against the smaller map, so a small level copied into a larger one is
            // caught as well. With 30 and 40 boxes, 14 shared pass (28 < 30) and 15 fail.
            EXPECT_LT(shared * 2, std::min(i->second.size(), j->second.size())) << i->first << " and " << j->first;
        }
}

}  // namespace

// Engine world against the raw libraries, measured in the same run:
//   ray    Physics::Raycast on a 16-capsule arena vs btCollisionWorld::rayTest on the same shapes
//          (target <= 1.05x)
//   path   NavMesh::CalculatePath vs dtNavMeshQuery findNearestPoly + findPath + findStraightPath
//          (target <= 1.05x)
//   step   one physics step of 16 moving character controllers among 200 static colliders (time per step)
//
//   bench_world [--rays N] [--paths N] [--steps N]
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/navigation/Navigation.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

using namespace engine;

namespace {

// Volatile makes each write a visible effect, so the compiler cannot drop the ray loops whose
// distances are added here.
volatile float g_sink = 0;

// Runs fn the given number of times and keeps the fastest pass, because other work on the machine
// tends to make a pass slower, not faster. With zero repeats the result is the starting 1e30.
template <class Fn>
double BestSeconds(int repeats, Fn fn) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s);
    }
    return best;
}

// The direction has unit length, so both sides can use 50 as a ray length in world units.
struct RayCase {
    Vector3 origin, direction;
};

// 16 standing capsules on a ring of radius 8 around the origin, on a floor.
void BuildArena(std::vector<RayCase>* rays, int count) {
    // A box 1 thick centred at -0.5 puts the floor's top at y = 0.
    GameObject* floor = GameObject::Create("floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    for (int i = 0; i < 16; ++i) {
        // Sixteen equal angles: i = 4 gives PI / 2, so that capsule stands at about (0, 1, 8).
        // RayBench repeats this formula for the raw world, and the two must change together or the
        // hit counts part.
        const float a = 2 * Mathf::PI * i / 16;
        GameObject* go = GameObject::Create("capsule");
        go->GetTransform()->SetPosition({8 * std::cos(a), 1, 8 * std::sin(a)});
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(0.4f);
        c->SetHeight(1.8f);
    }
    // The fixed seed repeats the same rays on each run with the same standard library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 2 * Mathf::PI), h(-0.05f, 0.05f);
    for (int i = 0; i < count; ++i) {
        // Seen from the centre a capsule spans about 0.1 radian, so the sixteen stop roughly a
        // quarter of the rays and the rest also measure misses. A height component of at most 0.05
        // shifts a ray by about 0.4 over the 8 units to the ring, well within a capsule's span of
        // 0.1 to 1.9.
        const float a = u(rng);
        rays->push_back({{0, 1, 0}, Vector3(std::cos(a), h(rng), std::sin(a)).Normalized()});
    }
}

void RayBench(int count) {
    Runtime rt;
    SceneManager::CreateScene("bench");
    std::vector<RayCase> rays;
    BuildArena(&rays, count);
    // Done before the clock starts, so its cost stays out of both figures.
    Physics::SyncTransforms();

    // The same shapes in a plain Bullet world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld raw(&dispatcher, &broadphase, &config);
    // Bullet takes half extents, so the engine's 40 x 1 x 40 box becomes 20, 0.5, 20.
    btBoxShape floorShape(btVector3(20, 0.5f, 20));
    // Bullet's capsule height runs between the centres of the two end spheres: 1.8 - 2 * 0.4 =
    // 1.0.
    btCapsuleShape capsule(0.4f, 1.0f);
    // Slot 0 is the floor, and capsule i goes into slot i + 1.
    std::vector<btCollisionObject> objects(17);
    objects[0].setCollisionShape(&floorShape);
    objects[0].setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // The transform has to be set before addCollisionObject, which computes the object's bounds
    // from it.
    objects[0].setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    raw.addCollisionObject(&objects[0]);
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * Mathf::PI * i / 16;
        objects[i + 1].setCollisionShape(&capsule);
        objects[i + 1].setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(8 * std::cos(a), 1, 8 * std::sin(a))));
        raw.addCollisionObject(&objects[i + 1]);
    }
    // No updateAabbs(): bounds stay as addCollisionObject made them, as the engine keeps them for objects
    // that have not moved since they came on, so both sides test the same candidates.

    int oursHits = 0, rawHits = 0;
    const double ours = BestSeconds(7, [&] {
        // Reset in each pass, so the printed count covers one pass and not the sum of seven.
        oursHits = 0;
        for (const RayCase& r : rays) {
            RaycastHit hit;
            if (Physics::Raycast(r.origin, r.direction, &hit, 50)) {
                ++oursHits;
                g_sink = g_sink + hit.distance;
            }
        }
    });
    const double base = BestSeconds(7, [&] {
        rawHits = 0;
        for (const RayCase& r : rays) {
            const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            // Bullet wants an end point instead of a direction and length. As the direction is a
            // unit vector, the closest hit fraction times 50 is the distance, matching
            // hit.distance on the engine's side.
            const btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * 50;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;  // as the engine asks
            raw.rayTest(from, to, cb);
            if (cb.hasHit()) {
                ++rawHits;
                g_sink = g_sink + cb.m_closestHitFraction * 50;
            }
        }
    });
    // Seconds per pass become microseconds per ray: 0.02 s for 20000 rays is 1 us. The ratio means
    // little unless the two hit counts agree.
    std::printf(
        "ray   %d rays: ours %.3f us/ray, raw Bullet %.3f us/ray, ratio %.2fx (target <= 1.05x); hits %d / "
        "%d\n",
        count, ours / count * 1e6, base / count * 1e6, ours / base, oursHits, rawHits);
}

void PathBench(int count) {
    // The process id keeps runs that overlap out of each other's folder.
    const auto data = std::filesystem::temp_directory_path() / ("bench_world_" + std::to_string(::getpid()));
    RuntimeOptions o;
    o.dataPath = data;
    o.memoryPrefs = true;
    {
        // Lives in its own block so that it is destroyed before the folder is removed below.
        Runtime rt(o);
        SceneManager::CreateScene("bench");
        GameObject* level = GameObject::Create("level");
        level->AddComponent<NavMeshSource>();
        auto part = [&](Vector3 p, Vector3 s) {
            GameObject* go = GameObject::Create("part");
            go->GetTransform()->SetParent(level->GetTransform());
            go->GetTransform()->SetPosition(p);
            go->AddComponent<BoxCollider>()->SetSize(s);
        };
        part({0, -0.5f, 0}, {60, 1, 60});
        // Five walls, each 30 long, stand across the 60 wide floor and make the paths bend. The
        // remainder keeps its sign, so i = -1 gives x = -10 - 6 = -16 and i = 1 gives x = 16,
        // leaving the openings on opposite sides.
        for (int i = -2; i <= 2; ++i) part({i * 10.0f + (i % 2) * 6, 1, i * 8.0f}, {30, 2, 1});
        NavMeshData* mesh = NavigationWorld::Current().Mesh();
        if (!mesh) {
            std::printf("path  no mesh: %s\n", NavigationWorld::Current().LastError().c_str());
            return;
        }
        std::mt19937 rng(11);
        // End points stay at least 5 units inside the floor's edge, which lies at 30.
        std::uniform_real_distribution<float> u(-25, 25);
        std::vector<std::pair<Vector3, Vector3>> queries;
        for (int i = 0; i < count; ++i) queries.push_back({{u(rng), 0, u(rng)}, {u(rng), 0, u(rng)}});

        dtNavMeshQuery* q = dtAllocNavMeshQuery();
        // The second argument is the size of the search node pool.
        q->init(mesh->Detour(), 4096);
        dtQueryFilter filter;
        size_t oursCorners = 0, rawCorners = 0;
        const double ours = BestSeconds(5, [&] {
            oursCorners = 0;
            for (auto& [a, b] : queries) oursCorners += NavMesh::CalculatePath(a, b).size();
        });
        const double base = BestSeconds(5, [&] {
            rawCorners = 0;
            // Half extents of the search box: a point may snap to a polygon up to 2 units away
            // sideways and 4 up or down.
            const float ext[3] = {2, 4, 2};
            for (auto& [a, b] : queries) {
                const float sp[3] = {a.x, a.y, a.z}, ep[3] = {b.x, b.y, b.z};
                dtPolyRef s = 0, e = 0;
                float sn[3], en[3];
                q->findNearestPoly(sp, ext, &filter, &s, sn);
                q->findNearestPoly(ep, ext, &filter, &e, en);
                // A reference of 0 means that no polygon lay within the box; such a query adds no
                // corners.
                if (!s || !e) continue;
                dtPolyRef path[512];
                int n = 0;
                q->findPath(s, e, sn, en, &filter, path, &n, 512);
                if (!n) continue;
                float straight[512 * 3];
                int ns = 0;
                // Turns the polygon corridor into corner points, three floats each. Start and end
                // count as corners, so an unobstructed path adds 2. The null arguments are the
                // optional flags and polygon references.
                q->findStraightPath(sn, en, path, n, straight, nullptr, nullptr, &ns, 512);
                rawCorners += ns;
            }
        });
        dtFreeNavMeshQuery(q);
        std::printf(
            "path  %d paths: ours %.2f us/path, raw Detour %.2f us/path, ratio %.2fx (target <= 1.05x); "
            "corners %zu / %zu\n",
            count, ours / count * 1e6, base / count * 1e6, ours / base, oursCorners, rawCorners);
    }
    std::filesystem::remove_all(data);
}

// Walks its controller around with gravity in every physics step.
class Walker : public Behaviour {
  public:
    CharacterController* cc = nullptr;
    float angle = 0, vy = 0;
    void FixedUpdate() override {
        angle += 0.02f;
        // On the ground a small downward speed keeps the controller pressed to the floor. In the
        // air each step adds 20 * 0.02 = 0.4 of falling speed.
        vy = cc->IsGrounded() ? -1.0f : vy - 20 * 0.02f;
        // Moving 0.1 per step while turning 0.02 radian walks a circle of radius 5, at 5 units per
        // second. The constants assume the 0.02 s step that StepBench passes.
        cc->Move(Vector3(std::cos(angle) * 0.1f, vy * 0.02f, std::sin(angle) * 0.1f));
    }
};

void StepBench(int steps) {
    Runtime rt;
    SceneManager::CreateScene("bench");
    GameObject* floor = GameObject::Create("floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-45, 45), s(0.5f, 3);
    // 199 crates and the floor make the 200 colliders named in the printed line.
    for (int i = 0; i < 199; ++i) {
        GameObject* go = GameObject::Create("crate");
        go->GetTransform()->SetPosition({u(rng), 0.5f, u(rng)});
        go->AddComponent<BoxCollider>()->SetSize({s(rng), s(rng), s(rng)});
    }
    for (int i = 0; i < 16; ++i) {
        GameObject* go = GameObject::Create("player");
        go->GetTransform()->SetPosition({u(rng), 1, u(rng)});
        auto* cc = go->AddComponent<CharacterController>();
        cc->SetCenter({0, 1, 0});
        auto* w = go->AddComponent<Walker>();
        w->cc = cc;
        // Different starting angles send the controllers off in different directions.
        w->angle = static_cast<float>(i);
    }
    // Ten untimed frames let start-up work and the first falls pass before measuring.
    rt.StepFrames(10, 0.02);
    // The three passes continue the same world without a reset, so each times a later stretch of
    // the walk.
    const double t = BestSeconds(3, [&] { rt.StepFrames(steps, 0.02); });
    std::printf("step  16 controllers, 200 static colliders: %.3f ms per physics step (%d steps)\n",
                t / steps * 1e3, steps);
}

// Returns the number after the first match of name. A name in last place has no value and is
// ignored, while text that is not a number reads as 0 and is raised to 1, so the benches never
// divide by zero.
int Arg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    RayBench(Arg(argc, argv, "--rays", 20000));
    PathBench(Arg(argc, argv, "--paths", 2000));
    StepBench(Arg(argc, argv, "--steps", 500));
    return 0;
}

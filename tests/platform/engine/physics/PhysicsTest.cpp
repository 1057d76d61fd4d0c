/*
 * Builds small scenes inside a live engine runtime and checks what its Bullet-backed physics
 * reports about them. The fixtures place box, ball and capsule shapes at round coordinates, so
 * expected distances and heights follow from centres and half sizes. A test sets up objects, moves
 * them or advances time in 0.02 s steps, then queries the world or reads transforms, flags and
 * logged trigger events. Queries made straight after a transform change mostly follow a sync call
 * or a step, which brings colliders up to date. The last test makes and destroys several runtimes
 * in a row instead of using the fixture's single one.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Joints.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Googletest makes a fresh fixture for each test, so a test gets its own runtime and its own
// scene, and nothing placed by one test is left for the next.
class World : public ::testing::Test {
  protected:
    // The member initialiser brings the runtime up before the body runs, so the scene is created
    // in a running engine. The helpers below rely on both being there.
    World() : rt_(Options()) { SceneManager::CreateScene("arena"); }
    static RuntimeOptions Options() {
        RuntimeOptions o;
        o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
        o.memoryPrefs = true;
        return o;
    }

    // The size is the full extent and the position is the centre. The floors used here have height
    // 1 and centre y = -0.5, which puts their top face at y = 0. Layer and position are set before
    // the collider is added, so it starts out where the caller wants it.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    GameObject* Ball(const std::string& name, Vector3 pos, float radius, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }
    // Tests count on one physics step of 0.02 s per turn of this loop: 100 steps are two seconds,
    // and the stay counts and travelled distances are worked out from n.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt_.Step(0.02);
    }
    int Layer(const char* name) { return LayerMask::NameToLayer(name); }

    Runtime rt_;
};

// A hit without a collider gives "-", the same mark the case tables use for an expected miss. A
// hit that was never filled in can therefore be compared by name like any other.
std::string NameOf(const RaycastHit& h) {
    return h.collider ? h.collider->GetGameObject()->Name() : "-";
}

// ---- queries on a small arena ----

class Arena : public World {
  protected:
    // Along the line y = 1 from the origin towards +z, the front faces stand at 1.75 (gate), 2.75
    // (glass), 4.75 (wall), 7.5 (target) and 10.5 (pillar). The expected distances in the Arena
    // tests come from these, and the overlap test also depends on the order of creation, so moving
    // or reordering a piece changes results elsewhere.
    void SetUp() override {
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("gate", {0, 1, 2}, {4, 4, 0.5f}, 0, /*trigger=*/true);
        Box("glass", {0, 1, 3}, {4, 4, 0.5f}, Layer("NoRaycast"));
        GameObject* wall = Box("wall", {0, 1, 5}, {4, 4, 0.5f}, Layer("Obstacle"));
        wall->SetTag("Tas");
        Ball("target", {0, 1, 8}, 0.5f, Layer("HitBox"));
        GameObject* pillar = GameObject::Create("pillar");
        pillar->GetTransform()->SetPosition({0, 1, 11});
        auto* capsule = pillar->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(3);
    }
};

TEST_F(Arena, RayCastsFollowMasksTriggersAndDistance) {
    const uint32_t all = Physics::kAllLayers;
    // Clears the single bit of the wall's layer and keeps the rest of the default mask, so the ray
    // goes on to the ball behind the wall.
    const uint32_t noWall = Physics::DefaultRaycastLayers() & ~(1u << Layer("Obstacle"));
    struct Case {
        const char* what;
        Vector3 origin;
        float maxDistance;
        uint32_t mask;
        QueryTriggerInteraction q;
        std::string hit;
        float distance;
    };
    const Vector3 start(0, 1, 0);
    // A distance is the front face minus the start. The wall gives 5 - 0.25 = 4.75, the target 8 -
    // 0.5 = 7.5, or 2.5 when the ray starts at z = 5. The capsule gives 11 - 0.5 - 9 = 1.5. A
    // limit of 4 ends the ray 0.75 short of the wall.
    const Case cases[] = {
        {"default: trigger and NoRaycast skipped", start, Physics::kInfinity, Physics::DefaultRaycastLayers(),
         QueryTriggerInteraction::UseGlobal, "wall", 4.75f},
        {"triggers asked for", start, Physics::kInfinity, Physics::DefaultRaycastLayers(),
         QueryTriggerInteraction::Collide, "gate", 1.75f},
        {"a mask that names NoRaycast", start, Physics::kInfinity, all, QueryTriggerInteraction::Ignore,
         "glass", 2.75f},
        {"wall layer masked out", start, Physics::kInfinity, noWall, QueryTriggerInteraction::UseGlobal,
         "target", 7.5f},
        {"too short", start, 4.0f, Physics::DefaultRaycastLayers(), QueryTriggerInteraction::UseGlobal, "-",
         0},
        {"starting inside the wall",
         {0, 1, 5},
         Physics::kInfinity,
         Physics::DefaultRaycastLayers(),
         QueryTriggerInteraction::UseGlobal,
         "target",
         2.5f},
        {"a capsule ahead, level with its core",
         {0, 1, 9},
         Physics::kInfinity,
         Physics::DefaultRaycastLayers(),
         QueryTriggerInteraction::UseGlobal,
         "pillar",
         1.5f},
        {"starting inside the capsule",
         {0, 2, 11},
         Physics::kInfinity,
         Physics::DefaultRaycastLayers(),
         QueryTriggerInteraction::UseGlobal,
         "-",
         0},
    };
    // The hit is declared inside the loop, so a miss can't show the collider of the case before
    // it.
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, Vector3::Forward(), &hit, c.maxDistance, c.mask, c.q);
        EXPECT_EQ(got ? NameOf(hit) : "-", c.hit) << c.what;
        if (got) {
            EXPECT_NEAR(hit.distance, c.distance, 0.02f) << c.what;
            // The ray runs along +z, so the hit point is the start plus the distance, and the
            // normal of the face it meets points back at the ray with z = -1.
            EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 0.02f) << c.what;
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.what;
        }
    }
}

// Level pieces are unit shapes scaled to size: a ray that starts just outside one meets it, only one that starts
// inside passes.
TEST_F(World, RaysMeetScaledShapesFromJustOutsideAndSkipThemOnlyFromInside) {
    // Scaled, the wall is 3 high with its top at y = 3 and reaches from x = -20 to 20. The ball
    // grows to radius 0.5 * 4 = 2, which also puts its top at y = 3. Without the scale the tops
    // would be at 2 and 1.5, below the end of the rays that start at 3.5.
    GameObject* wall = Box("wall", {0, 1.5f, 0}, {1, 1, 1});
    wall->GetTransform()->SetLocalScale({40, 3, 1});
    GameObject* ball = Ball("ball", {0, 1, 10}, 0.5f);
    ball->GetTransform()->SetLocalScale({4, 4, 4});
    struct Case {
        const char* what;
        Vector3 origin;
        std::string hit;
    };
    const Case cases[] = {
        {"half a metre over a 3 m wall, far from its middle", {15, 3.5f, 0}, "wall"},
        {"ten centimetres over the wall", {0, 3.1f, 0}, "wall"},
        {"inside the wall", {0, 2.9f, 0}, "-"},
        {"half a metre over a ball of 2 m radius", {0, 3.5f, 10}, "ball"},
        {"inside the ball", {0, 2.5f, 10}, "-"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The ray is one metre long. From y = 2.9 it ends at 1.9, still inside the wall, and from
        // 2.5 it ends at 1.5, still inside the ball, so the inside cases can't meet a far face or
        // another object. The return value isn't needed because a miss leaves the name at "-".
        Physics::Raycast(c.origin, {0, -1, 0}, &hit, 1.0f);
        EXPECT_EQ(NameOf(hit), c.hit) << c.what;
    }
}

TEST_F(Arena, AllHitsComeNearestFirstAndLinesStopAtTheirEnd) {
    auto hits = Physics::RaycastAll({0, 1, 0}, Vector3::Forward());
    // The gate and the glass stand nearer than these three but stay out under the default
    // arguments, and the floor lies below the level ray.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0]), "wall");
    EXPECT_EQ(hits[0].Tag(), "Tas");
    EXPECT_EQ(NameOf(hits[1]), "target");
    EXPECT_EQ(NameOf(hits[2]), "pillar");
    EXPECT_LT(hits[0].distance, hits[1].distance);

    RaycastHit hit;
    // The wall's front face is at z = 4.75, so a line ending at 4.5 stops short of it while one
    // ending at 6 goes through.
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4.5f}, &hit));
    EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 6}, &hit));
    EXPECT_EQ(NameOf(hit), "wall");
    // Straight down onto the floor.
    ASSERT_TRUE(Physics::Raycast({-8, 3, -8}, Vector3::Down(), &hit, 10));
    // The corner at x = -8, z = -8 is over the 20 by 20 floor but clear of the other pieces, so
    // nothing else can stop the ray.
    EXPECT_EQ(NameOf(hit), "floor");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// The sphere at (0, 2, 3.5) with radius 1.8 covers z from 1.7 to 5.3 and has its lowest point at y
// = 0.2. It reaches gate, glass and wall but stays above the floor, whose name would otherwise
// join the lists.
TEST_F(Arena, OverlapsComeInCreationOrderAndSkipTriggersByDefault) {
    // A sphere reaching the gate, the glass and the wall.
    auto found = Physics::OverlapSphere({0, 2, 3.5f}, 1.8f);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->GetGameObject()->Name());
    // The glass is found here although plain rays skip its layer, so the default mask of an
    // overlap is wider than that of a ray. The order is that of SetUp, not of distance.
    EXPECT_EQ(names, (std::vector<std::string>{"glass", "wall"}));

    found = Physics::OverlapSphere({0, 2, 3.5f}, 1.8f, Physics::kAllLayers, QueryTriggerInteraction::Collide);
    // The same vector is filled again, so the first two names must go before the second
    // comparison.
    names.clear();
    for (Collider* c : found) names.push_back(c->GetGameObject()->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"gate", "glass", "wall"}));

    // The target's far side is at z = 8.5 and the probe begins at 8.9 - 0.5 = 8.4, an overlap of
    // 0.1. At z = 14 the probe begins at 13.5, well past the pillar's far side at 11.5 and the
    // floor's edge at 10.
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 8.9f}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 14}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 2}, 0.1f));  // inside the trigger only

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::Forward(), &hit));
    EXPECT_EQ(NameOf(hit), "wall");
    // The distance is how far the sphere's centre travels, not how far its surface is from the
    // wall: 4.75 - 0.5 = 4.25.
    EXPECT_NEAR(hit.distance, 4.25f, 0.05f);
    // A sphere that starts overlapping the wall does not report it.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 4.9f}, 0.5f, Vector3::Forward(), &hit));
    EXPECT_EQ(NameOf(hit), "target");
}

// A ray that starts inside a collider passes out of it; one that starts outside a scaled collider hits it
// where the scale puts its faces.
TEST_F(World, RaysStartingInsideOrOutsideScaledCollidersFollowTheirScaledShape) {
    struct Case {
        const char* what;
        Vector3 scale;
        Vector3 origin;
        std::string hit;
        float distance;
    };
    // The helper wall has its front face at z = 10, so a ray that leaves the shape hits it at 10
    // minus the start. A unit box at scale 4 has its front at z = -2: from -5 the hit is at 3, and
    // from -1.5, inside, the ray reaches the wall after 11.5. At scale 0.25 the front is at
    // -0.125, so -0.1 is inside and -0.2 is 0.075 outside. The ball at scale 3 has radius 1.5,
    // which gives 4 - 1.5 = 2.5.
    const Case cases[] = {
        {"outside a box grown 4x", {4, 4, 4}, {0, 1, -5}, "block", 3.0f},
        {"inside a box grown 4x", {4, 4, 4}, {0, 1, -1.5f}, "wall", 11.5f},
        {"inside a box shrunk to a quarter", {0.25f, 0.25f, 0.25f}, {0, 1, -0.1f}, "wall", 10.1f},
        {"outside a box shrunk to a quarter", {0.25f, 0.25f, 0.25f}, {0, 1, -0.2f}, "block", 0.075f},
        {"outside a sphere grown 3x", {3, 3, 3}, {0, 1, -4}, "ball", 2.5f},
        {"inside a sphere grown 3x", {3, 3, 3}, {0, 1, -1}, "wall", 11.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The label also picks the shape: a text containing "sphere" makes a ball, any other text
        // a box. Rewording a label can change what the row tests.
        const bool sphere = std::string(c.what).find("sphere") != std::string::npos;
        GameObject* wall = Box("wall", {0, 1, 10.5f}, {4, 4, 1});
        GameObject* go = GameObject::Create(sphere ? "ball" : "block");
        go->GetTransform()->SetPosition({0, 1, 0});
        go->GetTransform()->SetLocalScale(c.scale);
        if (sphere)
            go->AddComponent<SphereCollider>()->SetRadius(0.5f);
        else
            go->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        Physics::SyncTransforms();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, Vector3::Forward(), &hit));
        EXPECT_EQ(NameOf(hit), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        // The next row builds its shapes in the same places, so these have to be gone at once or
        // its ray could hit them instead.
        DestroyImmediate(go);
        DestroyImmediate(wall);
    }
}

TEST_F(Arena, MovedCollidersAreSeenAndSwitchedOffOnesAreNot) {
    GameObject* wall = GameObject::Find("wall");
    RaycastHit hit;
    wall->GetTransform()->SetPosition({0, 1, 6});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::Forward(), &hit));
    // The wall's centre is now at z = 6, so its front face is at 6 - 0.25 = 5.75.
    EXPECT_NEAR(hit.distance, 5.75f, 0.02f);
    // No sync follows this call or the one that switches the wall back on. The queries right after
    // them must already see the change.
    wall->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::Forward(), &hit));
    EXPECT_EQ(NameOf(hit), "target");
    wall->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::Forward(), &hit));
    EXPECT_EQ(NameOf(hit), "wall");
}

// Whatever moves an object's world pose moves its collider at the next sync: a change of the object, of an
// ancestor or of its parent, also when several of them fall between two syncs.
TEST_F(World, CollidersFollowEveryChangeAboveThemBetweenTwoSyncs) {
    // A row changes some of four transforms: the box hangs under arm, arm under carrier, and other
    // stands apart with no children at first.
    struct Case {
        const char* what;
        std::function<void(Transform* carrier, Transform* arm, Transform* box, Transform* other)> act;
    };
    const std::vector<Case> cases = {
        {"ancestor moved after the object itself",
         [](Transform* carrier, Transform*, Transform* box, Transform*) {
             // The box's own change comes first and the carrier's second. A sync that took the
             // box's pose from the time of its own change would leave the collider 4 m behind.
             box->SetLocalPosition({0, 0, 0.5f});
             carrier->SetPosition(carrier->Position() + Vector3(4, 0, 0));
         }},
        {"parent turned after the object moved",
         [](Transform*, Transform* arm, Transform* box, Transform*) {
             // Three metres ahead of the arm turns into three metres to its side, so the collider
             // has to follow both changes together. Either change alone would put it somewhere
             // else.
             box->SetLocalPosition({0, 0, 3});
             arm->SetLocalRotation(Quaternion::Euler({0, 90, 0}));
         }},
        {"parent scaled", [](Transform*, Transform* arm, Transform* box,
                             Transform*) { box->SetLocalPosition({0, 0, 1}), arm->SetLocalScale({3, 3, 3}); }},
        {"ancestor turned on its own axes",
         [](Transform* carrier, Transform* arm, Transform*, Transform*) {
             // The arm is the one given an offset here. The box's own local pose isn't touched,
             // yet the turn of the carrier swings it round to the side.
             arm->SetLocalPosition({0, 1, 3});
             carrier->Rotate({0, 90, 0});
         }},
        {"put under a still object, its local pose kept",
         [](Transform*, Transform*, Transform* box, Transform* other) {
             // The box sits exactly on the arm, so its local position is zero and it lands on the
             // other object, 10 m along and 2 m up from where it was.
             box->SetParent(other, /*worldPositionStays=*/false);
         }},
        {"new parent moved after the object was put under it",
         [](Transform*, Transform*, Transform* box, Transform* other) {
             // The reparenting leaves the world pose alone, so the whole 4 m of movement comes
             // from the new parent afterwards.
             box->SetParent(other, /*worldPositionStays=*/true);
             other->SetPosition(other->Position() + Vector3(0, 0, 4));
         }},
    };
    int row = 0;
    for (bool kinematic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (kinematic ? ", kinematic body" : ", collider alone"));
            // Rows are 50 m apart and none moves its box more than about 10 m, so a ray in one row
            // can't meet anything from another. The counter runs on through both values of the
            // outer loop.
            const float z = 50.0f * row++;
            GameObject* carrier = GameObject::Create("carrier");
            carrier->GetTransform()->SetPosition({0, 0, z});
            GameObject* arm = GameObject::Create("arm");
            arm->GetTransform()->SetParent(carrier->GetTransform(), false);
            arm->GetTransform()->SetLocalPosition({0, 1, 0});
            // The box is created at the arm's world position, so keeping its world pose under the
            // arm gives it a local offset of zero, which the rows above start from.
            GameObject* box = Box("box", {0, 1, z}, {1, 1, 1});
            box->GetTransform()->SetParent(arm->GetTransform(), true);
            if (kinematic) box->AddComponent<Rigidbody>()->SetIsKinematic(true);
            GameObject* other = GameObject::Create("other");
            other->GetTransform()->SetPosition({0, 3, z + 10});
            Steps(1);
            Physics::SyncTransforms();  // a second pass with nothing moved in between

            const Vector3 before = box->GetTransform()->Position();
            c.act(carrier->GetTransform(), arm->GetTransform(), box->GetTransform(), other->GetTransform());
            const Vector3 after = box->GetTransform()->Position();
            // Makes sure the row really moved the box. The largest box, 3 m wide in the scaled
            // row, has a half width of 1.5, so past that distance the ray at the old place is
            // clear of the box at the new one.
            ASSERT_GT(Vector3::Distance(before, after), 1.5f);
            Physics::SyncTransforms();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(after + Vector3(0, 20, 0), Vector3::Down(), &hit));
            EXPECT_EQ(hit.GetGameObject(), box);
            EXPECT_NEAR(hit.point.x, after.x, 1e-3f);
            EXPECT_NEAR(hit.point.z, after.z, 1e-3f);
            // The ray at the old place may miss or hit something else. What it must not find is
            // this box, which would mean that its old shape was left behind.
            EXPECT_FALSE(Physics::Raycast(before + Vector3(0, 20, 0), Vector3::Down(), &hit) &&
                         hit.GetGameObject() == box);
            Steps(1);  // the step's own passes keep it there
            ASSERT_TRUE(Physics::Raycast(after + Vector3(0, 20, 0), Vector3::Down(), &hit));
            EXPECT_EQ(hit.GetGameObject(), box);
            // Some rows end with the box under the other object instead of the carrier, so both
            // roots are destroyed to take it along in either case.
            DestroyImmediate(carrier);
            DestroyImmediate(other);
            Steps(1);
        }
    }
}

// ---- trigger contacts ----

class TriggerLog : public Behaviour {
  public:
    // Enter and exit are kept in the order they arrive, so a test can compare the whole history.
    // Stays are counted apart, since one per step would swamp the list.
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter " + other.GetGameObject()->Name());
    }
    void OnTriggerStay(Collider& other) override { ++stays; }
    void OnTriggerExit(Collider& other) override {
        events.push_back("exit " + other.GetGameObject()->Name());
    }
    int stays = 0;
};

TEST_F(World, TriggersReportEnterStayAndExitToBothSides) {
    GameObject* zone = Box("zone", {0, 1, 0}, {2, 2, 2}, 0, true);
    auto* zoneLog = zone->AddComponent<TriggerLog>();
    GameObject* ball = Ball("ball", {5, 1, 0}, 0.5f);
    auto* body = ball->AddComponent<Rigidbody>();
    // With gravity off the ball keeps its height, so it enters and leaves the zone when the test
    // places it there and not by falling.
    body->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<TriggerLog>();
    // A collider without a body never triggers.
    GameObject* post = Ball("post", {0.2f, 1, 0}, 0.3f);
    auto* postLog = post->AddComponent<TriggerLog>();

    Steps(2);
    EXPECT_TRUE(zoneLog->events.empty());
    // The zone reaches from x = -1 to 1, so the ball at 0.5 is inside it. It also overlaps the
    // post, but both of those are solid, so neither logs the other.
    ball->GetTransform()->SetPosition({0.5f, 1, 0});
    Steps(1);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter zone"}));
    Steps(3);
    // The step that sends the enter sends no stay, so the three steps after it give exactly three.
    EXPECT_EQ(zoneLog->stays, 3);
    EXPECT_EQ(ballLog->stays, 3);
    ball->GetTransform()->SetPosition({5, 1, 0});
    Steps(1);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter ball", "exit ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter zone", "exit zone"}));
    EXPECT_TRUE(postLog->events.empty());

    // Switching off the collider, or the object, ends the contact at once.
    ball->GetTransform()->SetPosition({0, 1, 0});
    Steps(1);
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    // The exit arrives inside the SetEnabled call, before another step is run. The step below then
    // adds nothing: enter, exit, enter, exit makes four events and not five.
    EXPECT_EQ(zoneLog->events.back(), "exit ball");
    Steps(1);
    EXPECT_EQ(zoneLog->events.size(), 4u);
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(zoneLog->events.back(), "enter ball");
    zone->SetActive(false);
    // The zone is the side switched off, and the ball is told at once. The contact is dropped from
    // the world's count as well, so no later step can end it a second time.
    EXPECT_EQ(ballLog->events.back(), "exit zone");
    EXPECT_EQ(PhysicsWorld::Current().ContactCount(), 0u);
}

TEST_F(World, TriggersCarriedByAMovingObjectMeetOtherTriggers) {
    // A sight trigger on a child of the player (who moves by a controller) meets a monster's "eyes" trigger.
    GameObject* player = GameObject::Create("player");
    player->AddComponent<CharacterController>()->SetCenter({0, 1, 0});
    // The sight box covers z from 1.5 to 5.5 with its top at y = 1.5, the height of both small
    // balls, so each is half inside it. Neither ball has a body; what moves in this scene is the
    // controller on the sight's parent.
    GameObject* sight = Box("sight", {0, 1, 3.5f}, {1, 1, 4}, 0, true);
    sight->GetTransform()->SetParent(player->GetTransform());
    auto* log = sight->AddComponent<TriggerLog>();
    Ball("eyes", {0, 1.5f, 2.5f}, 0.2f)->GetComponent<SphereCollider>()->SetIsTrigger(true);
    Ball("rock", {0, 1.5f, 4.5f}, 0.2f);
    Steps(1);
    // The eyes are a trigger and the rock is solid, and the sight reports both, in the order in
    // which they were created.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter eyes", "enter rock"}));
    (void)player;
}

TEST_F(World, ControllerFiresStaticTriggers) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ladder = Box("ladder", {0, 1, 3}, {2, 2, 1}, 0, true);
    auto* log = ladder->AddComponent<TriggerLog>();
    GameObject* player = GameObject::Create("player");
    player->GetTransform()->SetPosition({0, 0.1f, 0});
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    // Thirty moves of 0.15 carry the player 4.5 m, through the ladder at z = 2.5 to 3.5 and out on
    // the far side. The downward part keeps the controller pressed to the floor. A step after each
    // move gives the trigger the chance to see each position on the way.
    for (int i = 0; i < 30; ++i) {
        cc->Move(Vector3(0, -0.1f, 0.15f));
        Steps(1);
    }
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.front(), "enter player");
    EXPECT_EQ(log->events.back(), "exit player");
}

// ---- character controller ----

// Moves the controller forward with gravity for `frames` frames; returns its final position.
Vector3 Walk(World* w, CharacterController* cc, Vector3 step, int frames) {
    float vy = 0;
    for (int i = 0; i < frames; ++i) {
        // On the ground a steady -1 m/s keeps pressing the controller down so that the next move
        // meets the floor again. In the air the speed grows by 20 * 0.02 = 0.4 m/s a frame.
        vy = cc->IsGrounded() ? -1.0f : vy - 20.0f * 0.02f;
        // The x and z of the step are metres per frame, while the vertical part is a speed and has
        // to be multiplied by the frame time. The y of the step isn't read.
        cc->Move(Vector3(step.x, vy * 0.02f, step.z));
    }
    return cc->GetTransform()->Position();
}

TEST_F(World, ControllerClimbsGentleRampsAndStepsButNotSteepOnesOrWalls) {
    struct Case {
        const char* what;
        float rampDegrees;  // 0: a box step instead
        float stepHeight;
        bool climbs;
    };
    // The limits set below are 45 degrees and 0.3 m, so 25 and 0.2 lie under them and 60 and 0.5
    // over them.
    const Case cases[] = {
        {"ramp flatter than the limit", 25, 0, true},
        {"ramp steeper than the limit", 60, 0, false},
        {"step under the step offset", 0, 0.2f, true},
        {"step over the step offset", 0, 0.5f, false},
    };
    // Each case on its own strip of floor, side by side.
    Box("floor", {0, -0.5f, 0}, {200, 1, 40});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The four strips are centred at x = -60, -30, 0 and 30. The obstacles are 6 m wide, so a
        // player walking straight ahead meets just its own.
        const float x = -60.0f + 30.0f * i;
        if (c.rampDegrees > 0) {
            GameObject* ramp = Box("ramp", {x, 0, 6}, {6, 0.4f, 12});
            // Tilted about x so that it rises along +z, its top face meeting the floor at z = 2.
            const float a = c.rampDegrees * Mathf::Deg2Rad;
            ramp->GetTransform()->SetRotation(Quaternion::Euler(-c.rampDegrees, 0, 0));
            // Places the centre so that the lower edge of the top face lies at y = 0, z = 2. From
            // that edge the centre is half the length (6) up the slope and half the thickness
            // (0.2) below the surface. For 25 degrees this gives y = 2.54 - 0.18 = 2.35 and z = 2
            // + 5.44 + 0.08 = 7.52.
            ramp->GetTransform()->SetPosition(
                {x, 6 * std::sin(a) - 0.2f * std::cos(a), 2 + 6 * std::cos(a) + 0.2f * std::sin(a)});
        } else {
            // Ten metres deep around z = 7, so the front face stands at z = 2 like the foot of the
            // ramps, and the top is at the step height.
            Box("step", {x, c.stepHeight * 0.5f, 7}, {6, c.stepHeight, 10});
        }
        Physics::SyncTransforms();  // the ramp was turned after its collider came on
        GameObject* player = GameObject::Create("player");
        player->GetTransform()->SetPosition({x, 0.2f, 0});
        auto* cc = player->AddComponent<CharacterController>();
        cc->SetCenter({0, 1, 0});
        cc->SetSlopeLimit(45);
        cc->SetStepOffset(0.3f);
        Walk(this, cc, {}, 20);  // settle on the floor
        ASSERT_TRUE(cc->IsGrounded()) << c.what;
        // The feet are at the transform's origin and come to rest one skin width above the floor,
        // not on it.
        EXPECT_NEAR(player->GetTransform()->Position().y, cc->SkinWidth(), 0.01f) << c.what;
        // A hundred frames of 0.08 m are 8 m of free walking, enough to pass the 7.5 asked of a
        // climber. A blocked player has to stay before the obstacle at z = 2.
        const Vector3 end = Walk(this, cc, {0, 0, 0.08f}, 100);
        if (c.climbs) {
            // The skin width lifts the feet slightly over the top of the step, which is why
            // strictly greater than the step height holds.
            EXPECT_GT(end.y, c.rampDegrees > 0 ? 1.0f : c.stepHeight) << c.what;
            EXPECT_GT(end.z, 7.5f) << c.what;
        } else {
            EXPECT_LT(end.y, 0.2f) << c.what;
            EXPECT_LT(end.z, 2.0f) << c.what;
        }
    }
}

TEST_F(World, ControllerReportsFlagsGroundAndVelocity) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("wall", {0, 1, 2}, {6, 4, 0.5f});
    Box("ceiling", {0, 2.6f, -3}, {6, 0.2f, 2});
    GameObject* player = GameObject::Create("player");
    player->GetTransform()->SetPosition({0, 3, 0});
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    // Falling: not grounded until the floor is reached.
    int frames = 0;
    float vy = 0;
    // The fall after n frames is 0.004 * n * (n + 1), so 3 m take about 27 frames. The cap of 200
    // ends the loop if the ground is never reported, and the assertion after it then fails the
    // test.
    while (!cc->IsGrounded() && frames < 200) {
        vy -= 20 * 0.02f;
        cc->Move(Vector3(0, vy * 0.02f, 0));
        ++frames;
        // After three frames the player has dropped about 5 cm and touches nothing yet, so no flag
        // may be set.
        if (frames == 3) {
            EXPECT_EQ(cc->Flags(), CollisionNone);
        }
    }
    ASSERT_TRUE(cc->IsGrounded());
    EXPECT_GT(frames, 10);
    EXPECT_NEAR(player->GetTransform()->Position().y, cc->SkinWidth(), 0.02f);

    rt_.Step(0.02);  // a frame, so that velocity has a frame time to divide by
    int flags = cc->Move({0, -0.01f, 0.2f});
    EXPECT_EQ(flags & CollisionBelow, CollisionBelow);
    EXPECT_NEAR(cc->Velocity().z, 0.2f / 0.02f, 0.05f);
    // These moves ask for 4 m, but the wall's face is at z = 1.75, so the last ones are spent
    // pushing against it. The flags must then be exactly sides and below.
    for (int i = 0; i < 20; ++i) flags = cc->Move({0, -0.01f, 0.2f});
    EXPECT_EQ(flags, CollisionSides | CollisionBelow);
    EXPECT_LT(player->GetTransform()->Position().z, 2 - 0.25f - cc->Radius() + 0.01f);

    // Jumping into the ceiling behind.
    player->GetTransform()->SetPosition({0, 0.1f, -3});
    // The ceiling's underside is at y = 2.5 and the player starts at 0.1. With a body 2 m tall the
    // feet can't rise past 0.5, although the move asks for 1.1.
    flags = cc->Move({0, 1.0f, 0});
    EXPECT_EQ(flags & CollisionAbove, CollisionAbove);
    EXPECT_LT(player->GetTransform()->Position().y, 2.5f - 2.0f);

    cc->SetEnabled(false);
    // A disabled controller still accepts the call and reports no collision.
    EXPECT_EQ(cc->Move({0, 0, 1}), CollisionNone);
}

// ---- rigid bodies ----

TEST_F(World, ForcesActOverOneStepAndImpulsesAtOnce) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after the first step, force 10 on mass 2, step 0.02 s
    };
    // With force 10, mass 2 and a step of 0.02 s the speeds are 0.1, 0.2, 5 and 10 m/s. Mass
    // divides in the first and third rows, and the step time multiplies in the first two. The rows
    // are matched to the bodies by index.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
        // The bodies start 100 m apart and the fastest covers 1.2 m in the whole test, so they
        // never touch.
        GameObject* go = Ball("b" + std::to_string(i), {float(i) * 100, 10, 0}, 0.5f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        bodies.push_back(rb);
    }
    Steps(1);
    for (int i = 0; i < 4; ++i) bodies[i]->AddForce({10, 0, 0}, cases[i].mode);
    Steps(1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bodies[i]->Velocity().x, cases[i].expected, 1e-4f) << i;
    Steps(5);  // nothing more is added later
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(bodies[i]->Velocity().x, cases[i].expected, 1e-4f) << i;
        // The six steps are the one that took the force plus the five after it: the new speed
        // already moves the body in the step that applies it. For the impulse that is 5 * 0.02 * 6
        // = 0.6 m.
        EXPECT_NEAR(bodies[i]->GetTransform()->Position().x, i * 100 + cases[i].expected * 0.02f * 6, 1e-3f)
            << i;
    }
}

TEST_F(World, BodiesFallLandSleepAndFollowTheirTransformWhileKinematic) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->SetDrag(0.5f);
    // The body first, its collider after: the collider still joins the body.
    GameObject* barrel = GameObject::Create("barrel");
    barrel->GetTransform()->SetPosition({5, 3, 0});
    barrel->AddComponent<Rigidbody>();
    barrel->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Steps(100);
    // Both shapes have a half height of 0.5, so at rest on the floor their centres are at y = 0.5.
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(barrel->GetTransform()->Position().y, 0.5f, 0.05f);
    EXPECT_EQ(barrel->GetComponent<SphereCollider>()->AttachedRigidbody(), barrel->GetComponent<Rigidbody>());
    // Another four seconds of rest give the body time to fall asleep by itself. WakeUp must then
    // take effect without a step.
    Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());

    // Kinematic: the body goes where the transform (an animated bone) goes, and gravity does nothing.
    rb->SetIsKinematic(true);
    // The new place, x = 3, keeps the crate clear of the barrel at x = 5 when it falls again.
    crate->GetTransform()->SetPosition({3, 2, 0});
    Steps(5);
    EXPECT_NEAR(crate->GetTransform()->Position().y, 2.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::Down(), &hit));
    EXPECT_EQ(hit.RigidbodyOf(), rb);
    // The crate's centre is at y = 2 and its half height is 0.5, so finding the top at 2.5 shows
    // that the collider went along with the transform.
    EXPECT_NEAR(hit.point.y, 2.5f, 0.01f);
    // Back to dynamic: it falls again.
    rb->SetIsKinematic(false);
    Steps(60);
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.05f);

    // Rotation constraints hold under an off-centre push.
    rb->SetFreezeRotation(true);
    rb->AddTorque({0, 50, 0}, ForceMode::Impulse);
    Steps(10);
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 0.0f, 1e-4f);
}

TEST_F(World, HingeHoldsABodyToTheWorld) {
    GameObject* door = Box("door", {0, 2, 0}, {0.2f, 2, 1});
    auto* rb = door->AddComponent<Rigidbody>();
    auto* hinge = door->AddComponent<HingeJoint>();
    // The anchor is in the door's own space: 1 m above a centre at y = 2 puts the pivot at (0, 3,
    // 0). No other body is connected, so the door hangs from a fixed point in the world.
    hinge->SetAnchor({0, 1, 0});
    hinge->SetAxis({1, 0, 0});
    Steps(100);
    // Hanging from its top edge: the centre stays 1 m from the pivot and falls no further.
    const Vector3 p = door->GetTransform()->Position();
    EXPECT_NEAR(Vector3::Distance(p, {0, 3, 0}), 1.0f, 0.05f);
    EXPECT_GT(p.y, 1.8f);
    EXPECT_TRUE(hinge->IsBuilt());
    door->SetActive(false);
    // Switching the object off takes the joint down at once, with no step in between.
    EXPECT_FALSE(hinge->IsBuilt());
    (void)rb;
}

TEST_F(World, RagdollBonesFollowTheAnimationUntilTheyFallTogether) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* hips = Box("hips", {0, 1.5f, 0}, {0.4f, 0.3f, 0.3f}, Layer("Ragdoll"));
    GameObject* spine = Box("spine", {0, 2.0f, 0}, {0.4f, 0.5f, 0.3f}, Layer("Ragdoll"));
    spine->GetTransform()->SetParent(hips->GetTransform());
    auto* hipsBody = hips->AddComponent<Rigidbody>();
    auto* spineBody = spine->AddComponent<Rigidbody>();
    for (Rigidbody* b : {hipsBody, spineBody}) b->SetIsKinematic(true), b->SetUseGravity(false);
    auto* joint = spine->AddComponent<ConeTwistJoint>();
    joint->SetConnectedBody(hipsBody);
    // In the spine's own space this is the middle of its lower face, world y = 2.0 - 0.25 = 1.75,
    // a little above the top of the hips at 1.65.
    joint->SetAnchor({0, -0.25f, 0});
    joint->SetAxis({0, 1, 0});
    joint->SetLimits(30, 30, 10);

    // Animated: the bodies stand where the bones are put, whatever gravity says.
    hips->GetTransform()->SetPosition({1, 1.5f, 0});
    Steps(10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, Vector3::Down(), &hit));
    EXPECT_EQ(hit.GetGameObject(), spine);
    EXPECT_NEAR(hit.point.y, 2.25f, 0.01f);
    EXPECT_TRUE(joint->IsBuilt());

    // Death: dynamic with gravity; the bones fall to the floor and stay joined.
    for (Rigidbody* b : {hipsBody, spineBody}) b->SetIsKinematic(false), b->SetUseGravity(true);
    Steps(150);
    const Vector3 h = hips->GetTransform()->Position(), sp = spine->GetTransform()->Position();
    EXPECT_LT(h.y, 0.6f);
    EXPECT_LT(sp.y, 0.8f);
    EXPECT_NEAR(Vector3::Distance(h, sp), 0.5f, 0.15f);  // as far apart as they were built

    // Reset: kinematic again, back under the animation.
    for (Rigidbody* b : {hipsBody, spineBody}) b->SetIsKinematic(true), b->SetUseGravity(false);
    // The bodies are already kinematic here, so the transforms drive them again. The fall has
    // changed the spine's local pose too, so it is put back as well: 0.5 above hips at 1.5 gives
    // the centre at 2.0 and the top at 2.25, as before.
    hips->GetTransform()->SetPositionAndRotation({-2, 1.5f, 0}, Quaternion::Identity());
    spine->GetTransform()->SetLocalPosition({0, 0.5f, 0});
    spine->GetTransform()->SetLocalRotation(Quaternion::Identity());
    Steps(5);
    ASSERT_TRUE(Physics::Raycast({-2, 5, 0}, Vector3::Down(), &hit));
    EXPECT_EQ(hit.GetGameObject(), spine);
    EXPECT_NEAR(hit.point.y, 2.25f, 0.01f);
}

// Animated bones, static level pieces and controllers never push each other: no contact pairs are kept for
// them, however they overlap. A bone that goes limp over the floor gets its pairs at once and lands on it.
TEST_F(World, OnlyBodiesMovedByForcesKeepContactPairs) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    // The thigh covers y from -0.1 to 0.5 and the shin from 0.3 to 0.9. The thigh thus overlaps
    // both the floor and the shin, and the zero pairs expected below can't be due to distance.
    GameObject* thigh = Box("thigh", {0, 0.2f, 0}, {0.3f, 0.6f, 0.3f}, Layer("Ragdoll"));  // sunk into the floor
    GameObject* shin = Box("shin", {0, 0.6f, 0}, {0.3f, 0.6f, 0.3f}, Layer("Ragdoll"));    // overlaps the thigh
    std::vector<Rigidbody*> bones;
    for (GameObject* go : {thigh, shin}) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        bones.push_back(rb);
    }
    GameObject* walker = GameObject::Create("walker");
    walker->GetTransform()->SetPosition({0.2f, 0, 0});
    walker->AddComponent<CharacterController>();
    // Reads Bullet's own pair cache, which counts pairs of overlapping bounds before any exact
    // contact is worked out.
    auto pairs = [] { return PhysicsWorld::Current().Bullet().getPairCache()->getNumOverlappingPairs(); };
    Steps(3);
    EXPECT_EQ(pairs(), 0);
    // The animated thigh still stops rays.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.1f, 3}, Vector3::Back(), &hit, 10, LayerMask::GetMask({"Ragdoll"})));
    EXPECT_EQ(hit.GetGameObject(), thigh);

    // The shin and the walker leave first, because either could otherwise form a pair with the
    // thigh once forces move it, and the count below must be the floor alone.
    shin->SetActive(false);
    walker->SetActive(false);
    bones[0]->SetIsKinematic(false);
    bones[0]->SetUseGravity(true);
    // Read before any step, so the pair has to be made by the switch to dynamic itself. If it came
    // late, the thigh could start sinking with nothing to hold it.
    EXPECT_EQ(pairs(), 1);  // the thigh and the floor
    Steps(100);
    EXPECT_NEAR(thigh->GetTransform()->Position().y, 0.3f, 0.1f);  // on the floor, not through it
}

// A bone that the animation walks into a crate asleep on the floor wakes it and pushes it aside.
TEST_F(World, AnimatedBoneWalkedIntoASleepingBodyPushesIt) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* body = crate->AddComponent<Rigidbody>();
    GameObject* bone = Box("bone", {-3, 0.5f, 0}, {0.3f, 0.6f, 0.3f}, Layer("Ragdoll"));
    auto* boneBody = bone->AddComponent<Rigidbody>();
    boneBody->SetIsKinematic(true);
    boneBody->SetUseGravity(false);
    Steps(300);
    // The rest of the test means nothing unless the crate is asleep first, so a failure here ends
    // it.
    ASSERT_TRUE(body->IsSleeping());
    for (int i = 1; i <= 60; ++i) {
        // The bone moves 0.05 m a step, which is 2.5 m/s, from x = -3 to 0. Its leading face, 0.15
        // ahead of its centre, reaches the crate's side at -0.5 at about step 47. The remaining
        // moves have to push the crate along.
        bone->GetTransform()->SetPosition({-3 + i * 0.05f, 0.5f, 0});
        Steps(1);
    }
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_GT(crate->GetTransform()->Position().x, 0.2f);
}

TEST_F(World, LayerTableReadsContentAndRejectsBadFiles) {
    EXPECT_EQ(LayerMask::NameToLayer("NoRaycast"), 2);
    EXPECT_EQ(LayerMask::LayerToName(13), "SinglePlayer");
    EXPECT_EQ(Physics::DefaultRaycastLayers() & (1u << 2), 0u);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("UI"), 0));

    LayerTable t;
    std::string error;
    // The same name given twice is refused, and the error text has to say so.
    EXPECT_FALSE(t.LoadJson("{\"layers\": [\"A\", \"A\"]}", &error));
    EXPECT_NE(error.find("twice"), std::string::npos);
    // B isn't in the list of layers, so a collision pair that names it makes the whole load fail.
    EXPECT_FALSE(t.LoadJson("{\"layers\": [\"A\"], \"ignoreCollision\": [[\"A\", \"B\"]]}", &error));
    // A table that was never loaded already has Default at index 0. Had either failed load been
    // kept, A would stand there instead.
    EXPECT_EQ(t.NameToLayer("Default"), 0);  // a failed load keeps the table
}

// ---- runtimes one after another ----

std::vector<std::string> g_shutdownLog;

// Sits in a trigger at quit and asks the world something while it is destroyed.
class QuitProbe : public Behaviour {
  public:
    void OnTriggerExit(Collider& other) override {
        g_shutdownLog.push_back("exit " + other.GetGameObject()->Name());
    }
    // Aims at the yard's floor while the runtime is going down. The result goes into a log outside
    // the runtime, because the probe no longer exists when the test reads it.
    void OnDestroy() override {
        RaycastHit hit;
        bool found = Physics::Raycast({0, 5, 0}, Vector3::Down(), &hit);
        g_shutdownLog.push_back("query " + (found ? NameOf(hit) : std::string("-")));
    }
};

// A query during shutdown, then a new runtime in the same place: the next runtime's bodies fall in a
// world of its own, and the shutdown sends no trigger exits and finds nothing.
TEST(PhysicsRuntimes, ARuntimeMadeAfterAnotherHasItsOwnSteppedWorld) {
    std::optional<Runtime> rt;  // the same storage each round, as a runtime made after another may get
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The log outlives each runtime, so the entry from the previous round has to be removed
        // before the next comparison.
        g_shutdownLog.clear();
        RuntimeOptions o;
        o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
        o.memoryPrefs = true;
        rt.emplace(o);
        SceneManager::CreateScene("yard");
        RaycastHit hit;
        // Nothing has been created in this round yet, so any hit would be a shape left over from
        // the runtime before.
        EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), &hit)) << "saw " << NameOf(hit);
        EXPECT_EQ(PhysicsWorld::Current().ContactCount(), 0u);
        GameObject* floor = GameObject::Create("floor" + std::to_string(round));
        // The round number in the name tells this floor from an earlier one standing in exactly
        // the same place.
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        GameObject* crate = GameObject::Create("crate");
        crate->GetTransform()->SetPosition({3, 3, 0});
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>();
        GameObject* zone = GameObject::Create("zone");
        // The zone covers x from 1.5 to 4.5 and y from -1 to 2, so the crate comes to rest inside
        // it. It also overlaps the floor, but neither of those has a body, which is why one
        // contact is counted below and not two.
        zone->GetTransform()->SetPosition({3, 0.5f, 0});
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize({3, 3, 3});
        box->SetIsTrigger(true);
        zone->AddComponent<QuitProbe>();
        for (int i = 0; i < 100; ++i) rt->Step(0.02);
        EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.05f);  // it fell: the world is stepped
        ASSERT_EQ(PhysicsWorld::Current().ContactCount(), 1u);          // the crate rests in the zone
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), &hit));
        EXPECT_EQ(NameOf(hit), "floor" + std::to_string(round));
        rt.reset();
        // A single entry proves both points: no exit was sent for the crate still in the zone, and
        // the ray found nothing where it had hit the floor just before the reset.
        EXPECT_EQ(g_shutdownLog, (std::vector<std::string>{"query -"}));
    }
}

}  // namespace
}  // namespace engine

/*
 * Feeds touches and mouse state into Input, steps a Runtime, and checks which object
 * PointerColliders holds as pressed and which events reached its handler. Each box carries a
 * PressLog that turns callbacks into strings, so the order of events can be compared as a list.
 * Input is set before each step, and the step delivers the events. Points are either the screen
 * centre or come from the camera's own projection, so they don't depend on a particular field of
 * view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PointerColliders.h"
#include "platform/engine/render/Camera.h"

namespace engine {
namespace {

// Writes the events its object's collider receives.
class PressLog : public Behaviour, public ColliderPointerHandler {
  public:
    // The position is read inside the callback, so the log holds where the pointer was when the
    // event was delivered.
    void OnColliderPress() override { events.push_back("press " + Fmt(PointerColliders::Position())); }
    void OnColliderDrag() override { events.push_back("drag " + Fmt(PointerColliders::Position())); }
    void OnColliderRelease() override { events.push_back("release"); }
    // Coordinates are cut to whole pixels, so an expected string for a computed point has to go
    // through this function as well.
    static std::string Fmt(Vector2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    std::vector<std::string> events;
};

// A camera at the origin looking along +z over a 1280 x 720 screen; a box straight ahead and one off to the side.
class PointerWorld : public ::testing::Test {
  protected:
    // Input and Screen are static state that outlives a test, so they are reset before the runtime
    // is built. The scene comes before the objects created in it.
    void SetUp() override {
        Input::Reset();
        Screen::Reset();
        RuntimeOptions o;
        o.memoryPrefs = true;
        rt = std::make_unique<Runtime>(o);
        SceneManager::CreateScene("view");
        system = PointerColliders::Install(*rt);
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<Camera>();
        ahead = Box("Ahead", {0, 0, 5}, {1, 1, 1});
        side = Box("Side", {3, 0, 5}, {1, 1, 1});
    }
    void TearDown() override {
        rt.reset();
        Input::Reset();
    }
    // The size is the full edge length: a box of size 1 at x 3 spans x 2.5 to 3.5.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        go->AddComponent<PressLog>();
        return go;
    }
    std::vector<std::string>& Log(GameObject* go) { return go->GetComponent<PressLog>()->events; }
    // One frame with one finger in a phase at a screen point.
    void Finger(TouchPhase phase, Vector2 at, int id = 0) {
        // The list is replaced and one frame is stepped, so a phase lasts exactly one frame per
        // call.
        Touch t;
        t.fingerId = id;
        t.phase = phase;
        t.position = at;
        Input::SetTouches({t});
        rt->Step(0.02);
    }
    // An empty list makes a finger vanish without an Ended or Canceled phase.
    void Frame() {
        Input::SetTouches({});
        rt->Step(0.02);
    }
    Vector2 ScreenOf(Vector3 world) {
        Vector3 s = Camera::AllCameras().front()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    std::unique_ptr<Runtime> rt;
    PointerColliders* system = nullptr;
    GameObject* ahead = nullptr;
    GameObject* side = nullptr;
};

TEST_F(PointerWorld, FingerOverColliderPressesDragsAndReleasesItWhereverItEnds) {
    Finger(TouchPhase::Began, {640, 360});
    EXPECT_EQ(system->Pressed(), ahead);
    Finger(TouchPhase::Moved, {700, 360});
    Finger(TouchPhase::Stationary, {700, 360});  // no move, no drag
    // A finger that ends at a new point gives a drag to that point first and then the release,
    // both in this one step.
    Finger(TouchPhase::Ended, {1200, 700});      // far off the box
    EXPECT_EQ(Log(ahead), (std::vector<std::string>{"press 640,360", "drag 700,360", "drag 1200,700", "release"}));
    EXPECT_TRUE(Log(side).empty());
    EXPECT_EQ(system->Pressed(), nullptr);
}

TEST_F(PointerWorld, PressGoesToTheNearestColliderUnderThePoint) {
    GameObject* front = Box("Front", {0, 0, 2}, {0.2f, 0.2f, 0.2f});
    struct Case {
        Vector3 world;
        GameObject* expected;
    } cases[] = {
        {{0, 0, 5}, front},    // the small box in front hides the one behind
        {{0.4f, 0, 5}, ahead},  // beside the small one
        {{3, 0, 5}, side},
        {{1.6f, 0, 5}, nullptr},  // between the boxes
    };
    // The ray to x 0.4 at z 5 passes z 2 at x 0.16, outside the small box, which reaches 0.1, but
    // within the box behind, which reaches 0.5. The ray to x 1.6 runs from x 1.44 to 1.76 between
    // z 4.5 and 5.5, past one box and short of the other.
    for (const Case& c : cases) {
        Vector2 at = ScreenOf(c.world);
        EXPECT_EQ(PointerColliders::HitTest(at), c.expected) << at.x << "," << at.y;
        Finger(TouchPhase::Began, at);
        EXPECT_EQ(system->Pressed(), c.expected);
        // The release clears the press, so the next case starts with nothing held.
        Finger(TouchPhase::Ended, at);
    }
    // Just a press and a release: the finger ends where it began, so there is no drag.
    EXPECT_EQ(Log(front).size(), 2u);
    EXPECT_EQ(Log(side), (std::vector<std::string>{"press " + PressLog::Fmt(ScreenOf({3, 0, 5})), "release"}));
}

TEST_F(PointerWorld, MouseClickPressesAndReleases) {
    Vector2 at = ScreenOf({3, 0, 5});
    Input::SetMousePosition({at.x, at.y, 0});
    Input::SetMouseButton(0, true);
    rt->Step(0.02);
    Input::SetMousePosition({at.x - 50, at.y, 0});
    rt->Step(0.02);
    // The pointer rests in this last frame, so the release comes without another drag and the log
    // stays at three entries.
    Input::SetMouseButton(0, false);
    rt->Step(0.02);
    ASSERT_EQ(Log(side).size(), 3u);
    EXPECT_EQ(Log(side)[1], "drag " + PressLog::Fmt({at.x - 50, at.y}));
    EXPECT_EQ(Log(side)[2], "release");
    EXPECT_TRUE(Log(ahead).empty());
}

TEST_F(PointerWorld, LostOrCancelledFingerStillReleases) {
    Finger(TouchPhase::Began, {640, 360});
    Frame();  // the finger left the list without an end
    Finger(TouchPhase::Began, {640, 360});
    Finger(TouchPhase::Canceled, {640, 360});
    EXPECT_EQ(Log(ahead), (std::vector<std::string>{"press 640,360", "release", "press 640,360", "release"}));
}

TEST_F(PointerWorld, SecondFingerDoesNotTakeOverThePress) {
    Touch first{0, TouchPhase::Began, ScreenOf({0, 0, 5})};
    Input::SetTouches({first});
    rt->Step(0.02);
    // Left at Began, the first finger would count as a new touch in the second frame too.
    first.phase = TouchPhase::Stationary;
    Touch second{1, TouchPhase::Began, ScreenOf({3, 0, 5})};
    Input::SetTouches({first, second});
    rt->Step(0.02);
    EXPECT_EQ(system->Pressed(), ahead);
    EXPECT_TRUE(Log(side).empty());
}

TEST_F(PointerWorld, BlockedPointReachesNoCollider) {
    // A blocker that returns true takes the point away from the colliders. The centre, x 640, is
    // blocked; the side box projects to the right of 700 and is not.
    system->SetBlocker([](Vector2 p) { return p.x < 700; });
    Finger(TouchPhase::Began, ScreenOf({0, 0, 5}));
    Finger(TouchPhase::Ended, ScreenOf({0, 0, 5}));
    Finger(TouchPhase::Began, ScreenOf({3, 0, 5}));
    EXPECT_TRUE(Log(ahead).empty());
    // This finger has not ended yet, so the press is still held.
    EXPECT_EQ(system->Pressed(), side);
}

TEST_F(PointerWorld, SwitchedOffCameraSeesNothing) {
    Camera::AllCameras().front()->GetGameObject()->SetActive(false);
    Finger(TouchPhase::Began, {640, 360});
    EXPECT_EQ(system->Pressed(), nullptr);
    EXPECT_TRUE(Log(ahead).empty());
}

}  // namespace
}  // namespace engine

// What a scene sets for its look (sky and ground ambient, fog from its settings object) and canvas images
// cut by their fill, checked by region on the drawn frame.
#include <fstream>

#include "platform/engine/Assets.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/SceneRenderSettings.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/window/WindowFixture.h"

using engine::Color;
using engine::Vector3;
using wintest::Mean;
using wintest::WindowWorld;

namespace {

// Turns a world point into the average colour of the 5x5 pixels around it, with channels in
// 0..255, not 0..1. The projection uses the camera as it stands now, so the frame must have been
// drawn from that same pose: move the camera, Step, capture, then call this.
Color At(engine::Camera* cam, const engine::Texture2D& frame, Vector3 world) {
    const Vector3 p = cam->WorldToScreenPoint(world);
    return Mean(frame, static_cast<int>(p.x), static_cast<int>(p.y));
}

// The light travels along forward, so the faces it brightens are those whose normals point the
// other way. Everything but type and direction stays at the component's defaults.
engine::Light* Sun(Vector3 forward) {
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    sun->GetTransform()->SetForward(forward);
    return light;
}

// No light is placed, so the white cube shows ambient colour alone. A face's normal picks the mix:
// straight up takes all sky, straight down all ground, and a level normal half of each, which is
// where 128 red and 128 blue come from.
TEST_F(WindowWorld, AmbientLightComesFromTheSkyAboveAndTheGroundBelow) {
    // The fixture's SetUp leaves the mode at Flat, which would give all three faces one colour.
    engine::RenderSettings::SetAmbientMode(engine::AmbientMode::Gradient);
    engine::RenderSettings::SetAmbientLight(Color::Red());           // sky
    engine::RenderSettings::SetAmbientGroundColor(Color::Blue());    // ground
    MakeMesh("Cube", Color::White());
    struct Case {
        const char* what;
        // The point must lie on a face that this eye can see. From (0, 3, -3) both the top centre
        // (0, 0.5, 0) and the front centre (0, 0, -0.5) are in view, so the first two cases share
        // a camera place.
        Vector3 eye, look;  // camera place and the point on the cube seen
        float red, blue;    // 0..255
    } cases[] = {
        {"top, facing the sky", {0, 3, -3}, {0, 0.5f, 0}, 255, 0},
        {"side, facing the horizon", {0, 3, -3}, {0, 0, -0.5f}, 128, 128},
        {"bottom, facing the ground", {0, -3, -3}, {0, -0.5f, 0}, 0, 255},
    };
    engine::Camera* cam = MakeCamera({0, 0, -4});
    for (const Case& c : cases) {
        cam->GetTransform()->SetPosition(c.eye);
        // LookAt works from the current position, so it has to follow SetPosition.
        cam->GetTransform()->LookAt({0, 0, 0});
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Color got = At(cam, *frame, c.look);
        EXPECT_NEAR(got.r, c.red, 14) << c.what;
        EXPECT_NEAR(got.b, c.blue, 14) << c.what;
    }
}

// Compares two faces of one cube under a single sun: the unlit one must stay readable on ambient
// alone, and the lit one must still be clearly brighter.
TEST_F(WindowWorld, FacesTurnedFromTheSunStillReadByDefault) {
    // Also undoes the Flat mode chosen in SetUp, so this test sees what a scene gets when it sets
    // nothing.
    engine::RenderSettings::Reset();  // the shipped defaults: sky and ground ambient
    engine::Camera* cam = MakeCamera({0, 0, -4});
    engine::MeshRenderer* cube = MakeMesh("Cube", Color::White());
    // A 45 degree turn points an edge at the camera and shows two faces at once. Their centres lie
    // 0.5 along normals of (-0.707, 0, -0.707) and (0.707, 0, -0.707), hence the sample points at
    // about 0.35.
    cube->GetTransform()->SetEulerAngles({0, 45, 0});
    Sun({1, 0, 0});  // lights the face turned to -x
    Step();
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    const Color lit = At(cam, *frame, {-0.35f, 0, -0.35f});
    const Color away = At(cam, *frame, {0.35f, 0, -0.35f});
    // The sum of three channels is compared, so 195 means an average of 65 per channel, whatever
    // tint the sky and ground give.
    EXPECT_GT(away.r + away.g + away.b, 3 * 65);  // well off black
    EXPECT_GT(lit.r, away.r + 60);                 // and the sun still shows
}

// Draws the same two cubes before and after a settings object is placed, so the change in colour
// can come only from that object.
TEST_F(WindowWorld, ASceneSetsItsFogAndAmbientWhenItLoads) {
    std::filesystem::create_directories(content / "templates");
    // The template goes into the content root that the runtime was given in SetUp, and must be
    // written before LoadTemplate asks for it by name.
    std::ofstream(content / "templates/Look.json") << R"({"name": "Look", "components": [
        {"type": "SceneRenderSettings", "fields": {"fog": true, "fogMode": "Linear", "fogColor": "#00FF00FF",
         "fogStartDistance": 3, "fogEndDistance": 5, "ambientMode": "Flat", "ambientSkyColor": "#FFFFFFFF"}}]})";
    engine::Camera* cam = MakeCamera({0, 0, -4});
    MakeMesh("Cube", Color::Red(), {-1.2f, 0, -2});   // 2 units away: clear of the fog
    // The sampled front face is at z = 2 and the camera at z = -4, so its depth of 6 is beyond the
    // fog end of 5 and the cube turns fully green. The near cube's face has a depth of 1.5, short
    // of the start at 3.
    MakeMesh("Cube", Color::Red(), {1.2f, 0, 2.5f});  // past the fog's end
    struct Case {
        bool placed;
        Color nearCube, farCube;
    } cases[] = {
        {false, Color(0.4f, 0, 0), Color(0.4f, 0, 0)},  // the default ambient on a cube lit by nothing
        {true, Color::Red(), Color::Green()},
    };
    // The order of the cases matters: the placed object stays in the scene, so the untouched look
    // has to be measured first.
    for (const Case& c : cases) {
        if (c.placed) {
            engine::GameObject* look = engine::Assets::LoadTemplate("Look");
            ASSERT_NE(look, nullptr);
            engine::Instantiate(look);
        }
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Color n = At(cam, *frame, {-1.2f, 0, -2.5f}), f = At(cam, *frame, {1.2f, 0, 2.0f});
        // The table holds colours in 0..1 and the frame's mean is in 0..255, so 0.4 is expected as
        // 102.
        EXPECT_NEAR(n.r, c.nearCube.r * 255, 20) << c.placed;
        EXPECT_NEAR(n.g, c.nearCube.g * 255, 20) << c.placed;
        EXPECT_NEAR(f.r, c.farCube.r * 255, 20) << c.placed;
        EXPECT_NEAR(f.g, c.farCube.g * 255, 20) << c.placed;
    }
}

// Cuts one red square on a black background in different ways and reads the middle of each quarter
// to see which parts were drawn.
TEST_F(WindowWorld, FilledCanvasImagesCutAcrossUpAndRound) {
    MakeCamera({0, 0, -3});
    engine::GameObject* cgo = engine::GameObject::Create("Canvas");
    cgo->AddComponent<ui::canvas::RectTransform>();
    cgo->AddComponent<ui::canvas::Canvas>();
    engine::GameObject* igo = engine::GameObject::Create("Cooldown");
    igo->GetTransform()->SetParent(cgo->GetTransform(), false);
    auto* rt = igo->AddComponent<ui::canvas::RectTransform>();
    // Both anchors sit on the lower left corner, so anchoredPosition counts from there and c =
    // (160, 120) is the centre of the window.
    rt->anchorMin = rt->anchorMax = {0, 0};
    const engine::Vector2 c{kWidth / 2.0f, kHeight / 2.0f};
    rt->anchoredPosition = c;
    rt->sizeDelta = {100, 100};
    auto* image = igo->AddComponent<ui::canvas::Image>();
    image->color = Color::Red();
    image->type = ui::canvas::Image::Type::Filled;
    using Fill = ui::canvas::Image::FillMethod;
    // The radial rows start at the top: a quarter turn clockwise fills the top right, the other
    // way the top left. Origin 0 fills from the left or the bottom, and 1 from the opposite side.
    // The last two rows hold the ends of the range, where all or nothing shows.
    struct Case {
        Fill method;
        float amount;
        bool clockwise;
        int origin;
        bool topRight, bottomRight, bottomLeft, topLeft;  // which quarters show
    } cases[] = {
        {Fill::Radial360, 0.25f, true, 0, true, false, false, false},
        {Fill::Radial360, 0.75f, true, 0, true, true, true, false},
        {Fill::Radial360, 0.25f, false, 0, false, false, false, true},
        {Fill::Horizontal, 0.5f, true, 0, false, false, true, true},
        {Fill::Horizontal, 0.5f, true, 1, true, true, false, false},  // from the right
        {Fill::Vertical, 0.5f, true, 0, false, true, true, false},
        {Fill::Vertical, 1, true, 1, true, true, true, true},
        {Fill::Radial360, 0, true, 0, false, false, false, false},
    };
    // Half of a 50 pixel quarter, which keeps the 5x5 sample well away from the cut lines and the
    // outer edge.
    const float q = 25;
    for (const Case& k : cases) {
        // The same image serves every case, so all four fill fields are set each time and nothing
        // carries over from the row before.
        image->fillMethod = k.method;
        image->fillAmount = k.amount;
        image->fillClockwise = k.clockwise;
        image->fillOrigin = k.origin;
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        // Canvas positions count from the bottom left, as the frame's rows do.
        const std::pair<engine::Vector2, bool> quarters[] = {{{c.x + q, c.y + q}, k.topRight},
                                                              {{c.x + q, c.y - q}, k.bottomRight},
                                                              {{c.x - q, c.y - q}, k.bottomLeft},
                                                              {{c.x - q, c.y + q}, k.topLeft}};
        // Red is about 255 where the image is drawn and 0 on the black background, so 128
        // separates the two.
        for (const auto& [at, shown] : quarters)
            EXPECT_EQ(Mean(*frame, static_cast<int>(at.x), static_cast<int>(at.y)).r > 128, shown)
                << static_cast<int>(k.method) << " " << k.amount << " " << k.clockwise << k.origin << " at "
                << at.x - c.x << "," << at.y - c.y;
    }
}

}  // namespace

/*
 * Builds small scenes in a live window, draws them and checks the pixels of the captured frame. A
 * test sets up camera, meshes, lights or widgets, steps the runtime so that the frame is drawn,
 * captures it, then samples it where the camera or the UI root projects a known point. Mean
 * returns channels from 0 to 255 while the engine's own colours run from 0 to 1, hence the factors
 * of 255 in the comparisons. Render settings and shader globals are static, so cases that loop set
 * what they vary before stepping. Atlas files are written under the content folder before they are
 * loaded by name.
 */
#include <cmath>
#include <fstream>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextMetrics.h"
#include "tests/platform/window/WindowFixture.h"

using engine::Color;
using engine::Vector3;
using wintest::Mean;
using wintest::WindowWorld;

namespace {

// The cube's turn of 45 degrees points one vertical edge at the camera and shows two faces. The
// light travels along +x, so it meets the left face at a cosine of about 0.71 and strikes the
// right face from behind. The right face is therefore left with the ambient 0.2, about 51 of 255,
// which sits between the bound of 25 and the lit face's value less 80.
TEST_F(WindowWorld, CubeDrawsWhereTheCameraProjectsItWithLitFacesBrighter) {
    engine::Camera* cam = MakeCamera({0, 0, -4});
    engine::MeshRenderer* cube = MakeMesh("Cube", Color::Red());
    cube->GetTransform()->SetEulerAngles({0, 45, 0});  // two faces towards the camera
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    sun->GetTransform()->SetForward({1, 0, 0});  // lights the face turned to -x
    engine::RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    Step();

    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(frame->Width(), kWidth);
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    // Half a side of 0.5 times the cosine of 45 degrees is 0.354, so these two points lie at the
    // middles of the visible faces. Sampling there keeps the patches clear of the shared edge at x
    // = 0, where lit and unlit pixels would mix.
    const Vector3 left = cam->WorldToScreenPoint({-0.35f, 0, -0.35f});
    const Vector3 right = cam->WorldToScreenPoint({0.35f, 0, -0.35f});
    const Color lit = Mean(*frame, static_cast<int>(left.x), static_cast<int>(left.y));
    const Color unlit = Mean(*frame, static_cast<int>(right.x), static_cast<int>(right.y));
    EXPECT_GT(lit.r, 150);
    EXPECT_LT(lit.g + lit.b, 20);
    EXPECT_GT(unlit.r, 25);  // ambient only
    EXPECT_GT(lit.r, unlit.r + 80);
    EXPECT_NEAR(centre.x, kWidth / 2.0f, 1);
    // Away from the cube: the camera's clear colour.
    const Color corner = Mean(*frame, 10, 10);
    EXPECT_LT(corner.r + corner.g + corner.b, 5);
}

TEST_F(WindowWorld, TexturedQuadShowsItsTexelsWithOffsetAndScale) {
    engine::Camera* cam = MakeCamera({0, 0, -1.2f});
    engine::MeshRenderer* quad = MakeMesh("Quad", Color::White());
    // White ambient light at intensity 1 multiplies the texel by one, so the drawn pixel can be
    // compared with the texel's own colour. The scene has no lamp that would add to it.
    engine::RenderSettings::SetAmbientLight(Color::White());
    engine::RenderSettings::SetAmbientIntensity(1);
    // 2 x 2 texels, bottom row red, green; top row blue, white.
    engine::Texture2D tex(2, 2);
    tex.SetPixels32({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    engine::Material* m = quad->SharedMaterial();
    m->SetMainTexture(&tex);
    struct Case {
        engine::Vector2 scale, offset;
        Color bottomLeft, topRight;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, Color::Red(), Color::White()},
        {{1, 1}, {0.5f, 0.5f}, Color::White(), Color::Red()},  // wraps round by half the texture
    };
    for (const Case& c : cases) {
        // Scale and offset belong to the material and keep their values between cases, so both are
        // written before the frame is stepped.
        m->SetTextureScale("_MainTex", c.scale);
        m->SetTextureOffset("_MainTex", c.offset);
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Vector3 bl = cam->WorldToScreenPoint({-0.25f, -0.25f, 0});
        const Vector3 tr = cam->WorldToScreenPoint({0.25f, 0.25f, 0});
        for (auto [p, want] : {std::pair{bl, c.bottomLeft}, std::pair{tr, c.topRight}}) {
            const Color got = Mean(*frame, static_cast<int>(p.x), static_cast<int>(p.y), 1);
            EXPECT_NEAR(got.r, want.r * 255, 30) << c.offset.x;
            EXPECT_NEAR(got.g, want.g * 255, 30) << c.offset.x;
            EXPECT_NEAR(got.b, want.b * 255, 30) << c.offset.x;
        }
    }
}

// The lamp stands one unit from the quad on the line to the camera, so the light arrives head on
// and distance alone sets the level at the screen's centre. With range 4 that is 0.75 squared,
// 0.5625, or about 143 of 255. With range 0.5 the quad lies beyond the reach and, having black
// ambient light, comes out black.
TEST_F(WindowWorld, PointLightsReachTheirRangeAndFogCoversTheDistance) {
    MakeCamera({0, 0, -2});
    MakeMesh("Quad", Color::White())->GetTransform()->SetLocalScale({4, 4, 1});
    engine::RenderSettings::SetAmbientLight(Color::Black());
    engine::GameObject* lamp = engine::GameObject::Create("Lamp");
    lamp->GetTransform()->SetPosition({0, 0, -1});
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    struct Case {
        float range;
        bool fog;
        Color want;  // at the screen's centre, the quad 2 units away and the lamp 1 unit in front of it
    };
    const Case cases[] = {
        {4, false, Color(0.56f, 0.56f, 0.56f)},  // (1 - 1/4)^2 of white
        {0.5f, false, Color::Black()},           // out of its range
        {4, true, Color::Green()},               // linear fog ending before the quad: all fog
    };
    for (const Case& c : cases) {
        light->range = c.range;
        // The fog's mode, colour and distances are the same in the three cases and the switch
        // alone decides whether they count. The quad is 2 units away and the fog is complete at
        // 1.5, so its share is clamped to the whole.
        engine::RenderSettings::SetFog(c.fog);
        engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
        engine::RenderSettings::SetFogColor(Color::Green());
        engine::RenderSettings::SetFogStartDistance(0.5f);
        engine::RenderSettings::SetFogEndDistance(1.5f);
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Color got = Mean(*frame, kWidth / 2, kHeight / 2);
        // In the fog case the expected red is 0 although the lamp with range 4 would give about
        // 143, so this line shows that fog replaces the lit colour instead of being added to it.
        EXPECT_NEAR(got.r, c.want.r * 255, 12) << c.range << c.fog;
        EXPECT_NEAR(got.g, c.want.g * 255, 12) << c.range << c.fog;
    }
}

TEST_F(WindowWorld, ParticlesDrawAsCameraFacingQuadsWhileTheyLive) {
    engine::Camera* cam = MakeCamera({0, 0, -5});
    cam->GetTransform()->SetEulerAngles({0, 30, 0});  // the quads still face it
    engine::GameObject* go = engine::GameObject::Create("Sparks");
    // Five units along the camera's forward axis puts the particle in the middle of the view
    // although the camera is turned by 30 degrees. The position is worked out from the camera, so
    // changing the turn above keeps the particle in sight.
    go->GetTransform()->SetPosition(cam->GetTransform()->Position() + 5.0f * cam->GetTransform()->Forward());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 1;
    ps->startColor = Color(1, 0, 1, 1);
    // The system is stopped before the single emit, so that its own emission does not add
    // particles to the count. With a start speed of 0 the emitted one stays at the object's
    // position, where the probes below look for it.
    ps->Stop(true, true);
    ps->Emit(1);
    Step();
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    const Vector3 c = cam->WorldToScreenPoint(go->GetTransform()->Position());
    const Color centre = Mean(*frame, static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_GT(centre.r, 230);
    EXPECT_LT(centre.g, 20);
    // One unit across at five units away: the quad's edge lies where a camera-facing square's would.
    const Vector3 edge = cam->WorldToScreenPoint(go->GetTransform()->Position() + 0.45f * cam->GetTransform()->Right());
    // The half width is 0.5, so 0.45 along the camera's right must be covered and 0.6 must be
    // empty. A quad lying in the world's axes would reach 0.5 times the cosine of 30 degrees,
    // about 0.43, and miss this first probe.
    EXPECT_GT(Mean(*frame, static_cast<int>(edge.x), static_cast<int>(edge.y), 0).r, 230);
    const Vector3 out = cam->WorldToScreenPoint(go->GetTransform()->Position() + 0.6f * cam->GetTransform()->Right());
    EXPECT_LT(Mean(*frame, static_cast<int>(out.x), static_cast<int>(out.y), 0).r, 20);

    // The same pixel that was bright is sampled again after the clear. The extra step is needed
    // because the capture shows what the last step drew.
    ps->Clear();
    Step();
    frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_LT(Mean(*frame, static_cast<int>(c.x), static_cast<int>(c.y)).r, 20);
}

// Three renderers show where a colour can come from: left and right start on one material, and top
// has a material without a colour. The checks run in sequence on the same objects, so each
// expectation includes the changes made before it.
TEST_F(WindowWorld, SharedMaterialsOwnCopiesAndGlobalValuesPickTheColour) {
    engine::Camera* cam = MakeCamera({0, 0, -5});
    engine::RenderSettings::SetAmbientLight(Color::White());
    engine::MeshRenderer* left = MakeMesh("Cube", Color::Red(), {-1, 0, 0});
    engine::MeshRenderer* right = MakeMesh("Cube", Color::Red(), {1, 0, 0});
    engine::Material* shared = left->SharedMaterial();
    right->SetSharedMaterial(shared);
    engine::MeshRenderer* top = MakeMesh("Cube", Color::White(), {0, 1.5f, 0});
    top->SetSharedMaterial(engine::Material::Create("Standard"));  // no "_Color" of its own
    // The global value is a fallback: the first check expects the red cubes to stay red, since
    // their material names a colour itself, while the top cube takes this yellow.
    engine::Shader::SetGlobalColor("_Color", Color(1, 1, 0, 1));

    // Steps and captures anew on each call, so a material change made just before the call is in
    // the picture. The result is scaled back to 0..1 and ordered left, right, top, which is the
    // order the expected lists must follow.
    auto colours = [&] {
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        std::vector<Color> out;
        for (engine::MeshRenderer* r : {left, right, top}) {
            const Vector3 p = cam->WorldToScreenPoint(r->GetTransform()->Position());
            const Color c = Mean(*frame, static_cast<int>(p.x), static_cast<int>(p.y));
            out.push_back({c.r / 255, c.g / 255, c.b / 255, 1});
        }
        return out;
    };
    auto expectNear = [](const std::vector<Color>& got, const std::vector<Color>& want, const char* step) {
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].r, want[i].r, 0.06f) << step << " object " << i;
            EXPECT_NEAR(got[i].g, want[i].g, 0.06f) << step << " object " << i;
            EXPECT_NEAR(got[i].b, want[i].b, 0.06f) << step << " object " << i;
        }
    };
    const Color yellow(1, 1, 0, 1);
    expectNear(colours(), {Color::Red(), Color::Red(), yellow}, "shared");
    right->GetMaterial()->SetMainColor(Color::Blue());  // its own copy from now on
    expectNear(colours(), {Color::Red(), Color::Blue(), yellow}, "own copy");
    // The right cube already has its copy, set to blue, so this change must leave it alone. The
    // left cube turns green although its renderer was not touched, because it still refers to the
    // same material.
    shared->SetMainColor(Color::Green());  // reaches only those still sharing it
    expectNear(colours(), {Color::Green(), Color::Blue(), yellow}, "shared changed");
    // The globals are static and would outlive this test. Left in place, the yellow would colour
    // materials without a colour of their own in tests that run later in the same process.
    engine::Shader::ClearGlobals();
}

// Text is measured in one place and drawn in another, and this test holds the two together: the
// bright pixels of the frame must lie in the rectangle that the draw list reports. The string
// mixes Turkish and Cyrillic letters with a colour tag, so glyphs beyond ASCII and the markup are
// covered too.
TEST_F(WindowWorld, LabelGlyphsFallInsideTheRectangleTheToolkitMeasured) {
    MakeCamera({0, 0, -5});
    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* go = engine::GameObject::Create("Label");
    go->GetTransform()->SetParent(root->GetTransform(), false);
    auto* label = go->AddComponent<ui::UILabel>();
    const std::string text = "Ağır Işık [00FF00]Жёлтый[-] şğ";
    label->SetText(text);
    label->fontSize = 20;
    label->MakePixelPerfect();
    // Measured with the window's font, not the fixed headless metrics.
    EXPECT_NE(ui::TextWidth(text, 20), ui::CharacterCount(text) * 20 * ui::kCharWidthPerSize);
    // MakePixelPerfect rounds the width up. A text 100.2 wide needs a label of 101, since cutting
    // the fraction off would leave the last glyph sticking out.
    EXPECT_EQ(label->width, static_cast<int>(std::ceil(ui::TextWidth(text, 20))));
    Step();

    engine::Rect rect;
    // The list holds an item for each thing drawn, so the label's own is picked out by comparing
    // its game object.
    for (const ui::DrawItem& item : ui::CollectDrawList())
        if (item.object.get() == go) rect = item.screenRect;
    ASSERT_GT(rect.width, 50);
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    int inside = 0, outside = 0, green = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            engine::Color32 p = frame->GetPixel(x, y);
            // Dark pixels are skipped: the background, and the faint edges that smoothing leaves
            // round a glyph. What remains counts as ink.
            if (p.r + p.g + p.b < 150) continue;
            // Two pixels of slack are allowed on each side, since glyph edges and the rectangle's
            // fractional corners need not meet on whole pixels.
            const bool in = x >= rect.x - 2 && x < rect.XMax() + 2 && y >= rect.y - 2 && y < rect.YMax() + 2;
            ++(in ? inside : outside);
            // White letters have as much red as green, so asking for little red keeps them out and
            // counts the tagged run alone.
            if (p.g > 120 && p.r < 60) ++green;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(green, 40);  // the Cyrillic run in its markup colour

    // Closing the window comes last because the captures above need it. The fallback then measures
    // by count: three characters at size 20 give 60 times the width per size.
    win.reset();  // closed: the fixed metrics again
    EXPECT_FLOAT_EQ(ui::TextWidth("abc", 20), 3 * 20 * ui::kCharWidthPerSize);
}

// A name tag above a player is drawn where the camera sees its place, at its font's pixel size; behind the
// camera it is not drawn at all (nor anywhere else, such as the corner its world coordinates would name).
TEST_F(WindowWorld, WorldLabelsDrawWhereTheCameraSeesTheirPlace) {
    engine::Camera* cam = MakeCamera({0, 0, -5});
    engine::GameObject* tag = engine::GameObject::Create("NameTag");
    tag->GetTransform()->SetPosition({1, 0.5f, 0});
    auto* label = tag->AddComponent<ui::UIWorldLabel>();
    label->SetText("Maximilian");
    label->fontSize = 20;
    label->alignment = ui::TextAlignment::Center;
    label->MakePixelPerfect();
    engine::GameObject* behind = engine::GameObject::Create("Behind");
    // The camera stands at z = -5 and looks towards +z, so z = -8 is three units behind it. A
    // plain perspective division would mirror such a point back into the view, which is why the
    // place behind has to be rejected explicitly.
    behind->GetTransform()->SetPosition({0, 0, -8});
    auto* hidden = behind->AddComponent<ui::UIWorldLabel>();
    hidden->SetText("Hidden");
    hidden->fontSize = 20;
    hidden->MakePixelPerfect();
    Step();

    const Vector3 at = cam->WorldToScreenPoint({1, 0.5f, 0});
    int near = 0, far = 0;
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            engine::Color32 p = frame->GetPixel(x, y);
            if (p.r + p.g + p.b < 150) continue;
            // The accepted box is centred on the projected point: half the measured width plus 3
            // pixels to either side, and less than 16 pixels up or down for text 20 pixels high.
            // Bright pixels elsewhere count as far, and a single one fails the test.
            const bool in = std::abs(x - at.x) < label->width / 2.0f + 3 && std::abs(y - at.y) < 16;
            ++(in ? near : far);
        }
    EXPECT_GT(near, 80) << "the tag's glyphs round " << at.x << "," << at.y;
    EXPECT_EQ(far, 0) << "glyphs elsewhere";
    // The pixels alone could not tell a hidden label from one drawn off the screen, so the draw
    // list is checked as well: no item may come from the object behind the camera.
    for (const ui::DrawItem& item : ui::CollectDrawList()) EXPECT_NE(item.object.get(), behind);
}

TEST_F(WindowWorld, AtlasSpriteAndCanvasDrawAboveTheView) {
    // A 16 x 16 page: top left red, bottom left blue, right half green.
    engine::Texture2D page(16, 16);
    // Rows passed to SetPixel count from the bottom, so y of 8 and above is the upper half. The
    // atlas rectangle [0, 0, 8, 8] below counts from the top, and reading it from the bottom would
    // show blue instead of red.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            page.SetPixel(x, y, x >= 8 ? engine::Color32(0, 255, 0, 255)
                               : y >= 8 ? engine::Color32(255, 0, 0, 255)
                                        : engine::Color32(0, 0, 255, 255));
    std::filesystem::create_directories(content / "ui/atlases");
    auto png = page.EncodeToPNG();
    // The stream is a temporary, closed at the end of the statement, so the image is complete on
    // disk before the atlas that names it is loaded. The binary flag keeps the PNG bytes as they
    // are.
    std::ofstream(content / "ui/atlases/hud.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(content / "ui/atlases/Hud.json") << R"({"texture": "hud.png", "sprites": {"red": [0, 0, 8, 8]}})";

    MakeCamera({0, 0, -3});
    MakeMesh("Cube", Color::White());  // fills the centre of the view
    engine::RenderSettings::SetAmbientLight(Color::White());
    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* sgo = engine::GameObject::Create("Sprite");
    sgo->GetTransform()->SetParent(root->GetTransform(), false);
    sgo->GetTransform()->SetLocalPosition({-60, 0, 0});
    auto* sprite = sgo->AddComponent<ui::UISprite>();
    sprite->atlas = engine::Assets::Load<ui::UIAtlas>("Hud");
    sprite->spriteName = "red";
    sprite->width = sprite->height = 40;

    engine::GameObject* cgo = engine::GameObject::Create("Canvas");
    cgo->AddComponent<ui::canvas::RectTransform>();
    cgo->AddComponent<ui::canvas::Canvas>();
    engine::GameObject* igo = engine::GameObject::Create("Panel");
    igo->GetTransform()->SetParent(cgo->GetTransform(), false);
    auto* irt = igo->AddComponent<ui::canvas::RectTransform>();
    // With both anchors at the parent's lower left corner, the anchored position counts from that
    // corner. The panel's centre thus lies 40 pixels right of the window's centre, and at 30 wide
    // it covers offsets 25 to 55, leaving the cube visible at the centre itself.
    irt->anchorMin = irt->anchorMax = {0, 0};
    irt->anchoredPosition = {kWidth / 2.0f + 40, kHeight / 2.0f};
    irt->sizeDelta = {30, 30};
    igo->AddComponent<ui::canvas::Image>()->color = Color::Blue();
    Step();

    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    const engine::Vector2 s = root->LayoutToScreen({-60, 0});
    const Color spritePx = Mean(*frame, static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(spritePx.r, 220);
    EXPECT_LT(spritePx.g + spritePx.b, 30);
    const Color panel = Mean(*frame, kWidth / 2 + 40, kHeight / 2);
    EXPECT_GT(panel.b, 220);
    EXPECT_LT(panel.r + panel.g, 30);
    // The centre lies under neither the sprite nor the panel, so it must still show the white
    // cube. A 2D pass that cleared the colour first would fail here.
    const Color cube = Mean(*frame, kWidth / 2, kHeight / 2);
    EXPECT_GT(cube.r + cube.g + cube.b, 600);
}

// A sliced sprite has to keep its border at the source's 4 pixels while the middle takes up the
// rest. The four corners are not all alike, so a piece placed in the wrong corner or flipped shows
// up as a wrong colour.
TEST_F(WindowWorld, SlicedSpriteKeepsItsCornersAndStretchesItsCentre) {
    // A 16 x 16 page cut by a 4-pixel border: top left corner red, bottom right yellow, the other corners
    // white, edges green, centre blue (page rows from the bottom here).
    engine::Texture2D page(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool bx = x < 4 || x >= 12, by = y < 4 || y >= 12;
            engine::Color32 c = bx && by ? engine::Color32(255, 255, 255, 255)
                                : bx || by ? engine::Color32(0, 255, 0, 255)
                                           : engine::Color32(0, 0, 255, 255);
            // These two lines overwrite the white that the line above gave every corner, so they
            // have to come after it. Being at opposite corners, red and yellow would change places
            // under a half turn.
            if (x < 4 && y >= 12) c = engine::Color32(255, 0, 0, 255);
            if (x >= 12 && y < 4) c = engine::Color32(255, 255, 0, 255);
            page.SetPixel(x, y, c);
        }
    std::filesystem::create_directories(content / "ui/atlases");
    auto png = page.EncodeToPNG();
    std::ofstream(content / "ui/atlases/panel.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(content / "ui/atlases/Panels.json")
        << R"({"texture": "panel.png", "sprites": {"box": {"rect": [0, 0, 16, 16], "border": [4, 4, 4, 4]}}})";

    MakeCamera({0, 0, -3});
    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* sgo = engine::GameObject::Create("Panel");
    sgo->GetTransform()->SetParent(root->GetTransform(), false);
    auto* sprite = sgo->AddComponent<ui::UISprite>();
    sprite->atlas = engine::Assets::Load<ui::UIAtlas>("Panels");
    sprite->spriteName = "box";
    sprite->type = ui::UISprite::Type::Sliced;
    sprite->width = sprite->height = 80;  // five times the source
    Step();

    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    const engine::Vector2 lo = root->LayoutToScreen({-40, -40});
    auto at = [&](float dx, float dy) {
        return Mean(*frame, static_cast<int>(lo.x + dx), static_cast<int>(lo.y + dy), 0);
    };
    // The offsets count pixels from the sprite's lower left corner. At 80 pixels across, 1.5 and
    // 78.5 both lie well inside a 4-pixel border, and 40 is the middle of the stretched part. The
    // value 8.5 is past the border but short of the 20 pixels that a border scaled with the sprite
    // would take.
    struct Case {
        const char* where;
        float dx, dy;
        Color want;
    };
    const Case cases[] = {
        {"top left corner", 1.5f, 78.5f, Color::Red()},
        {"bottom right corner", 78.5f, 1.5f, Color(1, 1, 0, 1)},
        {"bottom left corner", 1.5f, 1.5f, Color::White()},
        {"left edge, stretched up", 1.5f, 40, Color::Green()},
        {"top edge, stretched across", 40, 78.5f, Color::Green()},
        {"centre", 40, 40, Color::Blue()},
        // Just inside the corners: stretched whole, the corner colour would reach 20 pixels in.
        {"past the top left corner", 8.5f, 71.5f, Color::Blue()},
        {"past the bottom right corner", 71.5f, 8.5f, Color::Blue()},
    };
    for (const Case& c : cases) {
        const Color got = at(c.dx, c.dy);
        EXPECT_NEAR(got.r, c.want.r * 255, 40) << c.where;
        EXPECT_NEAR(got.g, c.want.g * 255, 40) << c.where;
        EXPECT_NEAR(got.b, c.want.b * 255, 40) << c.where;
    }
}

// The menu asks a phone for full screen at a render size of its own (1280 across); a desktop window keeps its
// size on the larger display and the frame fills it, the screen reporting the window's size.
TEST_F(WindowWorld, AFullScreenRequestKeepsTheWindowItsSizeAndTheFrameFillsIt) {
    MakeCamera({0, 0, -4}, Color(0, 0, 1, 1));
    Step();
    engine::Screen::SetResolution(1280, 960, true);
    // The request is given five frames to work through the window system before the sizes are
    // read, since a change of window size need not be finished when the call returns.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(win->Width(), kWidth);
    EXPECT_EQ(win->Height(), kHeight);
    EXPECT_EQ(engine::Screen::Width(), kWidth);
    EXPECT_EQ(engine::Screen::Height(), kHeight);
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(frame->Width(), kWidth);
    ASSERT_EQ(frame->Height(), kHeight);
    // Samples 3 pixels in from each corner. A frame drawn at another size and placed in part of
    // the window would leave at least one of them without the blue clear colour.
    for (auto [x, y] : {std::pair{3, 3}, {kWidth - 4, kHeight - 4}, {3, kHeight - 4}, {kWidth - 4, 3}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_GT(Mean(*frame, x, y).b, 200) << "the clear colour reaches every corner";
    }
    // A windowed size asked for is the window's new size.
    engine::Screen::SetResolution(300, 200, false);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(win->Width(), 300);
    EXPECT_EQ(engine::Screen::Width(), 300);
}

// Two renderers over two frames give four occasions to report the same mesh, and the count must
// still be one. The capture starts before the first step, so a report made while drawing is
// caught.
TEST_F(WindowWorld, RendererWithAMissingMeshDrawsNothingAndIsLoggedOnce) {
    MakeCamera({0, 0, -3});
    MakeMesh("NoSuchMesh", Color::Red());
    MakeMesh("NoSuchMesh", Color::Red(), {1, 0, 0});
    engine::LogCapture log;
    Step();
    Step();
    EXPECT_EQ(log.Count("NoSuchMesh"), 1);
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_LT(Mean(*frame, kWidth / 2, kHeight / 2).r, 5);
}

}  // namespace

namespace {

// The generated avatar: a skinned glTF mesh whose joints follow the bones of its template by name.
TEST(SkinnedAvatar, DrawsFromGltfAndFollowsItsBones) {
    wintest::VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(&error)) << error;
    // The order here matters: the display has to run before a window can open on it, and the
    // runtime must exist before the window, which is opened on it.
    wintest::KeepSystemLibrariesLoaded();
    engine::Screen::Reset();
    engine::RuntimeOptions options;
    options.memoryPrefs = true;
    // This runtime reads the project's own content folder, because the test is about the shipped
    // avatar template and its mesh.
    options.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
    engine::Runtime rt(options);
    window::WindowOptions wo;
    wo.width = 200;
    wo.height = 200;
    wo.audio = false;
    auto win = window::Window::Open(rt, wo, &error);
    ASSERT_TRUE(win) << error;
    engine::RenderSettings::SetAmbientMode(engine::AmbientMode::Flat);
    engine::RenderSettings::SetAmbientLight(Color::White());

    engine::GameObject* camGo = engine::GameObject::Create("Camera");
    camGo->GetTransform()->SetPosition({0, 1.2f, -2.5f});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->backgroundColor = Color::Black();
    engine::GameObject* avatar = engine::Assets::InstantiateTemplate("Avatar");
    ASSERT_TRUE(avatar);
    avatar->GetTransform()->SetEulerAngles({0, 180, 0});  // facing the camera
    engine::Transform* head = avatar->GetTransform()->Find("Hips/Spine/Chest/Head");
    ASSERT_TRUE(head);

    // Draws a new frame on each call and tells whether something bright lies at the given world
    // point. A bone moved just before the call is therefore already in its new place in the
    // picture.
    auto brightAt = [&](Vector3 world) {
        win->PumpEvents();
        rt.Step(0.02);
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Vector3 p = cam->WorldToScreenPoint(world);
        const Color c = Mean(*frame, static_cast<int>(p.x), static_cast<int>(p.y), 1);
        return c.r > 120;  // the skin colour, not the black background
    };
    // The second point is the first raised by 0.5, the same distance the head bone is moved below.
    // It must be dark before the move, or its being bright afterwards would prove nothing.
    const Vector3 headCentre{0, 1.69f, 0}, above{0, 2.19f, 0};
    EXPECT_TRUE(brightAt(headCentre));
    EXPECT_FALSE(brightAt(above));
    head->SetPosition(head->Position() + Vector3{0, 0.5f, 0});
    EXPECT_TRUE(brightAt(above));
    EXPECT_FALSE(brightAt({0, 1.75f, 0}));  // what lay between moved with the head
    win.reset();
}

}  // namespace

// Rotation and scale of the transform must reach the drawn quads in both widget systems. A
// positive turn of 90 degrees about z is anticlockwise, so the sprite's right half, green, ends up
// on top and its red half below.
TEST_F(WindowWorld, TurnedAndScaledWidgetsDrawTurned) {
    // A 16 x 8 sprite: its left half red, its right half green, so a turn shows which way it went.
    engine::Texture2D page(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            page.SetPixel(x, y, x >= 8 ? engine::Color32(0, 255, 0, 255) : engine::Color32(255, 0, 0, 255));
    std::filesystem::create_directories(content / "ui/atlases");
    auto png = page.EncodeToPNG();
    std::ofstream(content / "ui/atlases/turn.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(content / "ui/atlases/Turn.json") << R"({"texture": "turn.png", "sprites": {"halves": [0, 0, 16, 8]}})";

    MakeCamera({0, 0, -3});
    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* sgo = engine::GameObject::Create("Needle");
    sgo->GetTransform()->SetParent(root->GetTransform(), false);
    sgo->GetTransform()->SetLocalPosition({-80, 0, 0});
    sgo->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    auto* sprite = sgo->AddComponent<ui::UISprite>();
    sprite->atlas = engine::Assets::Load<ui::UIAtlas>("Turn");
    sprite->spriteName = "halves";
    sprite->width = 80;
    sprite->height = 16;

    engine::GameObject* cgo = engine::GameObject::Create("Canvas");
    cgo->AddComponent<ui::canvas::RectTransform>();
    cgo->AddComponent<ui::canvas::Canvas>();
    // Positions are given from the canvas's lower left corner, so they match frame pixels and the
    // probes below can use them directly. The object is returned so that the caller can turn or
    // scale it.
    auto image = [&](const char* name, engine::Vector2 at, engine::Vector2 size, Color c) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(cgo->GetTransform(), false);
        auto* rt = go->AddComponent<ui::canvas::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        go->AddComponent<ui::canvas::Image>()->color = c;
        return go;
    };
    // A bar turned a quarter about its centre, and a square scaled to twice its size.
    image("Bar", {200, 120}, {80, 10}, Color::Blue())->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    // At 16 across, the square reaches 8 from its centre, and 16 once doubled. The probe at 12 is
    // covered thanks to the scale alone, and the one at 20 must be empty.
    image("Grown", {270, 60}, {16, 16}, Color::White())->GetTransform()->SetLocalScale({2, 2, 1});
    Step();

    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    const engine::Vector2 s = root->LayoutToScreen({-80, 0});
    // The needle and the bar are each 80 long, so after the turn they reach 40 up and down but
    // just 8 and 5 sideways. Probes at 25 and 30 along the new axis must hit, and those 30 along
    // the old one must miss.
    struct Probe {
        const char* what;
        engine::Vector2 at;
        Color want;  // black: nothing drawn there
    } probes[] = {
        {"needle's right half turned up", {s.x, s.y + 25}, Color(0, 255, 0, 255)},
        {"needle's left half turned down", {s.x, s.y - 25}, Color(255, 0, 0, 255)},
        {"needle no longer across", {s.x + 30, s.y}, Color(0, 0, 0, 255)},
        {"bar along y", {200, 150}, Color(0, 0, 255, 255)},
        {"bar no longer along x", {230, 120}, Color(0, 0, 0, 255)},
        {"grown square past its own size", {270 + 12, 60 + 12}, Color(255, 255, 255, 255)},
        {"grown square ends at twice", {270 + 20, 60}, Color(0, 0, 0, 255)},
    };
    for (const Probe& p : probes) {
        const Color got = Mean(*frame, static_cast<int>(p.at.x), static_cast<int>(p.at.y), 1);
        // The wanted colours are written in 0..255 here, so they are compared without the factor
        // used in the other tests.
        EXPECT_NEAR(got.r, p.want.r, 40) << p.what;
        EXPECT_NEAR(got.g, p.want.g, 40) << p.what;
        EXPECT_NEAR(got.b, p.want.b, 40) << p.what;
    }
}

TEST_F(WindowWorld, MaterialsOutlineAndRimColoursShowAtTheSilhouette) {
    // The shipped ghost material of side A (grey body, red outline), and a copy with a blue rim instead.
    std::filesystem::create_directories(content / "render/materials");
    // The fixture loads from its own content folder, so the shipped material is copied there
    // first. The path is joined from adjacent string literals, which requires the macro to expand
    // to a literal.
    std::filesystem::copy_file(DROVASK_SOURCE_DIR "/content/render/materials/GhostA.json",
                               content / "render/materials/GhostA.json");
    engine::Camera* cam = MakeCamera({0, 0, -4});
    engine::RenderSettings::SetAmbientLight(Color::White());
    engine::MeshRenderer* ghost = MakeMesh("Sphere", Color::White(), {-1, 0, 0});
    ghost->SetSharedMaterial(engine::Assets::Load<engine::Material>("GhostA"));
    ASSERT_TRUE(ghost->SharedMaterial());
    engine::MeshRenderer* rimmed = MakeMesh("Sphere", Color(0.6f, 0.6f, 0.6f, 1), {1, 0, 0});
    rimmed->SharedMaterial()->SetColor("_RimColor", Color(0, 0, 1, 1));
    Step();
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();

    // Along the row through each sphere's centre, from outside inwards: the first pixel drawn, and a few
    // pixels further in.
    auto along = [&](engine::MeshRenderer* r, float side) {
        // The walk starts 45 pixels to one side of the centre and moves inwards until a pixel is
        // no longer black, or until it arrives at the centre. The start has to lie outside the
        // sphere and short of its neighbour, otherwise the first pixel found would not be the
        // silhouette.
        const Vector3 c = cam->WorldToScreenPoint(r->GetTransform()->Position());
        const int y = static_cast<int>(c.y);
        int x = static_cast<int>(c.x + side * 45);
        while (x != static_cast<int>(c.x)) {
            const engine::Color32 p = frame->GetPixel(x, y);
            if (p.r + p.g + p.b > 30) break;
            x -= static_cast<int>(side);
        }
        std::vector<engine::Color32> out;
        // Eight pixels are kept in walking order, so index 0 is the outermost drawn pixel and
        // higher indices lie nearer the centre.
        for (int i = 0; i < 8; ++i) out.push_back(frame->GetPixel(x - static_cast<int>(side) * i, y));
        return std::pair(out, Mean(*frame, static_cast<int>(c.x), y));
    };
    // Both sides are walked because the outline has to surround the body. An outline that was
    // merely a shifted copy would show on one side and be missing on the other.
    for (float side : {-1.0f, 1.0f}) {
        auto [edge, centre] = along(ghost, side);
        // The outline: red first, before the grey body.
        EXPECT_GT(edge[0].r, 150) << "side " << side;
        EXPECT_LT(edge[0].g + edge[0].b, 60) << "side " << side;
        EXPECT_NEAR(centre.r, 0x9A, 12);
        EXPECT_NEAR(centre.b, 0xA8, 12);
    }
    auto [edge, centre] = along(rimmed, 1);
    // The rim: blue towards the edge, the plain colour facing the camera.
    EXPECT_GT(edge[2].b, edge[2].r + 60);
    // The plain colour is 0.6 grey, which is 153 of 255. Blue close to red shows that the rim has
    // faded out where the surface faces the camera.
    EXPECT_NEAR(centre.b, centre.r, 15);
    EXPECT_NEAR(centre.r, 153, 15);
}

TEST_F(WindowWorld, KerningClosesPairsAsMeasuredAndAsDrawn) {
    MakeCamera({0, 0, -5});
    // Pairs the font kerns: each drawn and measured narrower than its letters apart.
    for (const char* pair : {"AV", "To", "Yo"}) {
        // Splits the pair into its two letters. The pair must be more than a pixel narrower than
        // the letters measured apart, so a rounding difference does not pass for kerning.
        const std::string a(pair, 1), b(pair + 1, 1);
        EXPECT_LT(ui::TextWidth(pair, 40), ui::TextWidth(a, 40) + ui::TextWidth(b, 40) - 1) << pair;
    }
    // A kerned word ends where it was measured to end: its ink reaches the label's right edge, not past it.
    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* go = engine::GameObject::Create("Label");
    go->GetTransform()->SetParent(root->GetTransform(), false);
    auto* label = go->AddComponent<ui::UILabel>();
    label->SetText("WAVY TAVAT");
    label->fontSize = 24;
    label->MakePixelPerfect();
    Step();
    engine::Rect rect;
    for (const ui::DrawItem& item : ui::CollectDrawList())
        if (item.object.get() == go) rect = item.screenRect;
    auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    // Collects the rightmost bright column over all rows; -1 stands for no ink found so far.
    int right = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            engine::Color32 p = frame->GetPixel(x, y);
            if (p.r + p.g + p.b > 150) right = std::max(right, x);
        }
    // The tolerance applies both ways. Drawing without kerning a text that was measured with it
    // would put ink past the edge, and the reverse would leave a gap before it.
    EXPECT_NEAR(right, rect.XMax(), 3);
}

TEST_F(WindowWorld, SpotLightsLightOnlyWithinTheirCone) {
    engine::Camera* cam = MakeCamera({0, 0, -2});
    MakeMesh("Quad", Color::White())->GetTransform()->SetLocalScale({4, 4, 1});
    engine::RenderSettings::SetAmbientLight(Color::Black());
    engine::GameObject* lamp = engine::GameObject::Create("Torch");
    lamp->GetTransform()->SetPosition({0, 0, -1});
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::LightType::Spot;
    light->range = 6;
    light->spotAngle = 30;
    // Seen from the lamp, which is one unit in front of the quad, these two points are 38.66
    // degrees apart. That is more than the spot angle of 30, so a torch aimed at one leaves the
    // other dark. The farther point is about 1.28 units away, well within the range of 6.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0}), aside = cam->WorldToScreenPoint({0.8f, 0, 0});
    struct Case {
        float yaw;  // degrees the torch turns to the right
        bool centreLit, asideLit;
    } cases[] = {
        {0, true, false},
        {38.66f, false, true},  // atan(0.8): aimed at the point aside
    };
    for (const Case& c : cases) {
        lamp->GetTransform()->SetLocalEulerAngles({0, c.yaw, 0});
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Color atCentre = Mean(*frame, static_cast<int>(centre.x), static_cast<int>(centre.y));
        const Color atAside = Mean(*frame, static_cast<int>(aside.x), static_cast<int>(aside.y));
        EXPECT_EQ(atCentre.r > 60, c.centreLit) << c.yaw << ": " << atCentre.r;
        EXPECT_EQ(atAside.r > 60, c.asideLit) << c.yaw << ": " << atAside.r;
        // One of the two points is dark in each case, so the smaller value is the unlit one. The
        // bound of 10 is stricter than the 60 above and rules out a weak spill of light as well.
        EXPECT_LT(std::min(atCentre.r, atAside.r), 10) << c.yaw;  // outside the cone: dark
    }
}

TEST_F(WindowWorld, SpriteRenderersDrawInTheWorldAtTheirSizeAndFlip) {
    // A 16 x 8 sprite, left half red, right half green, at 100 pixels to the metre, scaled ten times.
    engine::Texture2D page(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            page.SetPixel(x, y, x >= 8 ? engine::Color32(0, 255, 0, 255) : engine::Color32(255, 0, 0, 255));
    std::filesystem::create_directories(content / "ui/atlases");
    auto png = page.EncodeToPNG();
    std::ofstream(content / "ui/atlases/flags.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(content / "ui/atlases/Flags.json") << R"({"texture": "flags.png", "sprites": {"tr": [0, 0, 16, 8]}})";
    engine::Camera* cam = MakeCamera({0, 0, -3});
    engine::GameObject* go = engine::GameObject::Create("Flag");
    go->GetTransform()->SetLocalScale({10, 10, 1});
    auto* flag = go->AddComponent<engine::SpriteRenderer>();
    // The name holds the atlas and the sprite in it, parted by a slash, and matches the Flags.json
    // written above.
    flag->sprite = "Flags/tr";
    // The sprite reaches 0.8 to either side and 0.4 up. The points at 0.5 lie inside its two
    // halves, while 1.0 across and 0.55 up lie outside.
    const Vector3 left = cam->WorldToScreenPoint({-0.5f, 0, 0}), right = cam->WorldToScreenPoint({0.5f, 0, 0}),
                  past = cam->WorldToScreenPoint({1.0f, 0, 0}), above = cam->WorldToScreenPoint({0, 0.55f, 0});
    for (bool flip : {false, true}) {
        flag->flipX = flip;
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Color l = Mean(*frame, static_cast<int>(left.x), static_cast<int>(left.y));
        const Color r = Mean(*frame, static_cast<int>(right.x), static_cast<int>(right.y));
        // Flipping exchanges the halves, so the channel expected to be high is exchanged with it:
        // green on the left and red on the right once flipped. The outline stays the same, which
        // the probes past the edges confirm in both passes.
        EXPECT_GT(flip ? l.g : l.r, 200) << "flip " << flip;
        EXPECT_GT(flip ? r.r : r.g, 200) << "flip " << flip;
        // 1.6 m across and 0.8 m high: nothing drawn past its edges.
        for (const Vector3& out : {past, above}) {
            const Color o = Mean(*frame, static_cast<int>(out.x), static_cast<int>(out.y));
            EXPECT_LT(o.r + o.g + o.b, 20) << "flip " << flip;
        }
    }
}

TEST_F(WindowWorld, PostEffectBloomTintAndVignetteAsOnePassTheSettingsSwitch) {
    engine::Camera* cam = MakeCamera({0, 0, -3}, Color(0.5f, 0.5f, 0.5f, 1));
    engine::RenderSettings::SetAmbientLight(Color::White());
    // A small white square in the middle of a grey view.
    MakeMesh("Quad", Color::White())->GetTransform()->SetLocalScale({0.4f, 0.4f, 1});
    engine::PostEffectSettings settings;
    // The threshold lies between the grey background at 0.5 and the white square at 1, so the
    // square alone feeds the bloom. Below 0.5 the background would glow too, and the far grey
    // would no longer read 128.
    settings.bloomThreshold = 0.6f;
    auto* effect = cam->GetGameObject()->AddComponent<engine::PostEffect>();
    // The effect keeps a pointer, so the changes made to the local settings in the loop reach it
    // without being assigned again.
    effect->settings = &settings;
    const Vector3 edge = cam->WorldToScreenPoint({0.2f, 0, 0});
    const int besideX = static_cast<int>(edge.x) + 3, y = kHeight / 2;
    // The tint's alpha is its strength: 0 leaves the picture as it is, and 1 multiplies it fully,
    // turning grey 128 into red 128 with no green. In the last two cases every effect is turned
    // up, so an ignored switch would show at once.
    struct Case {
        const char* what;
        bool on;
        float bloom, vignette;
        Color tint;
        Color grey;    // the grey far from the square (0..255)
        bool glow;     // the grey just beside the square brighter than the grey far away
        float corner;  // red in a corner
        bool allOn = true;  // the switch over all cameras' effects
    } cases[] = {
        {"no effect", true, 0, 0, Color(1, 1, 1, 0), Color(128, 128, 128, 1), false, 128},
        {"vignette", true, 0, 1, Color(1, 1, 1, 0), Color(128, 128, 128, 1), false, 0},
        {"red tint", true, 0, 0, Color(1, 0, 0, 1), Color(128, 0, 0, 1), false, 128},
        {"bloom", true, 1, 0, Color(1, 1, 1, 0), Color(128, 128, 128, 1), true, 128},
        {"switched off", false, 1, 1, Color(1, 0, 0, 1), Color(128, 128, 128, 1), false, 128},
        {"every camera's switched off", true, 1, 1, Color(1, 0, 0, 1), Color(128, 128, 128, 1), false, 128, false},
    };
    for (const Case& c : cases) {
        // The camera's own switch and the one over all cameras are both set in each case, as they
        // keep their values from the case before. Either one being off must give the plain
        // picture.
        effect->SetEnabled(c.on);
        engine::PostEffect::SetSwitchedOn(c.allOn);
        settings.bloomIntensity = c.bloom;
        settings.vignette = c.vignette;
        settings.colorizeTint = c.tint;
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        // The far grey is taken 60 pixels from the middle, out of the glow's reach, and serves as
        // the reference for the pixel 3 beyond the square's edge.
        const Color grey = Mean(*frame, kWidth / 2 + 60, y, 1), beside = Mean(*frame, besideX, y, 0),
                    corner = Mean(*frame, 2, 2, 1), square = Mean(*frame, kWidth / 2, y, 1);
        EXPECT_NEAR(grey.r, c.grey.r, 8) << c.what;
        EXPECT_NEAR(grey.g, c.grey.g, 8) << c.what;
        if (c.glow)
            EXPECT_GT(beside.r, grey.r + 10) << c.what;
        else
            EXPECT_NEAR(beside.r, grey.r, 8) << c.what;
        EXPECT_NEAR(corner.r, c.corner, 8) << c.what;
        EXPECT_GT(square.r, 240) << c.what;  // the square stays white (red under the red tint)
    }
}

// A filled sprite shows part of itself according to direction, amount and inversion. Sampling the
// middle of the four quarters is enough to tell these apart, as the amounts used cut along quarter
// lines.
TEST_F(WindowWorld, FilledSpritesCutAcrossUpAndRound) {
    engine::Texture2D page(8, 8, engine::Color32(255, 0, 0, 255));
    std::filesystem::create_directories(content / "ui/atlases");
    auto png = page.EncodeToPNG();
    std::ofstream(content / "ui/atlases/cool.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(content / "ui/atlases/Cool.json") << R"({"texture": "cool.png", "sprites": {"dot": [0, 0, 8, 8]}})";
    MakeCamera({0, 0, -3});
    auto* root = engine::GameObject::Create("UI Root")->AddComponent<ui::UIRoot>();
    engine::GameObject* go = engine::GameObject::Create("Cooldown");
    go->GetTransform()->SetParent(root->GetTransform(), false);
    auto* sprite = go->AddComponent<ui::UISprite>();
    sprite->atlas = engine::Assets::Load<ui::UIAtlas>("Cool");
    sprite->spriteName = "dot";
    sprite->type = ui::UISprite::Type::Filled;
    sprite->width = sprite->height = 100;
    using Fill = ui::UISprite::FillDirection;
    // The radial fill starts at the top and runs clockwise: 0.25 shows the top right quarter, and
    // 0.5 adds the bottom right. Inverted, the same 0.25 runs the other way and shows the top
    // left. Horizontal fills start at the left and vertical ones at the bottom unless inverted.
    struct Case {
        Fill direction;
        float amount;
        bool invert;
        bool topRight, bottomRight, bottomLeft, topLeft;  // which quarters show
    } cases[] = {
        {Fill::Radial360, 0.25f, false, true, false, false, false},
        {Fill::Radial360, 0.5f, false, true, true, false, false},
        {Fill::Radial360, 0.75f, false, true, true, true, false},
        {Fill::Radial360, 0.25f, true, false, false, false, true},  // anticlockwise
        {Fill::Horizontal, 0.5f, false, false, false, true, true},
        {Fill::Vertical, 0.5f, false, false, true, true, false},
        {Fill::Vertical, 0.5f, true, true, false, false, true},  // from the top
    };
    const engine::Vector2 c = root->LayoutToScreen({0, 0});
    // The distance is taken between two converted points, so it holds for whatever scale the root
    // applies to the layout. At 25 of a half width of 50 it lands in the middle of a quarter, away
    // from the cut edges.
    const float q = root->LayoutToScreen({25, 0}).x - c.x;  // a quarter of the sprite's width in pixels
    for (const Case& k : cases) {
        sprite->fillDirection = k.direction;
        sprite->fillAmount = k.amount;
        sprite->invert = k.invert;
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const std::pair<engine::Vector2, bool> quarters[] = {{{c.x + q, c.y + q}, k.topRight},
                                                              {{c.x + q, c.y - q}, k.bottomRight},
                                                              {{c.x - q, c.y - q}, k.bottomLeft},
                                                              {{c.x - q, c.y + q}, k.topLeft}};
        for (const auto& [at, shown] : quarters)
            EXPECT_EQ(Mean(*frame, static_cast<int>(at.x), static_cast<int>(at.y)).r > 128, shown)
                << static_cast<int>(k.direction) << " " << k.amount << " " << k.invert << " at " << at.x - c.x << ","
                << at.y - c.y;
    }
}

// A camera marked to draw over the 2D layers shows its cube over a full-screen backdrop panel, while the
// camera under the layers stays hidden by it; its red tint colours only the cube, not the panel round it.
TEST_F(WindowWorld, ACameraOverTheTwoDLayersDrawsOverThemAndTintsOnlyWhatItDrew) {
    MakeCamera({0, 0, -3}, Color(0, 1, 0, 1));  // green under the layers
    MakeMesh("Cube", Color::White(), {-2, 0, 0});  // under the layers: hidden by the panel
    engine::RenderSettings::SetAmbientLight(Color::White());
    engine::GameObject* over = engine::GameObject::Create("Over");
    // The second camera and its cube stand 50 units below the first pair, so neither camera has
    // the other's cube in view.
    over->GetTransform()->SetPosition({0, -50, -3});
    auto* cam = over->AddComponent<engine::Camera>();
    // The higher depth places this camera after the first, whose default depth is left unchanged.
    cam->depth = 1;
    cam->backgroundColor = Color(1, 0, 1, 1);  // never seen: it clears no colour
    MakeMesh("Cube", Color::White(), {0, -50, 0});
    engine::PostEffectSettings settings;
    settings.colorizeTint = Color(1, 0, 0, 1);
    auto* effect = over->AddComponent<engine::PostEffect>();
    effect->settings = &settings;

    engine::GameObject* cgo = engine::GameObject::Create("Canvas");
    cgo->AddComponent<ui::canvas::RectTransform>();
    cgo->AddComponent<ui::canvas::Canvas>();
    engine::GameObject* igo = engine::GameObject::Create("Backdrop");
    igo->GetTransform()->SetParent(cgo->GetTransform(), false);
    auto* irt = igo->AddComponent<ui::canvas::RectTransform>();
    irt->anchorMin = irt->anchorMax = {0, 0};
    irt->anchoredPosition = {kWidth / 2.0f, kHeight / 2.0f};
    // The panel is as large as the window and centred on it, so it covers the whole view. Anything
    // but blue in the frame must have been drawn after it.
    irt->sizeDelta = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    igo->AddComponent<ui::canvas::Image>()->color = Color::Blue();

    for (bool overUi : {false, true}) {
        // The scene is the same in both passes except for this flag, so the difference at the
        // centre comes from the drawing order alone.
        cam->drawsOverUi = overUi;
        Step();
        auto frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
        const Color centre = Mean(*frame, kWidth / 2, kHeight / 2), corner = Mean(*frame, 4, 4);
        // The first camera in the list is the one under the layers, and its projection gives the
        // pixel where its white cube would show if the panel did not cover it.
        const Vector3 hidden = engine::Camera::AllCameras()[0]->WorldToScreenPoint({-2, 0, 0});
        const Color under = Mean(*frame, static_cast<int>(hidden.x), static_cast<int>(hidden.y));
        EXPECT_GT(under.b, 220) << "the panel hides the view under it";
        // The corner lies outside the second camera's cube. A tint applied to the whole frame
        // would multiply the blue panel by red and turn it black here, so staying blue shows that
        // the tint is confined to the cube.
        EXPECT_GT(corner.b, 220) << overUi;
        EXPECT_LT(corner.r + corner.g, 30) << overUi;
        if (overUi) {
            EXPECT_GT(centre.r, 220) << "the cube over the panel";
            EXPECT_LT(centre.g + centre.b, 30) << "in its camera's tint";
        } else {
            EXPECT_GT(centre.b, 220) << "under the layers the panel covers the cube";
        }
    }
}

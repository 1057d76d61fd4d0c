/*
 * Checks materials, textures, cameras, particle systems, screen capture and fog settings against a
 * Runtime that needs no window. The fixture's tests run on an 800 x 400 screen, and the expected
 * aspect of 2, the centre at 400,200 and the screenshot size all follow from it. Particle tests
 * advance time only by stepping frames, so their counts can be worked out by hand. The last test
 * does without the fixture: it writes JSON content first and then starts a runtime on that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"

namespace engine {
namespace {

class RenderTest : public ::testing::Test {
  protected:
    RenderTest() : rt_(Options()) {
        SceneManager::CreateScene("render");
        Screen::SetResolution(800, 400, false);
    }
    ~RenderTest() override { std::filesystem::remove_all(dataDir_); }
    RuntimeOptions Options() {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dataDir_ = std::filesystem::path(testing::TempDir()) /
                   ("render_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        RuntimeOptions o;
        o.memoryPrefs = true;
        o.dataPath = dataDir_;
        return o;
    }
    // Has to stay declared above rt_: members are built in declaration order, and Options()
    // assigns this path while rt_ is being initialised.
    std::filesystem::path dataDir_;
    Runtime rt_;
};

TEST_F(RenderTest, SharedMaterialChangesReachEveryRendererButOwnCopiesDoNot) {
    // Ownership moves into Assets, which hands back a base pointer; the cast is valid because the
    // object was created as a Material on this line.
    auto* shared = static_cast<Material*>(Assets::Add("Team", std::make_unique<Material>("Toon/Outline")));
    std::vector<MeshRenderer*> bodies;
    for (int i = 0; i < 3; ++i) {
        auto* r = GameObject::Create("body" + std::to_string(i))->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(shared);
        bodies.push_back(r);
    }
    // The colour is set after the material was assigned, so it shows up only if the renderers
    // refer to the one material and hold no copies.
    shared->SetColor("_OutlineColor", Color::Red());
    for (auto* r : bodies) EXPECT_EQ(r->SharedMaterial()->GetColor("_OutlineColor"), Color::Red());

    // The first renderer's own copy starts equal and then goes its own way.
    Material* own = bodies[0]->GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->Shader(), "Toon/Outline");
    EXPECT_EQ(own->Name(), "Team (Instance)");
    EXPECT_EQ(bodies[0]->GetMaterial(), own);  // one copy per renderer
    own->SetColor("_OutlineColor", Color::Green());
    // Set after the copy was made, so the copy must not know this property at all, while the other
    // renderers see it.
    shared->SetColor("_RimColor", Color::Blue());
    EXPECT_EQ(bodies[1]->SharedMaterial()->GetColor("_OutlineColor"), Color::Red());
    EXPECT_EQ(own->GetColor("_OutlineColor"), Color::Green());
    EXPECT_FALSE(own->HasProperty("_RimColor"));
    EXPECT_EQ(bodies[2]->SharedMaterial()->GetColor("_RimColor"), Color::Blue());

    // Properties by name: floats, textures and their offsets; globals.
    auto* decal = static_cast<Texture2D*>(Assets::Add("skin3", std::make_unique<Texture2D>(4, 4)));
    shared->SetTexture("_DecalTex", decal);
    shared->SetTextureOffset("_DecalTex", {0.25f, 0.75f});
    shared->SetFloat("_Glow", 0.4f);
    EXPECT_EQ(bodies[1]->SharedMaterial()->GetTexture("_DecalTex"), decal);
    EXPECT_EQ(bodies[1]->SharedMaterial()->GetTextureOffset("_DecalTex"), Vector2(0.25f, 0.75f));
    EXPECT_FLOAT_EQ(bodies[2]->SharedMaterial()->GetFloat("_Glow"), 0.4f);
    // Neither value was ever set on this material: the main colour falls back to white and the
    // texture scale to 1,1.
    EXPECT_EQ(shared->GetMainColor(), Color::White());
    EXPECT_EQ(shared->GetTextureScale("_MainTex"), Vector2(1, 1));
    Shader::SetGlobalFloat("_UNOShaderShadowFalloff", 0.3f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_UNOShaderShadowFalloff"), 0.3f);

    // Two material slots: copies of both.
    auto* legs = static_cast<Material*>(Assets::Add("Legs", std::make_unique<Material>()));
    auto* lod = GameObject::Create("lod")->AddComponent<SkinnedMeshRenderer>();
    lod->SetSharedMaterials({shared, legs});
    auto mats = lod->GetMaterials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[1], legs);
    // GetMaterials() puts the copies into the renderer's slots, so the shared list now returns the
    // copy and no longer the asset.
    EXPECT_EQ(lod->SharedMaterials()[1], mats[1]);
}

TEST_F(RenderTest, TexturesRoundTripThroughPng) {
    Texture2D t(3, 2, Color32(10, 20, 30, 255));
    // The two marked corners differ, so an image that is mirrored or turned upside down on the way
    // fails the pixel comparison below.
    t.SetPixel(0, 0, Color32(255, 0, 0, 255));  // bottom left
    t.SetPixel(2, 1, Color32(0, 0, 255, 128));  // top right
    t.SetPixel(9, 9, Color32(1, 1, 1, 1));      // outside: ignored
    const auto png = t.EncodeToPNG();
    // A PNG begins with an eight-byte signature whose second to fourth bytes spell "PNG".
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    Texture2D back;
    std::string error;
    ASSERT_TRUE(back.LoadImage(std::string(png.begin(), png.end()), &error)) << error;
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
    EXPECT_EQ(back.GetPixel(2, 1), Color32(0, 0, 255, 128));

    std::string damaged(png.begin(), png.end());
    // One changed byte in the middle is enough to be noticed, since PNG chunks carry a checksum.
    damaged[damaged.size() / 2] ^= 0x5a;
    EXPECT_FALSE(back.LoadImage(damaged, &error));
    EXPECT_FALSE(back.LoadImage("not a png", &error));
    EXPECT_EQ(back.Width(), 3);  // a failed load keeps the old pixels
    // A 3 x 2 texture takes six pixels, so a list of five is refused.
    EXPECT_FALSE(back.SetPixels32(std::vector<Color32>(5)));
}

TEST_F(RenderTest, CameraMapsWorldToScreenAndBack) {
    GameObject* go = GameObject::Create("cam");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    // At 90 degrees half the view height equals the distance, which keeps the expected numbers
    // simple: 10 m ahead, the top edge is 10 m up.
    cam->fieldOfView = 90;
    go->GetTransform()->SetPosition({0, 1, -10});
    ASSERT_EQ(Camera::Main(), cam);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);

    // Straight ahead lands in the middle; 10 m ahead and 10 m up (90 degrees of view) at the top edge.
    Vector3 s = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(s.x, 400, 1e-2f);
    EXPECT_NEAR(s.y, 200, 1e-2f);
    // The z of a screen point is the depth along the view direction in world units, here from z
    // -10 to z 0.
    EXPECT_NEAR(s.z, 10, 1e-4f);
    s = cam->WorldToScreenPoint({0, 11, 0});
    EXPECT_NEAR(s.y, 400, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, -20}).z, 0);  // behind

    for (Vector3 p : {Vector3(3, -2, 5), Vector3(-7, 4, 30)}) {
        const Vector3 screen = cam->WorldToScreenPoint(p);
        const Ray ray = cam->ScreenPointToRay(screen);
        // Measured from the ray's own origin, so the check holds wherever along the line of sight
        // the ray begins. A dot product of 1 means both directions agree.
        const Vector3 toP = (p - ray.origin).Normalized();
        EXPECT_NEAR(Vector3::Dot(toP, ray.direction), 1.0f, 1e-4f);
        // The screen point still carries its depth in z; without it, x and y would fix only a ray
        // and no single point.
        const Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(Vector3::Distance(back, p), 0.0f, 1e-3f);
    }
    // The projection matrix puts a point on the near plane at depth -1.
    const Matrix4x4 clip = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
    // On the near plane the clip z is minus the near distance and w is the near distance, so the
    // division by w gives -1.
    const Vector3 ndc = clip.MultiplyPoint(Vector3(0, 1, -10 + cam->nearClipPlane));
    EXPECT_NEAR(ndc.z, -1.0f, 1e-3f);

    // A disabled camera no longer counts as the main one, even though its tag is still set.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderTest, SetProjectionDrivesTheMappingUntilReset) {
    GameObject* go = GameObject::Create("cam");
    auto* cam = go->AddComponent<Camera>();
    go->GetTransform()->SetPosition({0, 1, -10});
    go->GetTransform()->SetEulerAngles({0, 20, 0});
    // A 40-degree projection set on a 90-degree camera: the mapping follows the matrix, not the field.
    cam->fieldOfView = 90;
    // Aspect and clip planes come from the camera itself, so the field of view is the only thing
    // that differs from its own projection.
    const Matrix4x4 narrow = Matrix4x4::Perspective(40, cam->Aspect(), cam->nearClipPlane, cam->farClipPlane);
    cam->SetProjectionMatrix(narrow);
    GameObject* ref = GameObject::Create("ref");
    // The reference camera has the same pose and reaches 40 degrees by the ordinary field, so both
    // must map each point to the same pixel.
    auto* same = ref->AddComponent<Camera>();
    ref->GetTransform()->SetPosition({0, 1, -10});
    ref->GetTransform()->SetEulerAngles({0, 20, 0});
    same->fieldOfView = 40;

    for (Vector3 p : {Vector3(3, -2, 5), Vector3(-7, 4, 30), Vector3(0, 1, 0)}) {
        const Vector3 screen = cam->WorldToScreenPoint(p);
        const Vector3 want = same->WorldToScreenPoint(p);
        EXPECT_NEAR(Vector3::Distance(screen, want), 0.0f, 1e-2f);
        const Ray ray = cam->ScreenPointToRay(screen);
        EXPECT_NEAR(Vector3::Dot((p - ray.origin).Normalized(), ray.direction), 1.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(cam->ScreenToWorldPoint(screen), p), 0.0f, 1e-2f);
    }
    cam->ResetProjectionMatrix();
    const Vector3 p(3, -2, 5);
    // Back at 90 degrees the scale is 200 pixels per unit of slope, against about 549 at 40
    // degrees, so an off-centre point lands clearly elsewhere.
    EXPECT_GT(Vector3::Distance(cam->WorldToScreenPoint(p), same->WorldToScreenPoint(p)), 1.0f);
}

TEST_F(RenderTest, ParticleSystemsPlayStopClearAndEmit) {
    GameObject* go = GameObject::Create("sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    auto* child = GameObject::Create("smoke")->AddComponent<ParticleSystem>();
    child->GetTransform()->SetParent(go->GetTransform());
    // Both systems are stopped before the set-up, so the Play() below is what starts them.
    ps->Stop();
    child->Stop();
    ps->loop = false;
    ps->duration = 1;
    ps->emissionRate = 20;
    ps->startLifetime = 0.5f;
    EXPECT_FALSE(ps->IsPlaying());

    ps->Play();  // the child plays with it
    EXPECT_TRUE(child->IsPlaying());
    rt_.StepFrames(5, 0.1);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 10);  // 0.5 s of life at 20 per second
    // Eleven steps of 0.1 s make 1.1 s, beyond the duration of 1 s with looping off.
    rt_.StepFrames(6, 0.1);              // past the duration: no more emission
    EXPECT_FALSE(ps->IsEmitting());
    // At 1.6 s the last particles, born by 1.0 s with 0.5 s to live, are gone. Only then does the
    // system count as stopped, not when emission ends.
    rt_.StepFrames(5, 0.1);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsStopped());

    // Emit() works on a stopped system and adds exactly the number asked for.
    ps->Emit(7);
    EXPECT_EQ(ps->ParticleCount(), 7);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();
    rt_.StepFrames(3, 0.1);
    // With both flags set, the child stops too and live particles go at once. Three steps at 20
    // per second had put out about six, which would otherwise live on.
    ps->Stop(true, true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(RenderTest, AnIdleParticleSystemIsStillALiveObject) {
    // A particle system with nothing out is "not alive" as particles go, but it is no destroyed object:
    // handles keep it and searches find it.
    auto* ps = GameObject::Create("pool")->AddComponent<ParticleSystem>();
    ps->Stop(true, true);
    rt_.Step(0.1f);
    ASSERT_FALSE(ps->IsAlive());
    Ref<ParticleSystem> held = ps;
    EXPECT_EQ(held.get(), ps);
    EXPECT_EQ(FindObjectsOfType<ParticleSystem>(true), std::vector<ParticleSystem*>{ps});
    Destroy(ps->GetGameObject());
    // The step lets the destruction go through. The Ref then reads null, whereas the raw pointer
    // must not be used any more.
    rt_.Step(0.1f);
    EXPECT_EQ(held.get(), nullptr);
}

TEST_F(RenderTest, CaptureGivesABlankScreenHeadlessAndWritesOnlyPlainNames) {
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(shot->Width(), 800);
    EXPECT_EQ(shot->Height(), 400);
    EXPECT_EQ(shot->GetPixel(10, 10), Color32(0, 0, 0, 255));
    // A hook supplies the picture in place of the screen. It is static, so it is taken out again
    // below; otherwise later captures would still get the 2 x 2 image.
    ScreenCapture::SetHook([] { return std::make_unique<Texture2D>(2, 2, Color32(9, 9, 9, 255)); });
    EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->Width(), 2);
    ScreenCapture::SetHook(nullptr);

    std::string error;
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot("shot.png", &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "shot.png"));
    // A parent folder, an absolute path, a subfolder and an empty name are all refused: the name
    // has to be a single file name inside the data folder.
    for (const char* bad : {"../escape.png", "/tmp/x.png", "sub/x.png", ""})
        EXPECT_FALSE(ScreenCapture::CaptureScreenshot(bad, &error)) << bad;

    RenderSettings::SetFog(true);
    // A negative density is stored as 0.
    RenderSettings::SetFogDensity(-1);
    EXPECT_TRUE(RenderSettings::Fog());
    EXPECT_FLOAT_EQ(RenderSettings::FogDensity(), 0.0f);
    // Fog settings are static as well, so they are put back for the tests that follow.
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::Fog());
}

TEST(RenderContent, MaterialsAndTexturesLoadByName) {
    const auto root =
        std::filesystem::path(testing::TempDir()) / ("rendercontent_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "render" / "textures");
    std::filesystem::create_directories(root / "render" / "materials");
    // The file name without its extension is the asset's name, which is how the material below
    // refers to this texture. Colours are written as red, green, blue, alpha.
    std::ofstream(root / "render" / "textures" / "flag_0.json")
        << R"({"width": 8, "height": 4, "color": "#FF0000FF"})";
    std::ofstream(root / "render" / "materials" / "badge.json")
        << R"({"shader": "Unlit/Texture", "colors": {"_Color": "#00FF00FF"}, "floats": {"_Glow": 2},
            "textures": {"_MainTex": {"texture": "flag_0", "offset": [0.5, 0]}}})";
    // A texture can also be given as a bare name. This one has no file behind it.
    std::ofstream(root / "render" / "materials" / "broken.json")
        << R"({"textures": {"_MainTex": "missing"}})";
    {
        RuntimeOptions o;
        o.contentRoot = root;
        o.memoryPrefs = true;
        Runtime rt(o);
        Material* m = Assets::Load<Material>("badge");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Shader(), "Unlit/Texture");
        EXPECT_EQ(m->GetMainColor(), Color::Green());
        ASSERT_TRUE(m->MainTexture());
        EXPECT_EQ(m->MainTexture()->Width(), 8);
        EXPECT_EQ(m->MainTexture()->GetPixel(3, 3), Color32(255, 0, 0, 255));
        EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
        EXPECT_EQ(Assets::Load<Material>("badge"), m);  // shared
        LogCapture capture;
        // One texture that can't be found fails the whole material; it is not loaded with an empty
        // slot.
        EXPECT_FALSE(Assets::Load<Material>("broken"));
    }
    // Comes after the inner block, so the runtime that reads from this folder has been destroyed
    // by now.
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine

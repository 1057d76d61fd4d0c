// The shipped avatar drawn in a window (over a real room server on loopback, on a private X display): the other
// player's copy as its skinned body in its side's colours, each part where its bone is, and its fall when killed;
// the player's own view under the camera's post effect, which the quality switch turns off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/PostEffect.h"
#include "tests/platform/window/WindowFixture.h"
#include "tests/player/RemoteCopyFixture.h"

namespace {

using engine::Color;
using engine::Vector3;

class RemoteCopyInAWindow : public remotetest::RemoteCopy {
protected:
    static constexpr int kWidth = 240, kHeight = 240;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(display.Start(&error)) << error;
        wintest::KeepSystemLibrariesLoaded();
        window::WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.audio = false;
        win = window::Window::Open(runtime, wo, &error);
        ASSERT_TRUE(win) << error;
        engine::RenderSettings::SetAmbientMode(engine::AmbientMode::Flat);
        engine::RenderSettings::SetAmbientLight(Color::White());
        engine::RenderSettings::SetAmbientIntensity(1);
        // Behind the copy (it faces +z), looking at it from 2.6 m.
        engine::GameObject* go = engine::GameObject::Create("Watcher");
        go->GetTransform()->SetPosition(theirPos + Vector3{0, 0.95f, -2.6f});
        camera = go->AddComponent<engine::Camera>();
        camera->backgroundColor = Color::Black();
        camera->depth = 10;
    }
    void TearDown() override { win.reset(); }

    // One frame, drawn and taken; At() reads it: the mean colour (0..255) around where `world` falls.
    void Snap() {
        win->PumpEvents();
        Frame();
        frame = engine::ScreenCapture::CaptureScreenshotAsTexture();
    }
    Color At(Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return wintest::Mean(*frame, static_cast<int>(p.x), static_cast<int>(p.y), 1);
    }
    static bool Dark(Color c) { return c.r + c.g + c.b < 30; }
    // Near the colour of the shipped material of that name.
    static bool Near(Color c, const char* material) {
        const engine::Material* m = engine::Assets::Load<engine::Material>(material);
        if (!m) return false;
        const Color want = m->GetMainColor();
        return std::abs(c.r - want.r * 255) < 20 && std::abs(c.g - want.g * 255) < 20 &&
               std::abs(c.b - want.b * 255) < 20;
    }

    wintest::VirtualDisplay display;
    std::unique_ptr<window::Window> win;
    engine::Camera* camera = nullptr;
    std::unique_ptr<engine::Texture2D> frame;
};

// The other side's body and leg looks.
constexpr const char* kTheirBody = "Player/TeamB_Body";
constexpr const char* kTheirLeg = "Player/TeamB_Leg";

TEST_F(RemoteCopyInAWindow, TheOtherPlayerIsDrawnAsItsSkinnedBodyOnItsBonesAndFallsWhenKilled) {
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    Frames(20);  // past the spawn shield's blinking
    ASSERT_TRUE(copy->soldierBody0 && copy->soldierBody0->Enabled());
    engine::Transform* body = copy->thirdPersonBody->GetTransform();
    Snap();

    // Each part is drawn on its bone, as the animator holds it now, in its slot's colour.
    struct Part {
        const char* bone;
        const char* colour;
    } parts[] = {{"Head", kTheirBody},     {"Spine", kTheirBody},   {"LeftArm", kTheirBody},
                 {"RightArm", kTheirBody}, {"LeftUpLeg", kTheirLeg}, {"RightUpLeg", kTheirLeg},
                 {"LeftLeg", kTheirLeg},   {"RightLeg", kTheirLeg}};
    for (const Part& part : parts) {
        engine::Transform* bone = body->Find(part.bone);
        ASSERT_NE(bone, nullptr) << part.bone;
        const Color c = At(bone->Position());
        EXPECT_TRUE(Near(c, part.colour)) << part.bone << ": " << c.r << " " << c.g << " " << c.b;
    }
    // A body, not a column: the view shows through between the shins and above the head.
    EXPECT_TRUE(Dark(At(body->TransformPoint({0, 0.25f, 0})))) << "between the shins";
    EXPECT_TRUE(Dark(At(body->TransformPoint({0, 1.95f, 0})))) << "above the head";

    // Killed, the body falls where this client sees it: the head's place stands empty, the head is drawn
    // where its bone lies now.
    engine::Transform* head = copy->headHitBoxes[0]->GetTransform();
    const Vector3 standingHead = head->Position();
    HitTheirCopy({300, 0, 1, 1});
    HitTheirCopy({300, 0, 1, 1});
    ASSERT_TRUE(FramesUntil([&] { return copy->playerKilled; }, 200));
    Frames(40);
    ASSERT_LT(head->Position().y, standingHead.y - 0.5f);
    Snap();
    EXPECT_TRUE(Dark(At(standingHead))) << "the standing head's place";
    const Color fallen = At(head->Position());
    EXPECT_TRUE(Near(fallen, kTheirBody)) << "the fallen head: " << fallen.r << " " << fallen.g << " " << fallen.b;
    // Each part turned as its bone lies: both ends of it, along the bone's own length, are drawn.
    for (const Part& part : parts) {
        engine::Transform* bone = body->Find(part.bone);
        for (float along : {-0.1f, 0.1f})
            EXPECT_FALSE(Dark(At(bone->TransformPoint({0, along, 0})))) << part.bone << " at " << along;
    }
}

TEST_F(RemoteCopyInAWindow, ThePlayersViewTakesTheMobilePostEffectUntilTheQualitySwitchTurnsItOff) {
    ASSERT_TRUE(JoinBoth());
    camera->GetGameObject()->SetActive(false);
    engine::GameObject* mine = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 0}, engine::Quaternion());
    ASSERT_NE(mine, nullptr);
    Frames(5);
    engine::Transform* eye = mine->GetTransform()->Find("FirstPersonView/PlayerCamera");
    ASSERT_NE(eye, nullptr);
    // A white wall filling the view.
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->GetTransform()->SetPosition(eye->Position() + eye->Forward() * 2);
    wall->GetTransform()->SetRotation(eye->Rotation());
    wall->GetTransform()->SetLocalScale({20, 20, 0.1f});
    auto* r = wall->AddComponent<engine::MeshRenderer>();
    r->mesh = "Cube";
    engine::Material* white = engine::Material::Create("Standard");
    white->SetMainColor(Color::White());
    r->SetSharedMaterial(white);

    // On, its vignette darkens the corners; off, the wall is even to the corners; and on again.
    for (bool on : {true, false, true}) {
        engine::PostEffect::SetSwitchedOn(on);
        Snap();
        const Color centre = wintest::Mean(*frame, kWidth / 2, kHeight / 2, 2), corner = wintest::Mean(*frame, 3, 3, 2);
        EXPECT_GT(centre.r, 150) << "the wall is drawn";
        if (on)
            EXPECT_LT(corner.r, centre.r - 30) << "switched on";
        else
            EXPECT_NEAR(corner.r, centre.r, 6) << "switched off";
    }
    engine::PostEffect::SetSwitchedOn(true);
}

// The spawn effect seen from the player's own eyes over a dark map: small tinted sparks about the feet, never
// bright white quads across the first-person view.
TEST_F(RemoteCopyInAWindow, TheSpawnEffectLeavesThePlayersOwnViewClear) {
    ASSERT_TRUE(JoinBoth());
    camera->GetGameObject()->SetActive(false);
    engine::PostEffect::SetSwitchedOn(false);
    engine::GameObject* mine = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 0}, engine::Quaternion());
    ASSERT_NE(mine, nullptr);
    auto* effect = mine->GetTransform()->Find("SpawnEffect");
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return effect->GetGameObject()->ActiveInHierarchy(); }, 100)) << "the effect plays";
    int worst = 0, seen = 0;
    for (int i = 0; i < 10; ++i) {
        Frames(3);
        if (!effect->GetGameObject()->ActiveInHierarchy()) break;
        Snap();
        ++seen;
        int bright = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const engine::Color32 p = frame->GetPixel(x, y);
                if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
            }
        worst = std::max(worst, bright);
    }
    EXPECT_GE(seen, 5);
    EXPECT_LT(worst, kWidth * kHeight / 200) << "white pixels in the view while the spawn effect plays";
    engine::PostEffect::SetSwitchedOn(true);
}

// Seen from the front, the other player wears its badge and flag on the chest: both plates are drawn, standing
// out from the body round them.
TEST_F(RemoteCopyInAWindow, TheOtherPlayerWearsItsBadgeAndFlagOnTheChest) {
    PlayerNetwork* copy = TheirCopy();
    ASSERT_NE(copy, nullptr);
    Frames(20);
    ASSERT_TRUE(copy->armaMeshRenderer && copy->playerFlagMeshRenderer);
    const Vector3 badge = copy->armaMeshRenderer->GetTransform()->Position();
    const Vector3 flag = copy->playerFlagMeshRenderer->GetTransform()->Position();
    camera->GetTransform()->SetPosition({theirPos.x, badge.y, theirPos.z + 1.2f});
    camera->GetTransform()->SetForward({0, 0, -1});
    Snap();
    const Color chest = At({theirPos.x, badge.y - 0.12f, badge.z});
    ASSERT_TRUE(Near(chest, kTheirBody)) << "the chest: " << chest.r << " " << chest.g << " " << chest.b;
    for (const Vector3& plate : {badge, flag}) {
        const Color c = At(plate);
        EXPECT_FALSE(Near(c, kTheirBody)) << "a plate at " << plate.x << ": " << c.r << " " << c.g << " " << c.b;
        EXPECT_FALSE(Dark(c));
    }
}

}  // namespace

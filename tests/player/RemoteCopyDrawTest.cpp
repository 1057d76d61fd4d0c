// The shipped avatar drawn in a window (over a real room server on loopback, on a private X display): the other
// player's copy as its skinned body in its side's colours, each part where its bone is, and its fall when killed;
// the player's own view under the camera's post effect, which the quality switch turns off, and the weapon in
// the player's hand drawn in that view: its class's model, its shots and its reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

// The player's own avatar in front of a plain wall: `InHand` switches to a slot and waits out the deploy.
class OwnWeaponInAWindow : public RemoteCopyInAWindow {
protected:
    void SetUp() override {
        RemoteCopyInAWindow::SetUp();
        ASSERT_TRUE(JoinBoth());
        camera->GetGameObject()->SetActive(false);
        engine::PostEffect::SetSwitchedOn(false);
        mine = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, 0}, engine::Quaternion());
        ASSERT_NE(mine, nullptr);
        rack = mine->GetComponent<PlayerWeapons>();
        ASSERT_NE(rack, nullptr);
        Frames(5);
        engine::Transform* eye = mine->GetTransform()->Find("FirstPersonView/PlayerCamera");
        ASSERT_NE(eye, nullptr);
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->GetTransform()->SetPosition(eye->Position() + eye->Forward() * 3);
        wall->GetTransform()->SetRotation(eye->Rotation());
        wall->GetTransform()->SetLocalScale({30, 30, 0.1f});
        auto* r = wall->AddComponent<engine::MeshRenderer>();
        r->mesh = "Cube";
        engine::Material* grey = engine::Material::Create("Standard");
        grey->SetMainColor(Color(0.7f, 0.7f, 0.75f, 1));
        r->SetSharedMaterial(grey);
    }
    void TearDown() override {
        engine::PostEffect::SetSwitchedOn(true);
        RemoteCopyInAWindow::TearDown();
    }
    void InHand(int slot) {
        GameSettings::switchWeaponIndex = slot;
        Frames(2);
        ASSERT_TRUE(rack->currentSelectedWeapon);
        ASSERT_TRUE(FramesUntil([&] { return rack->currentSelectedWeapon->doneTaking; }, 100));
        Frames(12);  // the deploy's swing settles
    }
    // The share of the pixels of a quarter of the frame (right or left, lower or upper) where `a` and `b`
    // differ, or, with no `b`, where `a` differs from the wall.
    static double Differing(const engine::Texture2D& a, const engine::Texture2D* b, bool right, bool lower) {
        const engine::Color32 wall = a.GetPixel(kWidth / 2, kHeight * 7 / 8);
        long n = 0, apart = 0;
        for (int y = lower ? 0 : kHeight / 2; y < (lower ? kHeight / 2 : kHeight); ++y)
            for (int x = right ? kWidth / 2 : 0; x < (right ? kWidth : kWidth / 2); ++x, ++n) {
                const engine::Color32 p = a.GetPixel(x, y), q = b ? b->GetPixel(x, y) : wall;
                apart += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
            }
        return static_cast<double>(apart) / n;
    }
    // Pixels of the whole frame near the muzzle flash's colour.
    size_t FlashPixels() const {
        const engine::Material* m = engine::Assets::Load<engine::Material>("Weapons/MuzzleFlash");
        const Color want = m ? m->GetMainColor() : Color::White();
        size_t n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const engine::Color32 p = frame->GetPixel(x, y);
                n += std::abs(p.r - want.r * 255) < 30 && std::abs(p.g - want.g * 255) < 30 &&
                     std::abs(p.b - want.b * 255) < 40;
            }
        return n;
    }

    engine::GameObject* mine = nullptr;
    PlayerWeapons* rack = nullptr;
};

TEST_F(OwnWeaponInAWindow, TheWeaponInHandIsDrawnLowOnTheRightAndEachClassLooksItsOwn) {
    // Slots: primary (SMG), sniper, secondary (pistol), machine gun.
    std::vector<std::unique_ptr<engine::Texture2D>> shots;
    for (int slot : {1, 4, 6, 5}) {
        InHand(slot);
        Snap();
        EXPECT_GT(Differing(*frame, nullptr, true, true), 0.08) << "slot " << slot << ": no weapon on the lower right";
        EXPECT_LT(Differing(*frame, nullptr, false, false), 0.01) << "slot " << slot << ": the upper left is the wall";
        shots.push_back(std::move(frame));
    }
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_GT(Differing(*shots[i], shots[j].get(), true, true), 0.03) << "shots " << i << " and " << j;
}

TEST_F(OwnWeaponInAWindow, AShotFlashesAtTheMuzzleAndAReloadTiltsTheWeapon) {
    InHand(6);
    Snap();
    ASSERT_EQ(FlashPixels(), 0u) << "no flash before the shot";
    const std::unique_ptr<engine::Texture2D> resting = std::move(frame);
    GameSettings::mobileFiring = true;
    Snap();
    EXPECT_GT(FlashPixels(), 10u) << "the shot's flash";
    Frames(10);
    Snap();
    EXPECT_EQ(FlashPixels(), 0u) << "the flash is gone again";

    GameSettings::mobileReloading = true;
    ASSERT_TRUE(FramesUntil([&] { return rack->currentSelectedWeapon->isReloading; }, 10));
    Frames(rack->currentSelectedWeapon->isReloading ? 12 : 0);
    Snap();
    ASSERT_TRUE(rack->currentSelectedWeapon->isReloading);
    EXPECT_GT(Differing(*frame, resting.get(), true, true), 0.03) << "the reload moves the model";
}

}  // namespace

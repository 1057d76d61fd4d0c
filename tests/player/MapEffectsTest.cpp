// Map-scene effects: the billboard's picture or sponsor board, and the lens and light ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Camera.h"
#include "online/FacebookManager.h"
#include "player/MapEffects.h"

namespace {

// Checks the player's billboard, the sweeping lens alpha and the flickering light on real engine
// objects. Each test gets its own runtime and a "map" scene, fills in the component's public
// fields by hand and reads back what it changed. The billboard is prepared by one direct call,
// while the lens and the light are driven by 0.02 s runtime steps and so are timed in simulated
// seconds.
class MapEffects : public ::testing::Test {
protected:
    // The runtime member is initialised before this body runs, so the scene is created while a
    // runtime already exists.
    MapEffects() {
        engine::SetLogToStderr(false);
        engine::SceneManager::CreateScene("map");
    }
    engine::Runtime runtime{engine::RuntimeOptions{}};
};

TEST_F(MapEffects, BillboardShowsThePlayersPictureOrTheSponsorBoard) {
    engine::Texture2D picture;
    auto* social = engine::GameObject::Create("FBManager")->AddComponent<FacebookManager>();
    struct Case {
        bool hasPicture;
        std::vector<std::string> sozler;
        bool billboard;
        bool sayingDrawn;
    } cases[] = {
        {false, {"a", "b"}, false, false},
        {true, {"a", "b", "c"}, true, true},
        {true, {}, true, false},  // nothing to draw from
    };
    for (const Case& c : cases) {
        auto* go = engine::GameObject::Create("Pano");
        auto* pano = go->AddComponent<OyuncuPano>();
        pano->billboard = engine::GameObject::Create("Billboard");
        pano->sponsorbillboard = engine::GameObject::Create("Sponsor");
        engine::Material material;
        pano->oyuncuPanoMaterial = &material;
        pano->sozler = c.sozler;
        // The picture reaches the board through the one FacebookManager the cases share, so it is
        // set or cleared before PanoHazirla runs.
        social->ProfilePic = c.hasPicture ? &picture : nullptr;
        pano->PanoHazirla();
        EXPECT_EQ(pano->billboard->ActiveSelf(), c.billboard);
        EXPECT_EQ(pano->sponsorbillboard->ActiveSelf(), !c.billboard);
        EXPECT_EQ(material.MainTexture(), c.hasPicture ? &picture : nullptr);
        if (c.sayingDrawn) {
            EXPECT_GE(pano->rastgeleSoz, 0);
            EXPECT_LT(pano->rastgeleSoz, static_cast<int>(c.sozler.size()));
        } else {
            // -1 stands for no saying, both with the sponsor board, where the list of two goes
            // unused, and with a picture but an empty list.
            EXPECT_EQ(pano->rastgeleSoz, -1);
        }
    }
}

TEST_F(MapEffects, LensAlphaSweepsBetweenItsTwoValuesAndTheLightStaysInRange) {
    auto* go = engine::GameObject::Create("Lens");
    auto* lens = go->AddComponent<lensManager>();
    engine::Material material;
    lens->lightMaterial = &material;
    runtime.Step(0.02);
    // Read after one step, so the component has run before its range is taken.
    const float low = lens->originValue, high = lens->valueToGo;
    ASSERT_GE(high - low, 0.3f);
    ASSERT_LE(high - low, 0.6f);
    // Over four seconds the alpha runs from end to end and turns back once a second, 0.02 s a step.
    float least = 1, most = 0, previous = material.GetColor("_Color").a;
    int turns = 0, direction = 0;
    std::vector<int> turnSteps;
    for (int i = 0; i < 200; ++i) {
        runtime.Step(0.02);
        const float a = material.GetColor("_Color").a;
        EXPECT_GE(a, low - 1e-4f);
        EXPECT_LE(a, high + 1e-4f);
        least = std::min(least, a);
        most = std::max(most, a);
        // A change within 1e-6 keeps the former direction, so a flat step at an end is no turn;
        // while direction is still 0, the first move does not count as one either.
        const int now = a > previous + 1e-6f ? 1 : a < previous - 1e-6f ? -1 : direction;
        if (direction != 0 && now != direction) turnSteps.push_back(i);
        direction = now;
        previous = a;
    }
    EXPECT_NEAR(least, low, 0.02f);
    EXPECT_NEAR(most, high, 0.02f);
    ASSERT_GE(turnSteps.size(), 3u);
    // One sweep a second at 0.02 s a step puts 50 steps between turns.
    for (std::size_t i = 1; i < turnSteps.size(); ++i) EXPECT_NEAR(turnSteps[i] - turnSteps[i - 1], 50, 2);

    // A flickering light follows its place and the clock, inside its range.
    auto* lamp = engine::GameObject::Create("Lamp");
    lamp->GetTransform()->SetPosition({2, 5, 0});
    auto* light = lamp->AddComponent<engine::Light>();
    lamp->AddComponent<LightFlicker>();
    std::set<float> seen;
    for (int i = 0; i < 50; ++i) {
        runtime.Step(0.02);
        EXPECT_FLOAT_EQ(light->intensity, LightFlicker::Intensity({2, 5, 0}, engine::Time::Elapsed()));
        EXPECT_GE(light->intensity, 1.5f);
        EXPECT_LE(light->intensity, 1.85f);
        seen.insert(light->intensity);
    }
    // More than 40 distinct values in 50 steps rule out a light that stands still or jumps between
    // a few levels.
    EXPECT_GT(seen.size(), 40u);
}

}  // namespace

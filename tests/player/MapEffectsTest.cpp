// Map-scene effects: the billboard's picture or sponsor board, and the lens and light ranges.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "online/FacebookManager.h"
#include "player/MapEffects.h"

namespace {

class MapEffects : public ::testing::Test {
protected:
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
        social->ProfilePic = c.hasPicture ? &picture : nullptr;
        pano->PanoHazirla();
        EXPECT_EQ(pano->billboard->ActiveSelf(), c.billboard);
        EXPECT_EQ(pano->sponsorbillboard->ActiveSelf(), !c.billboard);
        EXPECT_EQ(material.MainTexture(), c.hasPicture ? &picture : nullptr);
        if (c.sayingDrawn) {
            EXPECT_GE(pano->rastgeleSoz, 0);
            EXPECT_LT(pano->rastgeleSoz, static_cast<int>(c.sozler.size()));
        } else {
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
    const float low = lens->originValue, high = lens->valueToGo;
    ASSERT_GE(high - low, 0.3f);
    ASSERT_LE(high - low, 0.6f);
    for (int i = 0; i < 200; ++i) {
        runtime.Step(0.02);
        float a = material.GetColor("_Color").a;
        EXPECT_GE(a, low - 1e-4f);
        EXPECT_LE(a, high + 1e-4f);
    }
    for (float t = 0; t < 20; t += 0.37f) {
        float v = LightFlicker::Intensity({t * 3, -t, 0}, t);
        EXPECT_GE(v, 1.5f);
        EXPECT_LE(v, 1.85f);
    }
}

}  // namespace

// The checked-in HUD content loads without errors and wires every widget and handler of the hub.
#include <gtest/gtest.h>

#include "economy/EconomyTypes.h"
#include "economy/RewardSystem.h"
#include "foundation/FoundationTypes.h"
#include "foundation/RewardSystemData.h"
#include "hud/HudControl.h"
#include "hud/HudTypes.h"
#include "foundation/PlayerInfo.h"
#include "match/Scoreboard.h"
#include "menu/UlkeInfo.h"
#include "tests/foundation/World.h"
#include "platform/engine/Engine.h"

namespace {

class HudContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterHudTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        o.dataPath = std::filesystem::temp_directory_path() / ("drovask_hud_content_" + std::to_string(::getpid()));
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    void TearDown() override {
        runtime->Shutdown();
        runtime.reset();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(HudContent, HudTemplateWiresEveryWidgetAndHandler) {
    engine::LogCapture logs;
    engine::SceneManager::CreateScene("Map");
    auto* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    std::vector<std::string> errors;
    for (const auto& e : logs.Entries())
        if (e.type == engine::LogType::Error) errors.push_back(e.message);
    EXPECT_EQ(errors, std::vector<std::string>{});
    auto* hud = go->GetComponent<HudControl>();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->Enabled());
    EXPECT_NE(go->GetComponent<RewardSystem>(), nullptr);

    // Every declared reference of the hub resolves except the touch canvas's, which the scene supplies.
    engine::DumpContext ctx;
    engine::Json dump = engine::DumpFields(hud->Type(), hud, ctx);
    for (auto& [name, value] : dump.items()) {
        if (name == "crosshairs" || name == "canvasObje" || name == "musicSource") continue;
        EXPECT_FALSE(value.is_null()) << name;
        if (value.is_array())
            for (auto& v : value) EXPECT_FALSE(v.is_null()) << name;
    }
    EXPECT_EQ(hud->vuranHud.size(), 3u);
    EXPECT_EQ(hud->chatMessages.size(), 9u);
    EXPECT_EQ(hud->rankNames.size(), 26u);
    ASSERT_TRUE(hud->rewardSystemData);
    EXPECT_GE(hud->rewardSystemData->experienceForLevelUp.size(), 50u);
    ASSERT_TRUE(hud->ulkeInfo);
    EXPECT_GE(hud->ulkeInfo->name.size(), 16u);
    EXPECT_EQ(hud->ulkeInfo->spriteName.size(), hud->ulkeInfo->name.size());
    // Every class table is a non-empty prefix-free list, the combined one primary weapons from index 5.
    for (auto* table : {&hud->weaopanStats_SMG, &hud->weaopanStats_Rifle, &hud->weaopanStats_Shotgun,
                        &hud->weaopanStats_Sniper, &hud->weaopanStats_MachineGun})
        EXPECT_FALSE(table->empty());
    ASSERT_GT(hud->weaopanStats.size(), 5u);
    EXPECT_EQ(hud->weaopanStats[5].get(), hud->weaopanStats_SMG[0].get());
    EXPECT_EQ(hud->gunsToggles_Rifle.size(), hud->weaopanStats_Rifle.size());
    // The flag sprites: a human's by country number, a bot's by the id its country maps to.
    auto* flags = engine::Assets::Load<ui::UIAtlas>("Hud");
    ASSERT_NE(flags, nullptr);
    for (const auto& name : hud->ulkeInfo->spriteName) EXPECT_NE(flags->Find(name), nullptr) << name;
    for (int country = 0; country <= 16; ++country)
        EXPECT_NE(flags->Find(std::to_string(Scoreboard::FindSpriteID(country))), nullptr) << country;
    // Static texts have their keys in every language table.
    for (auto* l : go->GetComponentsInChildren<ui::UILocalize>(true))
        for (const char* lang : {"English", "Turkish", "Russian"}) {
            auto table = engine::Json::parse(testworld::ReadFile(std::filesystem::path(DROVASK_SOURCE_DIR) / "content" /
                                                                 "localization" / (std::string(lang) + ".json")));
            EXPECT_TRUE(table.contains(l->key)) << lang << " " << l->key;
        }

    // Button handlers name methods of the hub.
    for (auto* b : go->GetComponentsInChildren<ui::UIButton>(true))
        for (const auto* list : {&b->onPress, &b->onRelease, &b->onClick})
            for (const auto& d : *list) {
                ASSERT_TRUE(d.target) << d.method;
                EXPECT_TRUE(d.target->GetComponent<HudControl>()->HasMethod(d.method)) << d.method;
            }
    // Sprite names resolve in the atlas.
    for (auto* s : go->GetComponentsInChildren<ui::UISprite>(true))
        if (!s->spriteName.empty()) EXPECT_NE(s->GetSprite(), nullptr) << s->spriteName;
    auto* atlas = engine::Assets::Load<ui::UIAtlas>("Hud");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->Find("HeadShot"), nullptr);
}

TEST_F(HudContent, ScoreboardTablesResolveByTheirPathsUnderGameManager) {
    engine::SceneManager::CreateScene("Map");
    auto* gm = engine::GameObject::Create("GameManager");
    auto* go = engine::Assets::InstantiateTemplate("HudRoot");
    ASSERT_NE(go, nullptr);
    go->SetName("UI Root");
    go->GetTransform()->SetParent(gm->GetTransform());
    auto* hud = go->GetComponent<HudControl>();

    for (const char* path : {"GameManager/UI Root/TDM/Scoreboard/TeamA/PoliceScore",
                             "GameManager/UI Root/TDM/Scoreboard/TeamB/RebelScore"}) {
        auto* label = engine::GameObject::Find(path);
        ASSERT_NE(label, nullptr) << path;
        EXPECT_NE(label->GetComponent<ui::UILabel>(), nullptr) << path;
    }
    ASSERT_NE(engine::GameObject::Find("GameManager/UI Root/FFA"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("GameManager/UI Root/FFA"), hud->scoreboardPanelFFA.get());
    EXPECT_EQ(engine::GameObject::Find("GameManager/UI Root/TDM"), hud->PanelTDM.get());
    EXPECT_EQ(engine::GameObject::Find("GameManager/UI Root/TDM/Scoreboard"), hud->PanelTDMscoreboard.get());

    struct Table { const char* path; const std::vector<engine::Ref<engine::GameObject>>* flags; };
    for (auto [path, flags] : {Table{"GameManager/UI Root/TDM/Scoreboard/PolicePanel/Tablo", &hud->playerFlags_A},
                               Table{"GameManager/UI Root/TDM/Scoreboard/RebelPanel/Tablo", &hud->playerFlags_B},
                               Table{"GameManager/UI Root/FFA/FFAPanel/Tablo", nullptr}}) {
        auto* tablo = engine::GameObject::Find(path);
        ASSERT_NE(tablo, nullptr) << path;
        auto* t = tablo->GetTransform();
        ASSERT_GE(t->ChildCount(), 5) << path;
        for (int i = 0; i < t->ChildCount(); ++i) {
            auto* row = t->GetChild(i)->GetGameObject()->GetComponent<PlayerInfo>();
            ASSERT_NE(row, nullptr) << path << " row " << i;
            EXPECT_TRUE(row->rank && row->name && row->kill && row->deaths && row->flag) << path << " row " << i;
        }
        if (flags) {
            ASSERT_EQ(flags->size(), static_cast<size_t>(t->ChildCount())) << path;
            for (auto& f : *flags) EXPECT_FALSE(f->ActiveSelf()) << path;
        }
    }
}

}  // namespace

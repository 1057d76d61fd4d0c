// The buy window's lists and prices: equipped entry first then by cost, the price is the entry's cost, a buy
// takes it from the cash and applies the choice to the rack.
#include <gtest/gtest.h>

#include "match/BuyMenu.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/ui/ImGui.h"
#include "platform/ui/UISystem.h"
#include "player/FPSWeapon.h"
#include "tests/foundation/World.h"

namespace {

class BuyMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::Screen::Reset();
        world = std::make_unique<testworld::World>("match");
        ui::UISystem::Install(*world->rt);
        engine::SceneManager::CreateScene("Map");
        engine::PlayerPrefs::SetInt("Tutor", 1);
        auto* go = engine::GameObject::Create("_RoomController(Clone)");
        rc = go->AddComponent<RoomController>();
        buy = go->AddComponent<BuyMenu>();
        auto* avatar = engine::GameObject::Create("Avatar");
        rack = avatar->AddComponent<PlayerWeapons>();
        int cost[] = {300, 100, 200, 0};
        for (int i = 0; i < 4; ++i) rack->primaryWeapons.push_back(Entry("Gun" + std::to_string(i), cost[i], avatar));
        rack->secondaryWeapons.push_back(Entry("Pistol", 50, avatar));
        rack->selectedPrimary = 2;
        rc->playerObject = avatar;
        world->Step(0.02);
    }
    void TearDown() override { world.reset(); }
    PlayerWeapons::WeaponSet Entry(const std::string& name, int cost, engine::GameObject* parent) {
        auto* g = engine::GameObject::Create(name);
        g->GetTransform()->SetParent(parent->GetTransform(), false);
        PlayerWeapons::WeaponSet w;
        w.firstPersonWeapon = g->AddComponent<FPSWeapon>();
        w.weaponCost = cost;
        return w;
    }
    std::vector<std::string> Names(const std::vector<PlayerWeapons::WeaponSet>& l) {
        std::vector<std::string> out;
        for (auto& w : l) out.push_back(w.firstPersonWeapon->GetGameObject()->Name());
        return out;
    }
    std::unique_ptr<testworld::World> world;
    RoomController* rc = nullptr;
    BuyMenu* buy = nullptr;
    PlayerWeapons* rack = nullptr;
};

TEST_F(BuyMenuTest, EquippedEntryFirstThenByCost) {
    EXPECT_EQ(Names(buy->primaryWeaponsTmp), (std::vector<std::string>{"Gun2", "Gun3", "Gun1", "Gun0"}));
    EXPECT_EQ(buy->selectedPrimary, 0);
    EXPECT_EQ(rack->selectedPrimary, 2);  // applied back by name
    EXPECT_EQ(buy->GetWeaponCost(1), 200);
    EXPECT_EQ(buy->GetWeaponCost(2), 50);
    EXPECT_EQ(buy->GetWeaponCost(3), -1);  // no rifles
    EXPECT_EQ(buy->GetWeaponCost(9), -1);
    EXPECT_FALSE(buy->Enabled());
}

TEST_F(BuyMenuTest, BuyingChargesTheCostAndAppliesTheChoice) {
    rc->ResetCash();
    rc->totalCash -= 250;
    buy->SetEnabled(true);
    world->Step(0.02);
    auto& ctx = ui::imgui::Context::Default();
    // Entries: Gun2 (equipped), Gun3 (0), Gun1 (100), Gun0 (300, above the cash: disabled).
    std::vector<const ui::imgui::DrawCommand*> buys;
    for (const auto* b : ctx.LastFrame().All(ui::imgui::ControlKind::Button))
        if (b->text == "Buy" && b->enabled) buys.push_back(b);
    ASSERT_EQ(buys.size(), 2u);
    const auto* gun1 = buys[0]->rect.x > buys[1]->rect.x ? buys[0] : buys[1];  // the third box
    ASSERT_TRUE(ctx.PressButtonAt({gun1->rect.x + 5, gun1->rect.y + 5}));
    world->Step(0.02);
    EXPECT_EQ(rc->GetCash(), 150);
    EXPECT_EQ(rc->scoreToAddTmp, "100");
    EXPECT_EQ(buy->selectedPrimary, 2);
    world->Run(0.1, 0.02);
    EXPECT_EQ(rack->selectedPrimary, 1);
}

TEST_F(BuyMenuTest, ADeathClearsTheChoicesAndTheChosenIndexOutsideFallsBack) {
    buy->selectedPrimary = 3;
    rc->PrepareRespawn(-5, false);
    EXPECT_EQ(buy->selectedPrimary, 0);
    std::vector<PlayerWeapons::WeaponSet> list = rack->primaryWeapons;
    BuyMenu::ChosenFirst(list, 7);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Gun0", "Gun3", "Gun1", "Gun2"}));
}

}  // namespace

namespace {

// Seven entries: those past the window's edge are scrolled into it and bought; prices the cash covers are drawn
// in the draw colour, the others in the red one.
TEST_F(BuyMenuTest, EntriesPastTheEdgeScrollIntoTheWindowAndPricesShowWhetherTheCashCovers) {
    for (int cost : {400, 500, 600})
        rack->primaryWeapons.push_back(Entry("Gun" + std::to_string(cost / 100), cost, rack->GetGameObject()));
    buy->ResetWeapons();
    ASSERT_EQ(Names(buy->primaryWeaponsTmp),
              (std::vector<std::string>{"Gun2", "Gun3", "Gun1", "Gun0", "Gun4", "Gun5", "Gun6"}));
    rc->ResetCash();
    rc->totalCash -= 550;
    buy->SetEnabled(true);
    world->Step(0.02);
    auto& ctx = ui::imgui::Context::Default();
    auto entryButton = [&](std::size_t index) -> const ui::imgui::DrawCommand* {
        std::vector<const ui::imgui::DrawCommand*> entries;
        for (const auto* b : ctx.LastFrame().All(ui::imgui::ControlKind::Button))
            if (b->text == "Buy" || b->text == "Equipped") entries.push_back(b);
        return index < entries.size() ? entries[index] : nullptr;
    };
    const auto windows = ctx.LastFrame().All(ui::imgui::ControlKind::Window);
    ASSERT_EQ(windows.size(), 1u);
    const engine::Rect win = windows[0]->rect;
    auto inside = [&](const engine::Rect& r) {
        return r.x >= win.x && r.y >= win.y && r.x + r.width <= win.x + win.width && r.y + r.height <= win.y + win.height;
    };

    struct Price {
        const char* text;
        engine::Color color;
    } prices[] = {{"0 $", GameSettings::drawColor},
                  {"500 $", GameSettings::drawColor},
                  {"600 $", GameSettings::customRedColor}};
    for (const Price& p : prices) {
        const auto* label = ctx.LastFrame().Find(ui::imgui::ControlKind::Label, p.text);
        ASSERT_NE(label, nullptr) << p.text;
        EXPECT_EQ(label->color, p.color) << p.text;
    }

    // Gun5, the sixth entry, lies past the right edge until the row is scrolled.
    ASSERT_NE(entryButton(5), nullptr);
    EXPECT_FALSE(inside(entryButton(5)->rect));
    ASSERT_TRUE(ctx.ScrollTo(0, {10000, 0}));
    world->Step(0.02);
    const auto* gun5 = entryButton(5);
    ASSERT_NE(gun5, nullptr);
    EXPECT_TRUE(inside(gun5->rect));
    EXPECT_TRUE(gun5->enabled);
    ASSERT_TRUE(ctx.PressButtonAt({gun5->rect.x + 5, gun5->rect.y + 5}));
    world->Step(0.02);
    EXPECT_EQ(rc->GetCash(), 50);
    EXPECT_EQ(buy->selectedPrimary, 5);
}

}  // namespace

// Colour helpers and the legacy window styles built from a skin.
#include <gtest/gtest.h>

#include "match/GameSettings.h"
#include "match/SetupGUIStyles.h"
#include "tests/foundation/World.h"

namespace {

using ui::imgui::TextAnchor;

TEST(GameSettings, HexColourHelpersRoundTripAndRefuseShortText) {
    auto c = GameSettings::HexToColor("57BEF6");
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->r, 0.341, 5e-4);
    EXPECT_NEAR(c->g, 0.745, 5e-4);
    EXPECT_NEAR(c->b, 0.965, 5e-4);
    EXPECT_EQ(c->a, 1);
    EXPECT_TRUE(GameSettings::HexToColor("ffcf00FF"));
    EXPECT_EQ(GameSettings::ColorToHex(engine::Color32(255, 207, 0, 17)), "FFCF00");
    EXPECT_EQ(GameSettings::ColorToHex(engine::Color32(*c)), "57BEF6");
    for (const char* bad : {"", "57BEF", "57BEZ6", "#57BEF6"}) EXPECT_FALSE(GameSettings::HexToColor(bad)) << bad;
}

TEST(GameSettings, StylesFollowTheSkinAndAreRebuiltOnEachRun) {
    testworld::World world("match");
    auto* go = engine::GameObject::Create("Styles");
    go->SetActive(false);
    auto* setup = go->AddComponent<SetupGUIStyles>();
    setup->guiSkin.font = "Skin Font";
    setup->guiSkin.label.fontSize = 17;
    setup->guiSkin.label.font = "Label Font";
    setup->guiSkin.button.padding = {1, 1, 1, 1};
    setup->guiSkin.scrollView.normal.background = "scroll-bg";
    setup->guiSkin.box.normal.background = "box-bg";
    setup->closeIcon = "close";
    setup->closeIconHover = "close-hover";
    go->SetActive(true);  // creation step

    ASSERT_TRUE(GameSettings::guiSkin);
    EXPECT_EQ(GameSettings::guiSkin->font, "Skin Font");
    EXPECT_EQ(GameSettings::headerStyle.fontSize, 35);
    EXPECT_EQ(GameSettings::headerStyle.font, "Skin Font");
    EXPECT_EQ(GameSettings::closeButtonStyle.hover.background, "close-hover");
    EXPECT_EQ(GameSettings::roomBrowserHeadersStyle.fontSize, 17);
    EXPECT_EQ(GameSettings::roomBrowserHeadersStyle.normal.background, "scroll-bg");
    EXPECT_EQ(GameSettings::roomBrowserHeadersStyle.padding.top, 7);
    EXPECT_EQ(GameSettings::finalScreenStyle.normal.background, "box-bg");
    EXPECT_EQ(GameSettings::keyPressStyle.font, "Label Font");
    EXPECT_EQ(GameSettings::keyPressStyle.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(GameSettings::weaponInfoStyle.fontSize, 22);
    EXPECT_EQ(GameSettings::weaponInfoStyle.alignment, TextAnchor::LowerRight);
    EXPECT_EQ(GameSettings::hudInfoStyle.alignment, TextAnchor::LowerLeft);
    EXPECT_EQ(GameSettings::buyMenuButtonStyle.padding.left, 7);
    EXPECT_EQ(GameSettings::actionReportStyle.alignment, TextAnchor::UpperRight);

    // A second scene's skin replaces the copies.
    setup->guiSkin.label.font = "Other";
    setup->Apply();
    EXPECT_EQ(GameSettings::keyPressStyle.font, "Other");
    EXPECT_EQ(GameSettings::createRoomOptionsStyle.font, "Other");
}

}  // namespace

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
    // Each pair of digits is a byte over 255: 0x57 is 87, and 87 / 255 = 0.341; 0xBE is 190,
    // giving 0.745; 0xF6 is 246, giving 0.965.
    EXPECT_NEAR(c->r, 0.341, 5e-4);
    EXPECT_NEAR(c->g, 0.745, 5e-4);
    EXPECT_NEAR(c->b, 0.965, 5e-4);
    // Six digits carry no alpha, so the colour is opaque.
    EXPECT_EQ(c->a, 1);
    EXPECT_TRUE(GameSettings::HexToColor("ffcf00FF"));
    // The way back writes six upper-case digits and leaves the alpha out: the 17 appears nowhere
    // in the text.
    EXPECT_EQ(GameSettings::ColorToHex(engine::Color32(255, 207, 0, 17)), "FFCF00");
    EXPECT_EQ(GameSettings::ColorToHex(engine::Color32(*c)), "57BEF6");
    // Refused in turn: an empty text, five digits, a letter that is no hex digit, and a leading
    // '#'.
    for (const char* bad : {"", "57BEF", "57BEZ6", "#57BEF6"}) EXPECT_FALSE(GameSettings::HexToColor(bad)) << bad;
}

TEST(GameSettings, StylesFollowTheSkinAndAreRebuiltOnEachRun) {
    testworld::World world("match");
    auto* go = engine::GameObject::Create("Styles");
    // Kept inactive while the skin and icons are filled in, because the creation step on
    // activation already reads them.
    go->SetActive(false);
    auto* setup = go->AddComponent<SetupGUIStyles>();
    ui::imgui::GUISkin skin;
    // The skin's parts get values that differ from one another, so each check below shows which
    // part a style was copied from.
    skin.font = "Skin Font";
    skin.label.fontSize = 17;
    skin.label.font = "Label Font";
    skin.button.padding = {1, 1, 1, 1};
    skin.scrollView.normal.background = "scroll-bg";
    skin.box.normal.background = "box-bg";
    auto* asset = static_cast<ui::imgui::GUISkinAsset*>(
        engine::Assets::Add("MatchSkin", std::make_unique<ui::imgui::GUISkinAsset>()));
    // The asset holds the skin through a shared pointer to a copy, so later edits of the local
    // skin do not reach it until a new copy is put in.
    asset->skin = std::make_shared<ui::imgui::GUISkin>(skin);
    setup->guiSkin = asset;
    setup->closeIcon = "close";
    setup->closeIconHover = "close-hover";
    go->SetActive(true);  // creation step

    ASSERT_TRUE(GameSettings::guiSkin);
    EXPECT_EQ(GameSettings::guiSkin->font, "Skin Font");
    EXPECT_EQ(GameSettings::headerStyle.fontSize, 35);
    // This is the skin's own font, while the key press style below takes the label's.
    EXPECT_EQ(GameSettings::headerStyle.font, "Skin Font");
    EXPECT_EQ(GameSettings::closeButtonStyle.hover.background, "close-hover");
    // This style draws on two parts of the skin: 17 is the label's font size, and the background
    // on the next line is the scroll view's.
    EXPECT_EQ(GameSettings::roomBrowserHeadersStyle.fontSize, 17);
    EXPECT_EQ(GameSettings::roomBrowserHeadersStyle.normal.background, "scroll-bg");
    EXPECT_EQ(GameSettings::roomBrowserHeadersStyle.padding.top, 7);
    EXPECT_EQ(GameSettings::finalScreenStyle.normal.background, "box-bg");
    EXPECT_EQ(GameSettings::keyPressStyle.font, "Label Font");
    EXPECT_EQ(GameSettings::keyPressStyle.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(GameSettings::weaponInfoStyle.fontSize, 22);
    EXPECT_EQ(GameSettings::weaponInfoStyle.alignment, TextAnchor::LowerRight);
    EXPECT_EQ(GameSettings::hudInfoStyle.alignment, TextAnchor::LowerLeft);
    // The skin's button has a padding of 1, so this 7 is set by the style itself.
    EXPECT_EQ(GameSettings::buyMenuButtonStyle.padding.left, 7);
    EXPECT_EQ(GameSettings::actionReportStyle.alignment, TextAnchor::UpperRight);

    // A second scene's skin replaces the copies.
    skin.label.font = "Other";
    asset->skin = std::make_shared<ui::imgui::GUISkin>(skin);
    // Called by hand, since the creation step has already run. The styles are copies, so a new
    // skin on the asset shows only after they are built again.
    setup->Apply();
    EXPECT_EQ(GameSettings::keyPressStyle.font, "Other");
    EXPECT_EQ(GameSettings::createRoomOptionsStyle.font, "Other");
}

}  // namespace

// The kill feed: line limit, colours relative to the local side, nation names and ageing.
#include <gtest/gtest.h>

#include "match/GameSettings.h"
#include "match/KillFeed.h"

namespace {

TEST(KillFeed, FourthLineDropsTheOldestAndFlagsARedraw) {
    KillFeed feed;
    for (int i = 1; i <= 4; ++i) {
        // Cleared before each post, so every one of the four has to raise it anew, not just the
        // first.
        GameSettings::updateActionReports = false;
        feed.Post("K" + std::to_string(i), 3, "V", 1, 2, i, 1);
        EXPECT_TRUE(GameSettings::updateActionReports);
    }
    // Here the newest line goes to the back, the other way round from the chat log. With four
    // posts and room for three, K1 is gone and K2 leads.
    ASSERT_EQ(feed.actionReports.size(), 3u);
    EXPECT_EQ(feed.actionReports.front().leftText, "K2");
    EXPECT_EQ(feed.actionReports.back().leftText, "K4");
    EXPECT_EQ(feed.actionReports.back().strike, 4);
    EXPECT_EQ(feed.actionReports.back().timer, 5);
}

TEST(KillFeed, ColoursAreRelativeToTheLocalSideExceptOnNationLines) {
    struct Case {
        int ref, ourTeam;
        std::string side, nation;
    };
    const std::string A = GameSettings::teamAColor, B = GameSettings::teamBColor, N = GameSettings::HUDColor;
    // The side colour asks whether the line's team is ours: 2 seen from 2 is A, 2 seen from 1 is
    // B. With no own team, {1, 0}, team 1 counts as the other side. The nation colour ignores
    // ourTeam, so 1 is A and 2 is B. Other team numbers get the HUD colour from both.
    for (const Case& c : {Case{2, 2, A, B}, Case{2, 1, B, B}, Case{1, 1, A, A}, Case{1, 0, B, A}, Case{0, 1, N, N},
                          Case{3, 3, N, N}, Case{-1, 1, N, N}}) {
        EXPECT_EQ(KillFeed::SideColor(c.ref, c.ourTeam), c.side) << c.ref << " on " << c.ourTeam;
        EXPECT_EQ(KillFeed::TeamColor(c.ref), c.nation) << c.ref;
    }
}

TEST(KillFeed, NationLinesNameTheLocalPlayerAlliesAndOthersByNick) {
    const std::array<std::string, 4> allies{"A0", "A1", "A2", "A3"};
    // Actor 2 is the local player and also a valid index into the allies. It must come out as
    // "Me", not "A2", so the local check goes first. Actor 5 lies past the four allies and falls
    // back to the nick.
    auto nameOf = [&](int actor) {
        return NationName(actor, 2, "Me", allies, [](int a) { return "nick" + std::to_string(a); });
    };
    KillFeed feed;
    feed.PostNation(3, 7, 2, 1, 2, nameOf);
    EXPECT_EQ(feed.actionReports.back().leftText, "A3");
    EXPECT_EQ(feed.actionReports.back().rightText, "Me");
    EXPECT_EQ(feed.actionReports.back().strike, 0);
    feed.PostNation(5, 7, 0, 1, 2, nameOf);
    EXPECT_EQ(feed.actionReports.back().leftText, "nick5");
    EXPECT_EQ(feed.actionReports.back().rightText, "A0");
}

TEST(KillFeed, LinesLiveFiveSecondsPlusAtMostOneStep) {
    KillFeed feed;
    feed.Post("", -1, "Ann joined", 0, 1, 0, 1);
    int steps = 0;
    // Posting raised the flag, so it is cleared here; the check after the loop then speaks of the
    // line's removal.
    GameSettings::updateActionReports = false;
    // Five seconds are 20 steps of 0.25, and the bounds below allow 20 or 21. The cap of 1000 ends
    // the loop if a line never leaves.
    while (!feed.actionReports.empty() && steps < 1000) {
        feed.Age(0.25f);
        ++steps;
    }
    EXPECT_GE(steps * 0.25f, 5.0f);
    EXPECT_LE(steps * 0.25f, 5.25f);
    EXPECT_TRUE(GameSettings::updateActionReports);
}

}  // namespace

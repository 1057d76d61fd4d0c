// In-match cash: what kills and wins pay, what refills and purchases cost, and the indicator colours.
#include <gtest/gtest.h>

#include "match/GameSettings.h"
#include "match/MatchCash.h"

namespace {

// Each case starts from a new, reset object, so GetCash equals that one payment. Part -35 is the
// case that pays nothing: the balance stays 0 and the call returns false, yet the text still
// becomes "+ 100".
TEST(MatchCash, KillsPayByBodyPartAndRoundWinsPayFiveHundred) {
    struct Case {
        int bodyPart, paid;
        const char* text;
    };
    for (const Case& c : {Case{0, 150, "150"}, Case{1, 100, "100"}, Case{2, 100, "100"}, Case{-1, 500, "500"},
                          Case{-35, 0, "+ 100"}}) {
        MatchCash cash;
        cash.ResetCash();
        const bool animate = cash.AddKillCash(c.bodyPart);
        EXPECT_EQ(cash.GetCash(), c.paid) << c.bodyPart;
        EXPECT_EQ(cash.scoreToAddTmp, c.text) << c.bodyPart;
        EXPECT_EQ(animate, c.paid > 0) << c.bodyPart;
    }
}

TEST(MatchCash, RefillNeedsAHundredAndPurchasesChargeThePrice) {
    MatchCash cash;
    // Set before ResetCash so that the stored total and the later readings are based on the same
    // constant.
    GameSettings::cnst = 7;  // the offset form holds for any constant
    cash.ResetCash();
    EXPECT_EQ(cash.GetCash(), 0);
    // totalCash runs opposite to the balance: taking 99 off it raises GetCash from 0 to 99.
    cash.totalCash -= 99;
    EXPECT_EQ(cash.SubstractCash(-1, 0), MatchCash::Sound::None);
    EXPECT_EQ(cash.GetCash(), 99);
    EXPECT_EQ(cash.scoreToAddTmp, "");
    EXPECT_EQ(cash.currentTotalCashColor.r, cash.substractingColor.r);  // colours change all the same
    // Brings the balance to exactly 100, so a refill must succeed on equality and leave 0. The
    // price argument of 0 plays no part for type -1.
    cash.totalCash -= 1;
    EXPECT_EQ(cash.SubstractCash(-1, 0), MatchCash::Sound::Buy);
    EXPECT_EQ(cash.GetCash(), 0);
    EXPECT_EQ(cash.scoreToAddTmp, "100");

    cash.totalCash -= 1000;
    EXPECT_EQ(cash.SubstractCash(2, 350), MatchCash::Sound::CashRegister);
    EXPECT_EQ(cash.GetCash(), 650);
    EXPECT_EQ(cash.scoreToAddTmp, "350");
    EXPECT_EQ(cash.SubstractCash(2, -1), MatchCash::Sound::None);  // no price
    EXPECT_EQ(cash.GetCash(), 650);
    // The constant is static and outlives this test, so it goes back to 0 for the tests that
    // follow.
    GameSettings::cnst = 0;
}

TEST(MatchCash, ColourAnimationFadesToRestAndRunsOnce) {
    MatchCash cash;
    cash.ResetCash();
    ASSERT_TRUE(cash.AddKillCash(0));
    ASSERT_TRUE(cash.BeginCashColors());
    EXPECT_FALSE(cash.AddKillCash(1));  // already running
    EXPECT_FALSE(cash.BeginCashColors());
    EXPECT_EQ(cash.addingColorFadeTo.g, cash.addingColor.g);
    EXPECT_EQ(cash.addingColorFadeTo.a, 0);
    // The cap of 10000 ends the loop even if the fade never comes to rest; the check below then
    // fails instead of the test hanging.
    int frames = 0;
    while (cash.StepCashColors(0.1f) && frames < 10000) ++frames;
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 10000);
    EXPECT_FALSE(cash.addingKillCash);
    EXPECT_EQ(cash.currentTotalCashColor.r, 1);
    EXPECT_EQ(cash.currentAddingCashColor.a, 0);
}

}  // namespace

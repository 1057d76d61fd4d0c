// Chat lines: what may be sent, tag stripping, the line limit, team lines and line timers.
#include <gtest/gtest.h>

#include "match/ChatLog.h"
#include "match/GameSettings.h"

namespace {

TEST(ChatLog, OnlyTextsWithMoreThanSpacesAreSent) {
    EXPECT_FALSE(ChatLog::Sendable(""));
    EXPECT_FALSE(ChatLog::Sendable("   "));
    // Blank means spaces only, so a text of two tabs still counts as something to send.
    EXPECT_TRUE(ChatLog::Sendable("\t\t"));
    EXPECT_TRUE(ChatLog::Sendable(" a "));
}

TEST(ChatLog, AngleTagsAreStrippedShortestFirstAndColourCodesStay) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A tag runs from a '<' to the nearest '>' after it, whatever stands between: "a < b and c >
    // d" loses "< b and c >" and keeps the space on either side. In "<<b>>" the match is "<<b>",
    // so one '>' is left over. A bracket without its partner stays.
    for (const Case& c : {Case{"go <b>now</b>!", "go now!"}, Case{"a < b and c > d", "a  d"}, Case{"x > y", "x > y"},
                          Case{"<<b>>", ">"}, Case{"open < only", "open < only"},
                          Case{"[FF0000FF]red[-]", "[FF0000FF]red[-]"}})
        EXPECT_EQ(ChatLog::StripTags(c.in), c.out) << c.in;
}

TEST(ChatLog, TenthLinePushesTheOldestOut) {
    ChatLog log;
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(log.Receive("Ann", "line " + std::to_string(i), 1, false, 2));
    ASSERT_EQ(log.messages.size(), 9u);
    EXPECT_EQ(log.messages.front().text, "line 10");
    EXPECT_EQ(log.messages.back().text, "line 2");
}

TEST(ChatLog, TeamLinesReachOnlyTheirTeam) {
    ChatLog team1, team2;
    for (ChatLog* log : {&team1, &team2}) {
        // Both logs get the same two lines from team 2; only the receiving side differs.
        const int ourTeam = log == &team1 ? 1 : 2;
        log->Receive("Bob", "push B", 2, true, ourTeam);
        log->Receive("Bob", "gg", 2, false, ourTeam);
    }
    ASSERT_EQ(team1.messages.size(), 1u);
    EXPECT_EQ(team1.messages[0].text, "gg");
    ASSERT_EQ(team2.messages.size(), 2u);
    EXPECT_EQ(team2.messages[1].isTeamChat, "[T]");
    EXPECT_EQ(team2.messages[0].isTeamChat, "");
    EXPECT_EQ(team2.messages[1].senderTeamID, 2);
}

TEST(ChatLog, LinesExpireAfterTwentyFiveSecondsAndFlagOnce) {
    ChatLog log;
    log.Receive("Ann", "hi", 1, false, 1);
    // 49 steps of 0.5 s make 24.5 s, which leaves 0.5 of the 25. Halves are exact in a float, so
    // the plain equality below holds.
    for (int i = 0; i < 49; ++i) log.Tick(0.5f);
    EXPECT_EQ(log.messages[0].timer, 0.5f);
    log.Tick(0.5f);
    // Cleared after the fiftieth step, so the flag checked below can only come from the step that
    // takes the timer to -1.
    GameSettings::updateChatMessages = false;
    log.Tick(0.5f);
    EXPECT_EQ(log.messages[0].timer, -1);
    EXPECT_TRUE(GameSettings::updateChatMessages);
    GameSettings::updateChatMessages = false;
    log.Tick(0.5f);
    EXPECT_FALSE(GameSettings::updateChatMessages);
    EXPECT_EQ(log.messages.size(), 1u);  // expired lines stay until pushed out
}

}  // namespace

// The play report's kill lines: every kill the feed showed, once, in order, although each line stays on the
// feed for a few seconds only and old lines leave from its front.
#include <gtest/gtest.h>

#include "apps/drovask/KillLineLog.h"

namespace {

ActionReport Line(const std::string& killer, int icon, const std::string& victim, float timer) {
    return ActionReport(killer, icon, victim, "", "", timer, 0);
}

std::vector<std::string> Killers(const KillLineLog& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) out.push_back(l["killer"].get<std::string>() + ">" + l["victim"].get<std::string>());
    return out;
}

TEST(KillLineLog, KeepsEveryKillLineOnceThroughAgeingExpiryAndRepeats) {
    KillLineLog log;
    log.Take({});
    log.Take({Line("", -1, "a joined room", 5)});  // a join line: no icon, not a kill
    log.Take({Line("", -1, "a joined room", 4.9f), Line("a", 3, "b", 5)});
    log.Take({Line("", -1, "a joined room", 4.8f), Line("a", 3, "b", 4.9f)});  // aged, nothing new
    // The same kill again while the first is still shown, then the first one ages out.
    log.Take({Line("a", 3, "b", 4.8f), Line("a", 3, "b", 5)});
    log.Take({Line("a", 3, "b", 4.9f)});
    // The feed emptied between two frames, then a head shot by the other side.
    log.Take({});
    log.Take({Line("b", 58, "a", 5)});
    EXPECT_EQ(Killers(log), (std::vector<std::string>{"a>b", "a>b", "b>a"}));
    EXPECT_EQ(log.Lines().back()["icon"], 58);
}

TEST(KillLineLog, LinesPushedOutOverTheLimitInOneFrameAreAllTaken) {
    KillLineLog log;
    log.Take({Line("a", 3, "b", 5), Line("c", 3, "d", 5)});
    // Three new lines in one frame push both old ones out of a three-line feed.
    log.Take({Line("e", 3, "f", 5), Line("g", 3, "h", 5), Line("i", 3, "j", 5)});
    EXPECT_EQ(Killers(log), (std::vector<std::string>{"a>b", "c>d", "e>f", "g>h", "i>j"}));
}

}  // namespace

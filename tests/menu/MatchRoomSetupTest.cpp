#include <gtest/gtest.h>

#include <regex>

#include "menu/MatchRoomSetup.h"
#include "platform/engine/Engine.h"

namespace {

TEST(MatchRoomSetup, PropertiesAndLobbyKeysFollowTheModeAndKillLimit) {
    struct Case {
        std::string mode;
        int killLimit;
        std::vector<std::string> lobby;
    } cases[] = {
        {"FFA", 50, {"MapName", "GameMode", "RoundDuration", "RT", "KillLimit"}},
        {"TDM", -1, {"MapName", "GameMode", "RoundDuration", "RT"}},
        {"FFA", 0, {"MapName", "GameMode", "RoundDuration", "RT"}},
    };
    for (const Case& c : cases) {
        MatchRoomSetup s{"Arena 1", "Arena", 8, c.mode, 20, c.killLimit};
        rt::RoomOptions o = MatchRoomOptions(s);
        EXPECT_EQ(o.customRoomPropertiesForLobby, c.lobby) << c.mode << " " << c.killLimit;
        const auto& p = o.customRoomProperties;
        EXPECT_EQ(p.at("MapName").AsString(), "Arena");
        EXPECT_EQ(p.at("GameMode").AsString(), c.mode);
        // Both lengths travel as floats, "RT" equal to the round's.
        ASSERT_TRUE(p.at("RoundDuration").IsFloat());
        ASSERT_TRUE(p.at("RT").IsFloat());
        EXPECT_EQ(p.at("RT").AsFloat(), 20.0f);
        EXPECT_EQ(p.count("KillLimit"), c.killLimit > 0 ? 1u : 0u);
        if (c.killLimit > 0) EXPECT_EQ(p.at("KillLimit").AsInt(), c.killLimit);
        EXPECT_EQ(o.maxPlayers, 8);
        EXPECT_TRUE(o.isOpen && o.isVisible && o.cleanupCacheOnLeave);
    }
}

TEST(MatchRoomSetup, EmptyNameBecomesARandomRoomNumberAndSizeFitsOneByte) {
    engine::Runtime rt;
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(std::regex_match(MatchRoomName({}), std::regex("Room [0-9]{1,5}")));
    EXPECT_EQ(MatchRoomName({"Mine"}), "Mine");
    EXPECT_EQ(MatchRoomOptions({"", "Arena", 300}).maxPlayers, 255);
}

TEST(MatchRoomSetup, JoinPropertiesReadTheRivalAndArmourPreferences) {
    engine::RuntimeOptions options;
    options.memoryPrefs = true;
    engine::Runtime rt(options);
    auto missing = MatchJoinPlayerProperties(7);
    EXPECT_EQ(missing.at("UlkeInt").AsInt(), 7);
    EXPECT_EQ(missing.at("RakipUlkeInt").AsInt(), 0);
    EXPECT_EQ(missing.at("ArmorLv").AsInt(), 0);
    engine::PlayerPrefs::SetInt("GelenUlke", 3);
    engine::PlayerPrefs::SetInt("ArmorSeviye", 2);
    auto set = MatchJoinPlayerProperties(7);
    EXPECT_EQ(set.at("RakipUlkeInt").AsInt(), 3);
    EXPECT_EQ(set.at("ArmorLv").AsInt(), 2);
}

}  // namespace

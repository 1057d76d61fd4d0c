// Room keys listed in the lobby, bot keys, and the sender rules receivers apply to calls from other clients.
#include <gtest/gtest.h>

#include <set>

#include "match/MatchProtocol.h"
#include "platform/realtime/RoomServer.h"

namespace {

using namespace match;

TEST(MatchProtocol, LobbyListsTheKillLimitOnlyWhenTheRoomHasOne) {
    EXPECT_EQ(LobbyKeys(false), (std::vector<std::string>{"MapName", "GameMode", "RoundDuration", "RT"}));
    EXPECT_EQ(LobbyKeys(true), (std::vector<std::string>{"MapName", "GameMode", "RoundDuration", "RT", "KillLimit"}));
}

TEST(MatchProtocol, BotSlotSixIsAddressedBySuffixAndId) {
    EXPECT_EQ(BotRoomProperties::Key(BotRoomProperties::AIKillCount, 6), "AIKillCount6");
    EXPECT_TRUE(IsBotId(500006));
    EXPECT_EQ(BotSlot(500006), 6);
    EXPECT_FALSE(IsBotId(kNobodyId));
    EXPECT_FALSE(IsBotId(500000 + kBotSlots));
}

TEST(MatchProtocol, MasterOnlyCallsMatchTheServersList) {
    const auto server = rt::ServerConfig::DefaultMasterOnlyCalls();
    const std::set<std::string> ours(MasterOnlyCalls().begin(), MasterOnlyCalls().end());
    EXPECT_EQ(ours, std::set<std::string>(server.begin(), server.end()));
    for (const char* m : {"UpdateStrikeToPlayerInfo", "PostActivityRemote", "SendChatRemote", "DamageRemote",
                          "ApplyDamageRemote"})
        EXPECT_EQ(ours.count(m), 0u) << m;
}

// Sender 2 ("Ann", team 1) in a room whose master is actor 1.
const Sender kPlayer{2, 1, "Ann", 1};
const Sender kMaster{1, 1, "Max", 2};

TEST(MatchProtocol, ForgedCallsNamingAnotherPlayerAreRefused) {
    EXPECT_TRUE(AcceptStrikeUpdate(kPlayer, 2));
    EXPECT_FALSE(AcceptStrikeUpdate(kPlayer, 3));
    EXPECT_TRUE(AcceptStrikeUpdate(kMaster, 500003));  // the master after a human kills a bot

    EXPECT_TRUE(AcceptNationLine(kPlayer, 2));
    EXPECT_FALSE(AcceptNationLine(kPlayer, 1));
    EXPECT_FALSE(AcceptNationLine(kMaster, 2));

    EXPECT_TRUE(AcceptChat(kPlayer, "Ann", 1));
    EXPECT_FALSE(AcceptChat(kPlayer, "Max", 1));
    EXPECT_FALSE(AcceptChat(kPlayer, "Ann", 2));
}

TEST(MatchProtocol, ActivityLinesOfOtherClientsMustNameTheSender) {
    struct Case {
        Sender s;
        const char* left;
        const char* right;
        bool ghost;
        bool accepted;
    };
    for (const Case& c : {
             Case{kPlayer, "Ann", "Bob", false, true},           // kill line
             Case{kPlayer, "Ann", "down", false, true},          // fall line
             Case{kPlayer, "", "Ann joined", false, true},       // team join
             Case{kPlayer, "", "Bob joined", false, false},
             Case{kPlayer, "Bob", "Ann", false, false},          // a kill credited to someone else
             Case{kPlayer, "Ghost 1", "Ann", true, true},        // ghost mode: the sender as the victim
             Case{kPlayer, "Ann2", "x", false, false},
             Case{kMaster, "BotX", "Ann", false, true},          // the master posts bot kills
             Case{Sender{2, 1, "", 1}, "", " joined", false, false},
         })
        EXPECT_EQ(AcceptActivityLine(c.s, c.left, c.right, c.ghost), c.accepted) << c.left << " / " << c.right;
}

}  // namespace

/*
 * Checks both directions of a match room's data without a server or a connection: what the menu
 * publishes about a room and a joining player, and what it reads back from a listed room. The
 * publishing tests call MatchRoomOptions, MatchRoomName and MatchJoinPlayerProperties and look
 * into the returned values. Those that depend on stored preferences first create a runtime or a
 * test world, then write the keys before the call under test. The reading test fills an
 * rt::RoomInfo by hand and passes it to ReadListedRoom.
 */
#include <gtest/gtest.h>

#include <regex>

#include <cmath>
#include <limits>

#include "foundation/SaveManager.h"
#include "foundation/UserPrefs.h"
#include "menu/ListedRoom.h"
#include "menu/MatchRoomSetup.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

TEST(MatchRoomSetup, PropertiesAndLobbyKeysFollowTheModeAndKillLimit) {
    struct Case {
        std::string mode;
        int killLimit;
        // Compared as a whole vector, so the order of the lobby keys counts as well as their
        // presence.
        std::vector<std::string> lobby;
    } cases[] = {
        {"FFA", 50, {"MapName", "GameMode", "RoundDuration", "RT", "KillLimit"}},
        {"TDM", -1, {"MapName", "GameMode", "RoundDuration", "RT"}},
        {"FFA", 0, {"MapName", "GameMode", "RoundDuration", "RT"}},
    };
    for (const Case& c : cases) {
        // The room name and the map name differ, so publishing the wrong one as "MapName" would
        // fail below.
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
        // Both -1 and 0 mean no limit: the key is then absent, not published with that number.
        EXPECT_EQ(p.count("KillLimit"), c.killLimit > 0 ? 1u : 0u);
        if (c.killLimit > 0) EXPECT_EQ(p.at("KillLimit").AsInt(), c.killLimit);
        EXPECT_EQ(o.maxPlayers, 8);
        EXPECT_TRUE(o.isOpen && o.isVisible && o.cleanupCacheOnLeave);
    }
}

TEST(MatchRoomSetup, EmptyNameBecomesARandomRoomNumberAndSizeFitsOneByte) {
    engine::Runtime rt;
    // The number is random, so one draw would prove little. regex_match must cover the whole name,
    // so a sixth digit or trailing text fails.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(std::regex_match(MatchRoomName({}), std::regex("Room [0-9]{1,5}")));
    EXPECT_EQ(MatchRoomName({"Mine"}), "Mine");
    // 300 is capped at 255; plain narrowing to a byte would give 300 - 256 = 44.
    EXPECT_EQ(MatchRoomOptions({"", "Arena", 300}).maxPlayers, 255);
}

TEST(MatchRoomSetup, JoinPropertiesReadTheRivalAndArmourPreferences) {
    engine::RuntimeOptions options;
    options.memoryPrefs = true;
    engine::Runtime rt(options);
    // Nothing is stored yet, so the rival and the armour fall back to 0 while the player's own
    // country comes from the argument.
    auto missing = MatchJoinPlayerProperties(7);
    EXPECT_EQ(missing.at("UlkeInt").AsInt(), 7);
    EXPECT_EQ(missing.at("RakipUlkeInt").AsInt(), 0);
    EXPECT_EQ(missing.at("ArmorLv").AsInt(), 0);
    engine::PlayerPrefs::SetInt("GelenUlke", 3);
    engine::PlayerPrefs::SetInt("ArmorSeviye", 2);
    // Same argument as before: only the stored keys changed, so the second call must read them
    // afresh.
    auto set = MatchJoinPlayerProperties(7);
    EXPECT_EQ(set.at("RakipUlkeInt").AsInt(), 3);
    EXPECT_EQ(set.at("ArmorLv").AsInt(), 2);
}

// A profile's country or a stored rival outside the flag tables is published as country 0.
TEST(MatchRoomSetup, CountriesOutsideTheFlagTablesArePublishedAsZero) {
    engine::RuntimeOptions options;
    options.memoryPrefs = true;
    engine::Runtime rt(options);
    const struct {
        // 15 is the last country accepted and 16 the first refused; -1 covers the lower end.
        int stored, published;
    } cases[] = {{0, 0}, {15, 15}, {16, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        engine::PlayerPrefs::SetInt("GelenUlke", c.stored);
        // The same number goes in as the argument and as the stored rival, so each row checks both
        // routes.
        auto props = MatchJoinPlayerProperties(c.stored);
        EXPECT_EQ(props.at("UlkeInt").AsInt(), c.published) << c.stored;
        EXPECT_EQ(props.at("RakipUlkeInt").AsInt(), c.published) << c.stored;
    }
}

// Armour is bought per account: a logged-in player publishes its own level, not the device's plain key.
TEST(MatchRoomSetup, JoinPropertiesPublishTheLoggedInAccountsArmour) {
    testworld::World world("armour");
    // SaveManager holds the store statically, so it is set before the component exists and cleared
    // at the end; otherwise later tests would keep one that points into this world's folders.
    SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
        sdk::CredentialStore::Options{world.data / "credentials.bin", world.dir / "keys" / "key"}));
    engine::SceneManager::CreateScene("Menu");
    auto* sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    sm->LoadProfile("Armoured");
    // The plain key and the account's key get different levels, so the 3 expected below shows
    // which was read.
    engine::PlayerPrefs::SetInt("ArmorSeviye", 1);
    engine::PlayerPrefs::SetInt(UserPrefKey("ArmorSeviye"), 3);
    EXPECT_EQ(MatchJoinPlayerProperties(0).at("ArmorLv").AsInt(), 3);
    SaveManager::SetCredentialStore(nullptr);
}

}  // namespace

namespace {

// Rooms as another client lists them: values of any number type are read, the rest take the defaults.
TEST(ListedRoom, ValuesOfOtherClientsAreReadThroughCheckedNumbers) {
    struct Case {
        const char* what;
        rt::Properties props;
        float round, rt;
        int killLimit;
        std::string map, mode;
    } cases[] = {
        {"as created", {{"MapName", "Arena"}, {"GameMode", "FFA"}, {"RoundDuration", 180.0f}, {"RT", 180.0f},
                        {"KillLimit", 50}}, 180, 180, 50, "Arena", "FFA"},
        {"rewritten as ints", {{"RoundDuration", 200}, {"RT", 151}, {"KillLimit", 25.0}}, 200, 151, 25, "", ""},
        {"missing", {}, 210, 0, -1, "", ""},
        {"mistyped", {{"MapName", 3}, {"GameMode", true}, {"RoundDuration", "x"}, {"RT", "y"}, {"KillLimit", "z"}},
         210, 0, -1, "", ""},
        {"out of range", {{"RoundDuration", -5.0}, {"KillLimit", -1e12}, {"RT", 1e300}}, 0, 3.4028235e38f, -1, "",
         ""},
        {"not finite", {{"RoundDuration", std::nan("")}, {"KillLimit", std::numeric_limits<double>::infinity()}},
         210, 0, -1, "", ""},
    };
    for (const Case& c : cases) {
        rt::RoomInfo info;
        info.name = "R";
        info.playerCount = 3;
        info.maxPlayers = 8;
        info.customProperties = c.props;
        // 210 is the round length used when the property is missing, mistyped or not finite. A
        // finite value out of range is clamped instead: -5 becomes 0, and 1e300 in "RT" becomes
        // the largest float.
        ListedRoom r = ReadListedRoom(info, 210);
        EXPECT_EQ(r.roundDuration, c.round) << c.what;
        EXPECT_EQ(r.rt, c.rt) << c.what;
        EXPECT_EQ(r.killLimit, c.killLimit) << c.what;
        EXPECT_EQ(r.mapName, c.map) << c.what;
        EXPECT_EQ(r.gameMode, c.mode) << c.what;
        // The size comes from the room info itself, so it holds even in the row with no
        // properties.
        EXPECT_EQ(r.maxPlayers, 8) << c.what;
    }
    rt::RoomInfo priv;
    priv.name = "QuaP_mine";
    EXPECT_TRUE(ReadListedRoom(priv, 210).IsPrivate());
    // The marker counts only at the start of the name, not further in.
    priv.name = "My QuaP_";
    EXPECT_FALSE(ReadListedRoom(priv, 210).IsPrivate());
}

}  // namespace

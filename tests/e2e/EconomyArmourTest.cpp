// Armour bought through the menu's weapon screen, then a match on real servers: the buyer spawns with it, and
// the other client sees its armour level and armour.
#include "tests/e2e/EconomyMatch.h"

namespace {

using namespace economy_e2e;

// Both scripts are built up front as JSON steps, each client runs its own as a separate process,
// and the checks read only the reports they leave behind.
TEST(EconomyArmour, ArmourBoughtInTheMenuIsWornAtSpawnAndSeenByTheOtherClient) {
    Servers s;
    std::string error;
    ASSERT_TRUE(s.Start("armour", error)) << error;
    ASSERT_TRUE(s.Register("buyer"));
    ASSERT_TRUE(s.Register("rival"));
    // Must run before StartClient, since it writes the preferences the client starts from. Only
    // the buyer gets coins; the rival keeps a plain device and serves as the unarmoured
    // comparison.
    s.SettledDevice("buyer", 3000);

    // The armour's three steps on the weapon screen (a failed roll is tried again): WEAPONS, the armour tab, the
    // upgrade button, the result's OK.
    const std::string shop = "WeaponShop/SilahEkrani/";
    json buy = json::array({
        {{"wait", {{"target", "SilahSecimEkraninaGitButton"}}}, {"timeout", 60}},
        {{"sleep", 1}},
        {{"press", "SilahSecimEkraninaGitButton"}},
        {{"wait", {{"target", shop + "SelectionControls/TabArmor"}}}, {"timeout", 10}},
        {{"sleep", 0.5}},
        {{"press", shop + "SelectionControls/TabArmor"}},
        {{"wait", {{"target", shop + "ArmorStatButtons/ArmorUpgradeButton"}}}, {"timeout", 10}},
    });
    // Six rounds for three levels leave room for three failed rolls. With success, fail, success,
    // success the level is 3 after four rounds, and the `below` guard holds back the upgrade press
    // in the last two.
    for (int i = 0; i < 6; ++i) {
        const json below = {{"value", "armourLevel"}, {"below", 3}};
        buy.push_back({{"press", shop + "ArmorStatButtons/ArmorUpgradeButton"}, {"while", below}});
        buy.push_back({{"sleep", 1}});
        // A roll ends in either the success or the failure panel, so each OK press is tied to its
        // own button being there.
        buy.push_back({{"press", "WeaponShop/UpgradeSuccessEkrani/SuccessOK"},
                       {"while", {{"target", "WeaponShop/UpgradeSuccessEkrani/SuccessOK"}}}});
        buy.push_back({{"press", "WeaponShop/UpgradeFailedEkrani/FailedOK"},
                       {"while", {{"target", "WeaponShop/UpgradeFailedEkrani/FailedOK"}}}});
        buy.push_back({{"sleep", 0.5}});
    }
    // Too few successes in six rolls show up here as a timeout, not later as a puzzling armour
    // value in the match.
    buy.push_back({{"wait", {{"value", "armourLevel"}, {"equals", 3}}}, {"timeout", 5}});
    buy.push_back({{"press", shop + "BackGunSelectionButton"}});
    buy.push_back({{"wait", {{"target", "SilahSecimEkraninaGitButton"}}}, {"timeout", 10}});

    // Both clients must name the same room to meet. Only the shopping steps and the closing sleep
    // differ between them.
    auto script = [&](const std::string& other, bool buys) {
        const json room = {{"room", "armour-room"}, {"map", "Arena"}, {"mode", "TDM"}, {"roundSeconds", 90},
                           {"maxPlayers", 2}};
        json steps = Servers::SignIn();
        if (buys) steps.insert(steps.end(), buy.begin(), buy.end());
        for (const json& step : json::array({
                 {{"enterRoom", room}, {"timeout", 90}},
                 {{"wait", {{"player", other}}}, {"timeout", 120}},
                 {{"wait", {{"value", "ownArmour"}, {"above", 0}}}, {"timeout", 30}},
                 // the buyer joins last: it stays until the other client has seen it
                 {{"sleep", buys ? 10 : 4}},
             }))
            steps.push_back(step);
        return steps;
    };
    ASSERT_TRUE(s.StartClient("buyer", script("rival", true), 11, error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(s.StartClient("rival", script("buyer", false), 12, error)) << error;
    // Blocks until both processes have ended or about 280 s (5600 polls of 50 ms) have passed, so
    // the reports are read afterwards.
    s.Finish();
    const json bought = s.Report("buyer"), seen = s.Report("rival");
    // A missing report comes back as null and a malformed one as a discarded value; neither is an
    // object, so the lookups below are not reached.
    ASSERT_TRUE(bought.is_object() && seen.is_object());
    EXPECT_EQ(bought["status"], "done") << bought.dump();
    EXPECT_EQ(seen["status"], "done") << seen.dump();
    EXPECT_EQ(bought["values"].value("armourLevel", json()), 3.0);
    EXPECT_EQ(bought["values"].value("ownArmour", json()), 180.0);
    EXPECT_EQ(seen["values"].value("ownArmour", json()), 150.0);
    // The value is itself JSON text inside the report, hence the second parse. An absent value
    // becomes "{}" and fails the `contains` check.
    const json others = json::parse(seen["values"].value("othersArmour", std::string("{}")), nullptr, false);
    ASSERT_TRUE(others.is_object() && others.contains("buyer")) << seen["values"].dump();
    EXPECT_EQ(others["buyer"].value("ArmorLv", json()), 3.0);
    EXPECT_EQ(others["buyer"].value("PlayerArmor", json()), 180.0);
    if (!HasFailure()) fs::remove_all(s.dir);
}

}  // namespace

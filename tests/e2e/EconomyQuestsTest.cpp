// Quests in a match on real servers: a kill quest counts every kill, a head-shot quest only head-shot kills, each
// completed slot raises one banner in the match, the round's winner counts one more win towards the box prize
// (the loser none), and back in the menu the quest pays its gold once.
#include "tests/e2e/EconomyMatch.h"

namespace {

using namespace economy_e2e;

constexpr int kKillSlot = 0, kHeadSlot = 1;
constexpr float kOdul = 10;  // gold per kill of the goal
constexpr int kHeadShotIcon = 58;  // the kill feed's icon id of a head-shot kill

TEST(EconomyQuests, QuestsCountTheirKillsAnnounceOnceAndPayOnceAndTheWinningSideCountsAPrizeWin) {
    Servers s;
    std::string error;
    ASSERT_TRUE(s.Start("quests", error)) << error;
    ASSERT_TRUE(s.Register("hunter"));
    ASSERT_TRUE(s.Register("target"));
    // The hunter's quests as the menu dealt them: a kill (goal 1), a head-shot kill (goal 1), fifty wins.
    auto quest = [](int slot, int type, int goal) {
        const std::string n = std::to_string(slot);
        return json{{"Qactive" + n, {{"int", 1}}}, {"QuestType" + n, {{"int", type}}},
                    {"QuestGoal" + n, {{"int", goal}}}, {"QuestGoal" + n + "odul", {{"float", kOdul}}}};
    };
    json prefs = quest(kKillSlot, 0, 1);
    prefs.update(quest(kHeadSlot, 4, 1));
    prefs.update(quest(2, 3, 50));
    s.SettledDevice("hunter", 0, json::object(), prefs);

    const json room = {{"room", "quest-room"}, {"map", "Arena"}, {"mode", "TDM"}, {"roundSeconds", 60},
                       {"maxPlayers", 2}};
    json hunter = Servers::SignIn();
    hunter.push_back({{"enterRoom", room}, {"timeout", 90}});
    hunter.push_back({{"wait", {{"player", "target"}}}, {"timeout", 120}});
    hunter.push_back({{"wait", {{"value", "roundState"}, {"equals", 0}}}, {"timeout", 30}});
    hunter.push_back({{"wait", {{"value", "ownHealth"}, {"above", 0}}}, {"timeout", 30}});
    hunter.push_back({{"wait", {{"target", "fire"}}}, {"timeout", 30}});
    // The first kill aimed at the hips in short bursts (the recoil climbs the aim, which must stay off the head),
    // the second at the head.
    for (int kill = 1; kill <= 2; ++kill) {
        const json short_of = {{"value", "kills"}, {"below", kill}};
        const float height = kill == 1 ? 1.0f : 1.68f;
        const double burst = kill == 1 ? 0.12 : 0.3;
        for (int i = 0; i < 40; ++i) {
            hunter.push_back({{"wait", {{"player", "target"}}}, {"timeout", 20}, {"while", short_of}});
            hunter.push_back({{"wait", {{"target", "lookArea"}}}, {"timeout", 20}, {"while", short_of}});
            for (int shot = 0; shot < 2; ++shot) {
                hunter.push_back({{"turnToward", "target"}, {"height", height}, {"while", short_of}});
                hunter.push_back({{"fire", burst}, {"while", short_of}});
            }
        }
        hunter.push_back({{"wait", {{"value", "kills"}, {"atLeast", kill}}}, {"timeout", 5}});
    }
    hunter.push_back({{"sleep", 3}});  // the banners' time
    // Still in the match: the kill counter holds both kills, the head-shot counter only the head-shot kill.
    hunter.push_back({{"wait", {{"value", "questCounts"}, {"equals", json{{"Kill", 2}, {"headshot_Count", 1}}.dump()}}},
                      {"timeout", 5}});
    // The round ends on its clock with the hunter's side ahead: its box-prize count of wins rises by one. Then
    // the next round begins.
    hunter.push_back({{"wait", {{"value", "roundState"}, {"above", 0}}}, {"timeout", 90}});
    hunter.push_back({{"wait", {{"value", "prize"}, {"equals", 1}}}, {"timeout", 30}});
    hunter.push_back({{"wait", {{"value", "roundState"}, {"equals", 0}}}, {"timeout", 60}});
    hunter.push_back({{"wait", {{"target", "settingsButton"}}}, {"timeout", 30}});
    // Back to the menu by the settings panel: with a quest completed the quest screen opens by itself. Its reward
    // is taken, then the screen is closed and opened again and the reward asked for once more.
    const std::string get = "UI Root/GirisPanel/QuestScreen/Quests/Slot" + std::to_string(kKillSlot) + "/Get";
    hunter.push_back({{"press", "settingsButton"}});
    hunter.push_back({{"wait", {{"target", "leaveRoomButton"}}}, {"timeout", 10}});
    hunter.push_back({{"press", "leaveRoomButton"}});
    hunter.push_back({{"wait", {{"target", get}}}, {"timeout", 60}});
    hunter.push_back({{"sleep", 1}});
    hunter.push_back({{"press", get}});
    hunter.push_back({{"sleep", 1}});
    hunter.push_back({{"press", "UI Root/GirisPanel/QuestScreen/Quests/Close"}});
    hunter.push_back({{"wait", {{"target", "UI Root/GirisPanel/QuestScreen/Entry/OpenQuests"}}}, {"timeout", 10}});
    hunter.push_back({{"sleep", 0.5}});
    hunter.push_back({{"press", "UI Root/GirisPanel/QuestScreen/Entry/OpenQuests"}});
    hunter.push_back({{"wait", {{"target", "UI Root/GirisPanel/QuestScreen/Quests/Close"}}}, {"timeout", 10}});
    hunter.push_back({{"sleep", 0.5}});
    hunter.push_back({{"press", get}, {"while", {{"target", get}}}});
    hunter.push_back({{"sleep", 1}});

    json target = Servers::SignIn();
    for (const json& step : json::array({
             {{"enterRoom", room}, {"timeout", 90}},
             {{"wait", {{"player", "hunter"}}}, {"timeout", 120}},
             {{"wait", {{"value", "deaths"}, {"atLeast", 2}}}, {"timeout", 90}},
             {{"wait", {{"value", "roundState"}, {"above", 0}}}, {"timeout", 90}},
             {{"wait", {{"value", "roundState"}, {"equals", 0}}}, {"timeout", 60}},
             {{"sleep", 1}},
         }))
        target.push_back(step);
    ASSERT_TRUE(s.StartClient("target", target, 31, error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(s.StartClient("hunter", hunter, 32, error)) << error;
    s.Finish();
    const json h = s.Report("hunter"), t = s.Report("target");
    ASSERT_TRUE(h.is_object() && t.is_object());
    EXPECT_EQ(h["status"], "done") << h.dump();
    EXPECT_EQ(t["status"], "done") << t.dump();
    const json& v = h["values"];
    const json counts = json::parse(v.value("questCounts", std::string("{}")), nullptr, false);
    const json banners = json::parse(v.value("questBanners", std::string("[]")), nullptr, false);
    const json feed = json::parse(v.value("killFeed", std::string("[]")), nullptr, false);
    ASSERT_TRUE(counts.is_object() && banners.is_array() && banners.size() == 3 && feed.is_array()) << v.dump();
    // The kills the hunter made and, of them, those the feed shows with the head-shot icon.
    int kills = 0, heads = 0;
    for (const json& line : feed)
        if (line.value("killer", "") == "hunter") {
            ++kills;
            if (line.value("icon", json()) == kHeadShotIcon) ++heads;
        }
    EXPECT_EQ(kills, 2) << feed.dump();
    EXPECT_GE(heads, 1) << feed.dump();
    EXPECT_LT(heads, kills) << "the chest-aimed kill is a body kill: " << feed.dump();
    // The head-shot quest is still to be claimed (the kill quest, paid, was dealt afresh).
    EXPECT_EQ(counts.value("headshot_Count", -1), heads) << counts.dump() << " " << feed.dump();
    EXPECT_EQ(banners[kKillSlot], 1) << banners.dump();
    EXPECT_EQ(banners[kHeadSlot], 1) << banners.dump();
    EXPECT_EQ(banners[2], 0) << banners.dump();
    EXPECT_EQ(v.value("gold", json()), static_cast<double>(static_cast<int>(kOdul * 1))) << v.dump();
    // One win more for the box prize on the winning side, none on the losing one.
    EXPECT_EQ(v.value("prize", -1.0), v.value("prizeAtEntry", -1.0) + 1) << v.dump();
    EXPECT_EQ(t["values"].value("prize", -1.0), t["values"].value("prizeAtEntry", -1.0)) << t["values"].dump();
    if (!HasFailure()) fs::remove_all(s.dir);
}

}  // namespace

// A rifle rented in the menu's weapon screen for a video, then a round on real servers: the round's end takes
// one rented game off it.
#include "tests/e2e/EconomyMatch.h"

namespace {

using namespace economy_e2e;

// The rented games the shipped first rifle gives.
int FirstRifleRentCount() {
    std::ifstream in(fs::path(DROVASK_SOURCE_DIR) / "content/assets/Weapons/Rifle0.json");
    // Parsing without exceptions turns an unreadable asset into a count of 0, which the test's
    // first assertion rejects.
    const json doc = json::parse(in, nullptr, false);
    return doc.is_object() ? doc["fields"].value("rentCount", 0) : 0;
}

TEST(EconomyRent, ARifleRentedByVideoLosesAGameWhenTheRoundEnds) {
    const int games = FirstRifleRentCount();
    // With more than one game, the expected remainder stays above zero, so a rental that merely
    // vanished cannot pass for one that lost a single game.
    ASSERT_GT(games, 1);
    Servers s;
    std::string error;
    ASSERT_TRUE(s.Start("rent", error)) << error;
    ASSERT_TRUE(s.Register("renter"));
    ASSERT_TRUE(s.Register("rival"));
    // A short video, so the rent is paid within the case.
    s.SettledDevice("renter", 0, {{"ads", {{"network", {{"rewardedShowSeconds", 2}, {"fillRate", 1}, {"displayFailureRate", 0}}}}}});

    const std::string shop = "WeaponShop/SilahEkrani/";
    json renter = Servers::SignIn();
    // The order matters: the rent button is pressed only once a video is ready, and the wait for
    // the full count fixes the starting point. Without it, a later `games - 1` would not prove
    // that one game was taken off.
    for (const json& step : json::array({
             {{"wait", {{"target", "SilahSecimEkraninaGitButton"}}}, {"timeout", 60}},
             {{"sleep", 1}},
             {{"press", "SilahSecimEkraninaGitButton"}},
             {{"wait", {{"target", shop + "SelectionControls/TabRifle"}}}, {"timeout", 10}},
             {{"sleep", 0.5}},
             {{"press", shop + "SelectionControls/TabRifle"}},
             {{"press", shop + "SelectionControls/RifleTable/Galil"}},
             {{"wait", {{"value", "videoReady"}, {"equals", 1}}}, {"timeout", 40}},
             {{"press", shop + "RentButton"}},
             {{"wait", {{"value", "rifleRentLeft"}, {"equals", games}}}, {"timeout", 30}},
             {{"press", shop + "BackGunSelectionButton"}},
             {{"wait", {{"target", "SilahSecimEkraninaGitButton"}}}, {"timeout", 10}},
         }))
        renter.push_back(step);
    const json room = {{"room", "rent-room"}, {"map", "Arena"}, {"mode", "TDM"}, {"roundSeconds", 30},
                       {"maxPlayers", 2}};
    // Takes the steps by value and returns the extended copy, so one tail serves both clients. The
    // wait for `roundState` above 0 carries each of them to the round's end, and its 90 s leave
    // ample room for a 30 s round.
    auto match = [&](json steps, const std::string& other) {
        for (const json& step : json::array({
                 {{"enterRoom", room}, {"timeout", 90}},
                 {{"wait", {{"player", other}}}, {"timeout", 120}},
                 {{"wait", {{"value", "roundState"}, {"above", 0}}}, {"timeout", 90}},
                 {{"sleep", 3}},
             }))
            steps.push_back(step);
        return steps;
    };
    renter = match(renter, "rival");
    // Appended for the renter alone, after the shared tail, because the count is expected to drop
    // only once the round has ended. If the shipped count were 3, this would wait for 2.
    renter.push_back({{"wait", {{"value", "rifleRentLeft"}, {"equals", games - 1}}}, {"timeout", 20}});
    // The rival can start first without a delay: it waits up to 120 s for the renter, who still
    // has the shop and the video to go through.
    ASSERT_TRUE(s.StartClient("rival", match(Servers::SignIn(), "renter"), 21, error)) << error;
    ASSERT_TRUE(s.StartClient("renter", renter, 22, error)) << error;
    s.Finish();
    const json rented = s.Report("renter"), other = s.Report("rival");
    ASSERT_TRUE(rented.is_object() && other.is_object());
    EXPECT_EQ(rented["status"], "done") << rented.dump();
    EXPECT_EQ(other["status"], "done") << other.dump();
    // Read from the final report, so it also catches a second game being taken off after the
    // script's own wait had passed. A missing value defaults to null and fails.
    EXPECT_EQ(rented["values"].value("rifleRentLeft", json()), games - 1.0);
    // After a failure the work folder stays, with the scripts, logs and reports of both clients.
    if (!HasFailure()) fs::remove_all(s.dir);
}

}  // namespace

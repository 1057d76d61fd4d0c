// Ghost-mode opponents in the shipped Arena map with its HUD, in an offline room: the team buttons bring the
// ghosts, the map's placeholder keeps the player's slot free, names, re-creation after a death, the ghost scores,
// and no ghosts outside ghost mode.
#include <gtest/gtest.h>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/NetworkCallbacks.h"
#include "hud/HudControl.h"
#include "match/MatchTypes.h"
#include "match/Spawner.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/netobj/NetObjects.h"

namespace {

using Objects = std::vector<engine::Ref<engine::GameObject>>;

class GhostMap : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        RegisterFoundationTypes();
        RegisterEconomyTypes();
        RegisterAiTypes();
        RegisterMenuTypes();
        RegisterMatchTypes();
        engine::RuntimeOptions o;
        o.contentRoot = std::filesystem::path(DROVASK_SOURCE_DIR) / "content";
        o.memoryPrefs = true;
        runtime = std::make_unique<engine::Runtime>(o);
        client = std::make_unique<rt::Client>(rt::ClientSettings{});
        rt::NetObjects::Install(*runtime, *client);
        NetworkCallbacks::SetClient(client.get());
        client->SetOfflineMode(true);
    }
    void TearDown() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        client.reset();
        runtime->Shutdown();
        runtime.reset();
    }
    // Enters a team match in Arena, in ghost mode or not, and lets the HUD start (in ghost mode the automatic
    // join then picks a side at random).
    void Enter(bool ghostMode) {
        engine::PlayerPrefs::SetInt("ghostMode", ghostMode ? 1 : 0);
        rt::RoomOptions ro;
        ro.customRoomProperties = {{"GameMode", "TDM"}, {"RoundDuration", 300.0f}, {"MapName", "Arena"}};
        client->CreateRoom("solo", ro);
        runtime->Step(0.02);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Arena"));
        runtime->Step(0.02);
        ASSERT_NE(ConnectMenu::HandOff(), nullptr);
        Run(1.5);
        spawner = Spawner::Static.get();
        hud = HudControl::Static.get();
        ASSERT_NE(spawner, nullptr);
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(spawner->bosOyuncu);
    }
    void Run(double seconds) { runtime->StepFrames(static_cast<int>(seconds / 0.05 + 0.5), 0.05); }
    // Ghost copies in the slots (the placeholder is none).
    int Ghosts(const Objects& slots) const {
        int n = 0;
        for (auto& g : slots) n += g && g != spawner->bosOyuncu ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<rt::Client> client;
    Spawner* spawner = nullptr;
    HudControl* hud = nullptr;
};

TEST_F(GhostMap, TeamButtonsBringTwoEnemiesAndOneMateAndThePlaceholderKeepsThePlayersSlot) {
    Enter(true);
    struct Case {
        const char* button;
        int ghostTeamID;
        bool ownSideA;
    };
    Objects earlier;
    for (const Case& c : {Case{"TeamA", 1, true}, Case{"TeamB", 0, false}, Case{"TeamA", 1, true}}) {
        SCOPED_TRACE(c.button);
        if (c.ownSideA) hud->TeamA();
        else hud->TeamB();
        runtime->Step(0.05);
        for (auto& g : earlier) EXPECT_FALSE(g);  // the ghosts of the earlier choice are gone
        const Objects& own = c.ownSideA ? spawner->teamAplayersCurrent : spawner->teamBplayersCurrent;
        const Objects& enemy = c.ownSideA ? spawner->teamBplayersCurrent : spawner->teamAplayersCurrent;
        EXPECT_EQ(spawner->ghostTeamID, c.ghostTeamID);
        EXPECT_EQ(hud->ghostPlayerTeamInt, c.ownSideA ? 1 : 2);
        EXPECT_EQ(Ghosts(enemy), 2);
        EXPECT_EQ(Ghosts(own), 1);
        ASSERT_EQ(own.size(), 2u);
        EXPECT_EQ(own.back(), spawner->bosOyuncu);
        for (auto& g : enemy) {
            ASSERT_TRUE(g);
            EXPECT_TRUE(g->ActiveSelf());
            // Arena's team A stands at negative z, team B at positive z.
            EXPECT_EQ(g->GetTransform()->Position().z > 0, c.ownSideA);
        }
        Run(4);  // the re-creation loop has scanned every slot
        EXPECT_EQ(own.back(), spawner->bosOyuncu);  // no second mate
        EXPECT_EQ(Ghosts(own), 1);
        EXPECT_EQ(Ghosts(enemy), 2);
        earlier.clear();
        for (auto* list : {&own, &enemy})
            for (auto& g : *list)
                if (g != spawner->bosOyuncu) earlier.push_back(g);
    }
}

TEST_F(GhostMap, AKilledEnemyGhostComesBackAtItsSideAndCountsForThePlayer) {
    Enter(true);
    hud->TeamA();
    Run(1.2);  // one scan sees the ghosts alive
    engine::Destroy(spawner->teamBplayersCurrent[1].get());
    Run(1.5);
    EXPECT_FALSE(spawner->teamBplayersCurrent[1]);
    Run(2.0);
    ASSERT_TRUE(spawner->teamBplayersCurrent[1]);
    EXPECT_GT(spawner->teamBplayersCurrent[1]->GetTransform()->Position().z, 0);
    EXPECT_EQ(spawner->ghostDeath, 1);
    spawner->Resetle();
    EXPECT_EQ(spawner->ghostDeath, 0);
    EXPECT_EQ(Ghosts(spawner->teamBplayersCurrent), 2);  // the ghosts stay
}

TEST_F(GhostMap, StoredNamesStandOnBothSidesAtTheSameSlot) {
    engine::PlayerPrefs::SetString("rakip0", "Vex");
    Enter(true);
    hud->TeamA();
    EXPECT_EQ(spawner->olusanNamesA[0], "Vex");
    EXPECT_EQ(spawner->olusanNamesB[0], "Vex");
    EXPECT_EQ(spawner->olusanNamesB[1].rfind("Player ", 0), 0u);
}

TEST_F(GhostMap, TeamButtonsOutsideGhostModeBringNoGhosts) {
    Enter(false);
    hud->TeamA();
    Run(4);
    EXPECT_EQ(Ghosts(spawner->teamAplayersCurrent), 0);
    EXPECT_EQ(Ghosts(spawner->teamBplayersCurrent), 0);
    EXPECT_EQ(spawner->RunningCoroutineCount(), 0);
}

}  // namespace

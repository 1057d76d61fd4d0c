// The master filling a quick-play room with the shipped bot templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ai/Mob.h"
#include "ai/Networked_Spawner.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "player/PlayerNetworkInfo.h"
#include "tests/foundation/World.h"

namespace {

// An offline room (this client is the master) with the match controller's spawn points and the build data.
struct BotRoom {
    testworld::World world{"botspawn", std::filesystem::path(DROVASK_SOURCE_DIR) / "content"};
    engine::MainThreadQueue queue;
    // The client is built from queue, and members are constructed in declaration order, so queue
    // has to stay declared above it.
    rt::Client client{{}, queue};
    RoomController* rc = nullptr;
    Networked_Spawner* spawner = nullptr;
    // Positions as set when the points were made, kept apart from the controller's lists so a test
    // can compare a bot's place with plain vectors.
    std::vector<engine::Vector3> pointsA, pointsB;

    // Builds the room from the outside in: network objects and callbacks, then offline mode and
    // the room, then the scene, the build data, the controller with its points, and last the
    // spawner. The final step gives the new objects one frame before a test calls SpawnMobs.
    explicit BotRoom(bool privateRoom) {
        engine::SetLogToStderr(getenv("ENEMY_LOG") != nullptr);
        rt::NetObjects::Install(*world.rt, client);
        NetworkCallbacks::SetClient(&client);
        client.SetOfflineMode(true);
        client.CreateRoom("quick");
        engine::SceneManager::CreateScene("arena");
        engine::PlayerPrefs::SetInt("PrivateRoom", privateRoom ? 1 : 0);
        auto* data = engine::GameObject::Create("GameData");
        data->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
        auto* rcGo = engine::GameObject::Create("match");
        // The controller's object is switched off before the component is added and stays off
        // here, so Static is assigned by hand on the lines below.
        rcGo->SetActive(false);
        rc = rcGo->AddComponent<RoomController>();
        RoomController::Static = rc;
        // Point i of a side lies at z = 5 * i, so team A gets (-20, 0, 0), (-20, 0, 5) and (-20,
        // 0, 10), and team B the same at x = 20. Three points serve four bots a side, so at least
        // two team-mates must share one.
        for (int i = 0; i < 3; ++i)
            for (auto [list, out, x] : {std::tuple{&rc->teamASpawnPoints, &pointsA, -20.0f},
                                        std::tuple{&rc->teamBSpawnPoints, &pointsB, 20.0f}}) {
                auto* p = engine::GameObject::Create("Spawn")->GetTransform();
                p->SetPosition({x, 0, 5.0f * static_cast<float>(i)});
                list->emplace_back(p);
                out->push_back(p->Position());
            }
        spawner = engine::GameObject::Create("Spawner")->AddComponent<Networked_Spawner>();
        world.Step(0.02);
    }
    // The statics and preferences outlive this struct, and the first test builds a second room in
    // the same process. Whatever is left here, such as "rakipName0" or the mark that bots were
    // started, would leak into that room. The body runs before the members are destroyed, so world
    // and client still exist while they are detached.
    ~BotRoom() {
        RoomController::Static = nullptr;
        Networked_Spawner::Static = nullptr;
        GameDataManager::Instance = nullptr;
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
        engine::PlayerPrefs::DeleteAll();
    }
    // Counts by component in the scene rather than through the spawner's own lists, so a duplicate
    // bot that had lost its slot would still show up.
    std::vector<Mob*> Bots() { return engine::FindObjectsOfType<Mob>(); }
};

TEST(BotSpawner, QuickPlayMasterCreatesEightBotsFourPerTeamFirstOnTheOtherSide) {
    struct Case {
        int masterTeam;
        double firstFrom, firstTo;  // when the first bot comes, after the call
    };
    // A master in team 1 sees the first bot after 1 to 2 s, one in team 2 after 3 to 4 s. Each
    // case gets its own room, torn down at the end of the pass.
    for (const Case c : {Case{1, 1, 2}, Case{2, 3, 4}}) {
        SCOPED_TRACE(c.masterTeam);
        BotRoom room(false);
        // Roster entries are given for slot 0 alone. The other seven slots have none, which
        // exercises the fallback name checked further down.
        engine::PlayerPrefs::SetString("rakipName0", "Ayla");
        engine::PlayerPrefs::SetInt("rakipUlke0", 3);
        room.spawner->SpawnMobs(c.masterTeam);
        double t = 0, first = -1;
        std::vector<int> teams;  // of the bots in the order they came
        std::vector<bool> seen(Networked_Spawner::kSlots, false);
        // Polls the slots after each 0.05 s step and notes a slot the first time it is filled. The
        // 30 s limit ends the loop when fewer than eight bots come, and the comparison of teams
        // then fails instead of hanging.
        while (t < 30 && teams.size() < 8) {
            room.world.Step(0.05);
            t += 0.05;
            for (int slot = 0; slot < Networked_Spawner::kSlots; ++slot)
                if (!seen[slot] && room.spawner->playersCurrent[static_cast<std::size_t>(slot)]) {
                    seen[slot] = true;
                    if (first < 0) first = t;
                    teams.push_back(room.spawner->playersCurrent[static_cast<std::size_t>(slot)]
                                        ->GetComponent<PlayerNetworkInfo>()->teamID);
                }
        }
        const int other = c.masterTeam == 2 ? 1 : 2;
        // For a master in team 1 this reads 2, 1, 2, 1, 2, 1, 2, 1.
        EXPECT_EQ(teams, (std::vector<int>{other, c.masterTeam, other, c.masterTeam, other, c.masterTeam, other,
                                           c.masterTeam}))
            << "one at a time, alternating, the first on the other side";
        ASSERT_EQ(room.Bots().size(), 8u);
        EXPECT_GE(first, c.firstFrom);
        // A bot is noticed at the end of a step, up to 0.05 s after it came; the remaining 0.01
        // covers rounding in t.
        EXPECT_LE(first, c.firstTo + 0.06);
        EXPECT_EQ(room.rc->IsRespanwable(), false) << "\"AIspawn\" set";
        room.world.Run(2.5, 0.05);  // the identities settle

        std::map<int, int> perTeam;
        for (int slot = 0; slot < Networked_Spawner::kSlots; ++slot) {
            SCOPED_TRACE(slot);
            engine::GameObject* go = room.spawner->playersCurrent[static_cast<std::size_t>(slot)].get();
            ASSERT_TRUE(go);
            auto* info = go->GetComponent<PlayerNetworkInfo>();
            // Slots 0 to 3 belong to team 1 and 4 to 7 to team 2, so slot 5 must carry team 2 and
            // the id 500005.
            const int team = slot < 4 ? 1 : 2;
            EXPECT_EQ(info->teamID, team) << "the team's template";
            EXPECT_EQ(info->playerID, 500000 + slot);
            ++perTeam[info->teamID];
            const auto& points = team == 1 ? room.pointsA : room.pointsB;
            const engine::Vector3 at = go->GetTransform()->Position();
            // Points of one side are 5 apart and the sides 40 apart, so a tolerance of 0.5 cannot
            // match a wrong point.
            EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                                    [&](engine::Vector3 p) { return engine::Vector3::Distance(p, at) < 0.5f; }))
                << "on a spawn point of its team";
            const auto published = room.rc->GetAIName(500000 + slot);
            ASSERT_TRUE(published.has_value());
            EXPECT_EQ(*published, info->playerName);
            if (slot == 0) {
                EXPECT_EQ(info->playerName, "Ayla");
                EXPECT_EQ(room.rc->GetAICountryID(500000), 3);
            } else {
                // No roster name: "Player " and up to five digits.
                const std::string& name = info->playerName;
                // rfind with position 0 matches only at the start. It has to be an ASSERT:
                // substr(7) throws on a name shorter than the prefix.
                ASSERT_EQ(name.rfind("Player ", 0), 0u) << name;
                const std::string digits = name.substr(7);
                EXPECT_TRUE(!digits.empty() && digits.size() <= 5 &&
                            std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                    << name;
            }
        }
        EXPECT_EQ(perTeam, (std::map<int, int>{{1, 4}, {2, 4}}));

        // A second call once the bots were started only collects them.
        room.spawner->SpawnMobs(c.masterTeam);
        room.world.Run(20, 0.1);
        EXPECT_EQ(room.Bots().size(), 8u);
        EXPECT_EQ(room.spawner->mobs.size(), 8u);
    }
}

TEST(BotSpawner, ANewMasterCreatesTheSlotsItsPredecessorNeverReachedAndOnlyThose) {
    GameSettings::ourTeam = 1;
    {
        BotRoom room(false);
        // The old master had started the bots and made three of them before it left.
        room.rc->AIRespawn();
        // Out of order and from both teams, which leaves slots 1, 2, 3, 6 and 7 to the new master.
        const std::vector<int> made = {4, 0, 5};
        for (int slot : made) room.spawner->CreateMod(slot < 4 ? 1 : 2, slot);
        ASSERT_EQ(room.Bots().size(), 3u);
        // Raw pointers, to prove at the end that these slots still hold the same objects and not
        // replacements with equal ids.
        std::vector<engine::GameObject*> before;
        for (int slot : made) before.push_back(room.spawner->playersCurrent[static_cast<std::size_t>(slot)].get());
        const std::string oldName = room.rc->GetAIName(500004).value_or("");

        ASSERT_TRUE(room.client.LocalPlayer());
        room.spawner->OnMasterClientSwitched(*room.client.LocalPlayer());
        // Stops just short of the shortest wait, 1 s, so a bot created at once by the hand-over
        // would be caught.
        room.world.Run(0.9, 0.05);
        EXPECT_EQ(room.Bots().size(), 3u) << "the next one after a wait of 1 to 2 s";
        // Five bots at no more than 2 s apiece need 10 s; 12 leaves a margin.
        room.world.Run(12, 0.05);
        ASSERT_EQ(room.Bots().size(), 8u) << "every slot once";
        room.world.Run(2.5, 0.05);
        std::vector<bool> seen(Networked_Spawner::kSlots, false);
        for (Mob* mob : room.Bots()) {
            const int slot = mob->GetComponent<PlayerNetworkInfo>()->playerID - 500000;
            // Has to stop the test on failure, because slot indexes seen right after.
            ASSERT_TRUE(slot >= 0 && slot < Networked_Spawner::kSlots) << slot;
            EXPECT_FALSE(seen[static_cast<std::size_t>(slot)]) << "slot " << slot << " twice";
            seen[static_cast<std::size_t>(slot)] = true;
            EXPECT_TRUE(room.rc->GetAIName(500000 + slot).has_value());
        }
        EXPECT_EQ(room.rc->GetAIName(500004).value_or(""), oldName) << "a made bot keeps its identity";
        for (std::size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(room.spawner->playersCurrent[static_cast<std::size_t>(made[i])].get(), before[i]);
    }
    {
        // Before the bots were started a hand-over creates none.
        BotRoom fresh(false);
        fresh.spawner->OnMasterClientSwitched(*fresh.client.LocalPlayer());
        fresh.world.Run(20, 0.1);
        EXPECT_TRUE(fresh.Bots().empty());
    }
    GameSettings::ourTeam = 0;
}

TEST(BotSpawner, PrivateRoomGetsNoBots) {
    BotRoom room(true);
    room.spawner->SpawnMobs(1);
    room.world.Run(20, 0.1);
    EXPECT_TRUE(room.Bots().empty());
    // Still true, unlike in a quick-play room, so the refused call did not mark the bots as
    // started either.
    EXPECT_TRUE(room.rc->IsRespanwable());
}

}  // namespace

// The shipped bot templates, made as the master makes them: a room object of this client's offline room.
#include "tests/ai/EnemyFixture.h"

#include "ai/Enemy_Serialize.h"
#include "ai/Enemy_Weapon.h"
#include "ai/Mob.h"

#include <limits>

namespace {

using namespace enemytest;

// Checks that bots built from the content folder are wired the way the AI code expects, on the
// master and on a client that only receives. The fixture hooks its client into rt::NetObjects and
// NetworkCallbacks, opens an offline room and creates a scene, and only then do its tests make
// bots by template name. One test looks at a bot before and after its first world step, because
// that step turns the AI on; another fills in the identity fields and calls SetNameFlag by hand.
// The BotCopy test does without the fixture, since its client must be in no room, and pushes
// values straight into OnSerializeView.
class ShippedBots : public ::testing::Test {
protected:
    ShippedBots() {
        engine::SetLogToStderr(getenv("ENEMY_LOG") != nullptr);
        rt::NetObjects::Install(*world.rt, client);
        NetworkCallbacks::SetClient(&client);
        client.SetOfflineMode(true);
        client.CreateRoom("solo");
        engine::SceneManager::CreateScene("arena");
    }
    // The body runs before the members are destroyed, so both hooks let go of the client while it
    // still exists.
    ~ShippedBots() override {
        NetworkCallbacks::SetClient(nullptr);
        rt::NetObjects::Uninstall();
    }
    // Members are built in this order before the constructor body runs, and destroyed in reverse.
    // The client is given the queue, so it has to be declared below it.
    testworld::World world{"bots", std::filesystem::path(DROVASK_SOURCE_DIR) / "content"};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};
    engine::LogCapture logs;
};

TEST_F(ShippedBots, EachTeamsBotCarriesItsIdentityStreamsHitBoxesAndWeaponsAndRunsItsAIOnTheMaster) {
    for (int team : {1, 2}) {
        engine::GameObject* go = rt::NetObjects::InstantiateRoomObject("Bot" + std::to_string(team),
                                                                       {0, 0, 0}, engine::Quaternion());
        ASSERT_TRUE(go) << team;
        EXPECT_EQ(go->Tag(), "Player");
        auto* info = go->GetComponent<PlayerNetworkInfo>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->teamID, team);
        auto* hub = go->GetComponent<Enemy_Master>();
        ASSERT_TRUE(hub);
        EXPECT_TRUE(hub->networked);
        EXPECT_EQ(hub->pv.get(), rt::NetworkView::Of(*go));
        ASSERT_TRUE(hub->barTransform);
        EXPECT_EQ(hub->pv->observed.size(), 3u);
        // A null entry fails here too, as dynamic_cast on a null pointer gives null.
        for (auto& o : hub->pv->observed) EXPECT_TRUE(dynamic_cast<rt::StreamObserver*>(o.get()));

        auto* detection = go->GetComponent<Enemy_Detection>();
        auto* pursue = go->GetComponent<Enemy_NavPursue>();
        ASSERT_TRUE(detection && pursue);
        EXPECT_FALSE(detection->Enabled()) << "the AI starts off: the master switches it on";
        EXPECT_FLOAT_EQ(detection->detecRadius, 180);

        auto* reset = go->GetComponent<Enemy_Reset>();
        ASSERT_EQ(reset->hitBox.size(), 2u);
        // Collected in hitBox order, so the comparison with {2, 1} pins down which box comes first
        // as well as the values.
        std::vector<int> multipliers;
        for (auto& box : reset->hitBox) {
            ASSERT_TRUE(box);
            auto* relay = box->GetGameObject()->GetComponent<Enemy_TakeDamage>();
            ASSERT_TRUE(relay);
            multipliers.push_back(relay->damageMultiplier);
            EXPECT_EQ(relay->enemyMaster.get(), hub);
        }
        EXPECT_EQ(multipliers, (std::vector<int>{2, 1}));

        Mob* mob = go->GetComponent<Mob>();
        ASSERT_TRUE(mob);
        ASSERT_EQ(mob->weapons.size(), 10u);
        // Index and gunID must agree in all ten slots, so a swapped or repeated weapon fails even
        // when the count is right.
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(mob->weapons[i]);
            auto* w = mob->weapons[i]->GetComponent<Enemy_Weapon>();
            ASSERT_TRUE(w);
            EXPECT_EQ(w->gunID, i);
        }

        // The detection was off until here; this first step runs the start that enables it. The
        // two chest links are looked at only after the step.
        world.Step(0.05);
        EXPECT_TRUE(detection->Enabled()) << "the master's start";
        EXPECT_TRUE(pursue->Enabled());
        EXPECT_TRUE(go->GetComponent<engine::NavMeshAgent>()->Enabled());
        // The variable is the serializer component; the bone is its chest field.
        auto* chest = go->GetComponent<Enemy_Serialize>();
        ASSERT_TRUE(chest->chest) << "the body's chest bone";
        EXPECT_EQ(chest->chest->GetGameObject()->Name(), "Chest");
        auto* attack = go->GetComponent<Enemy_Attack>();
        ASSERT_TRUE(attack->chest) << "the spine the aim steers";
    }
}

// The name label and the flag of the shipped templates: a team-mate shows its name as typed, in green, with its
// slot's flag in its country's colours; an opponent shows neither; a country outside the textures keeps the flag.
TEST_F(ShippedBots, ATeamMateShowsItsNameAsTypedAndItsCountrysFlagAnOpponentNeither) {
    // Team 1 becomes ours, which makes the Bot1 cases team-mates and the Bot2 case an opponent.
    // The setting is static and outlives the test, hence the reset at the end.
    GameSettings::ourTeam = 1;
    struct Case {
        // The slot is added to 500000 for the player id and is also the expected index into
        // dostFlagMaterial; the country indexes bayrakTextures. In the first case id 500002 must
        // give material 2 carrying texture 3, while country 40 lies past the 16 textures.
        int team, slot, country;
        const char* name;
        bool shown;
        int texture;  // the country texture the flag takes; -1: unchanged
    } cases[] = {{1, 2, 3, "[FF0000]Ayla", true, 3}, {1, 1, 40, "Bora", true, -1}, {2, 6, 3, "Cem", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* go = rt::NetObjects::InstantiateRoomObject("Bot" + std::to_string(c.team), {0, 0, 0},
                                                                       engine::Quaternion());
        ASSERT_TRUE(go);
        auto* info = go->GetComponent<PlayerNetworkInfo>();
        Mob* mob = go->GetComponent<Mob>();
        ASSERT_TRUE(mob->nameLabel && mob->nameLabelTransform && mob->playerFlagMeshRenderer);
        // Sizes and entries are asserted up front because the checks below index both lists by
        // slot and by country.
        ASSERT_EQ(mob->dostFlagMaterial.size(), 8u);
        ASSERT_EQ(mob->bayrakTextures.size(), 16u) << "a texture per country";
        for (auto& m : mob->dostFlagMaterial) ASSERT_TRUE(m);
        for (auto& t : mob->bayrakTextures) ASSERT_TRUE(t);
        EXPECT_TRUE(mob->playerFlagMeshRenderer->GetTransform()->IsChildOf(mob->nameLabelTransform.get()))
            << "the flag shows with the label";
        // Taken before SetNameFlag, so that the cases with texture -1 can show by pointer that the
        // material was left alone.
        engine::Material* before = mob->playerFlagMeshRenderer->SharedMaterial();
        info->playerID = 500000 + c.slot;
        info->playerName = c.name;
        info->countryID = c.country;
        mob->SetNameFlag();
        EXPECT_EQ(mob->nameLabelTransform->GetGameObject()->ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(mob->nameLabel->PlainText(), c.name) << "shown literally";
            EXPECT_EQ(mob->nameLabel->color, engine::Color(0, 1, 0, 1));
        }
        engine::Material* flag = mob->playerFlagMeshRenderer->SharedMaterial();
        if (c.texture >= 0) {
            // This compares pointers: the renderer has to use the material from the list itself,
            // not an equal copy.
            EXPECT_EQ(flag, mob->dostFlagMaterial[static_cast<std::size_t>(c.slot)].get());
            EXPECT_EQ(flag->MainTexture(), mob->bayrakTextures[static_cast<std::size_t>(c.texture)].get());
        } else {
            EXPECT_EQ(flag, before);
        }
        go->SetActive(false);
    }
    GameSettings::ourTeam = 0;
}

// Another client's copy of a shipped bot: the chest takes the master's streamed rotation after its own frame's
// animation and aim; a rotation that is not finite, has no length or is not a rotation is dropped.
TEST(BotCopy, TheChestFollowsTheMastersStreamAndDropsWhatIsNoRotation) {
    testworld::World world{"botcopy", std::filesystem::path(DROVASK_SOURCE_DIR) / "content"};
    engine::MainThreadQueue queue;
    rt::Client client{{}, queue};  // in no room: not the master
    rt::NetObjects::Install(*world.rt, client);
    engine::SceneManager::CreateScene("arena");
    engine::GameObject* go = engine::Assets::InstantiateTemplate("Bot2", {0, 0, 0}, engine::Quaternion());
    ASSERT_TRUE(go);
    world.Step(0.02);
    auto* serialize = go->GetComponent<Enemy_Serialize>();
    ASSERT_TRUE(serialize && serialize->chest);
    // Plays one message from the master: a list of one value goes in through OnSerializeView, a
    // frame is run, and the chest's yaw is read back in degrees. The step must come before the
    // reading, as the chest takes the rotation within the frame.
    auto feed = [&](rt::Value v) {
        std::vector<rt::Value> values = {std::move(v)};
        rt::NetStream in(false, &values);
        serialize->OnSerializeView(in, rt::NetInfo{});
        world.Step(0.02);
        return serialize->chest->EulerAngles().y;
    };
    const engine::Quaternion aim = engine::Quaternion::Euler({0, 40, 0});
    // Has to come before the bad values: it leaves 40 degrees as the last good rotation, which
    // they must not displace.
    EXPECT_NEAR(feed(rt::Value(rt::Quaternion{aim.x, aim.y, aim.z, aim.w})), 40, 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        rt::Value v;
    } cases[] = {{"not a number", rt::Value(rt::Quaternion{nan, 0, 0, 1})},
                 {"infinite", rt::Value(rt::Quaternion{0, inf, 0, 1})},
                 {"no length", rt::Value(rt::Quaternion{0, 0, 0, 0})},
                 {"not a rotation", rt::Value(std::string("x"))}};
    // Each bad value gets a frame of its own, so still reading 40 shows that the last good
    // rotation stays in force.
    for (const Case& c : cases) EXPECT_NEAR(feed(c.v), 40, 0.5f) << c.what;
    rt::NetObjects::Uninstall();
}

}  // namespace

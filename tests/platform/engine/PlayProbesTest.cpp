/*
 * Checks a static registry where code registers named callbacks that are asked for their current
 * answer on demand. Each registration is owned by a handle, and dropping the handle takes the
 * probe away. Values, targets, players and groups are separate kinds, so a name used in one is not
 * found in another. Callbacks may change the registry while it is being read.
 */
#include <gtest/gtest.h>

#include "platform/engine/PlayProbes.h"

namespace {

using engine::PlayProbes;
using engine::ProbeHandle;
using engine::ProbeValue;

class PlayProbesTest : public ::testing::Test {
  protected:
    // The registry outlives a test, so it is emptied here to keep probes from reaching the next
    // one.
    void TearDown() override { PlayProbes::Clear(); }
};

TEST_F(PlayProbesTest, LatestProviderOfANameWinsUntilItsHandleGoes) {
    ProbeHandle first(PlayProbes::AddValue("roundState", [] { return ProbeValue{0.0}; }));
    {
        ProbeHandle later(PlayProbes::AddValue("roundState", [] { return ProbeValue{2.0}; }));
        EXPECT_EQ(std::get<double>(*PlayProbes::Value("roundState")), 2.0);
        EXPECT_EQ(PlayProbes::ValueNames(), std::vector<std::string>{"roundState"});
    }
    EXPECT_EQ(std::get<double>(*PlayProbes::Value("roundState")), 0.0);
    // Assigning an empty handle releases the registration the old one held.
    first = ProbeHandle();
    EXPECT_FALSE(PlayProbes::Value("roundState"));
    // A provider with nothing to say reads as missing; a target of the same name is its own kind.
    ProbeHandle quiet(PlayProbes::AddValue("ownHealth", [] { return std::optional<ProbeValue>(); }));
    EXPECT_FALSE(PlayProbes::Value("ownHealth"));
    EXPECT_FALSE(PlayProbes::Target("ownHealth"));
}

TEST_F(PlayProbesTest, ProvidersMayRegisterAndRemoveProbesWhileTheyAreAsked) {
    std::vector<ProbeHandle> made;
    ProbeHandle grower(PlayProbes::AddValue("grow", [&] {
        // Adding 64 probes from inside a provider would make a container of them grow in the
        // middle of the lookup, so the lookup must not rely on references or iterators into it.
        for (int i = 0; i < 64; ++i) made.emplace_back(PlayProbes::AddValue("x" + std::to_string(i), [] { return ProbeValue{true}; }));
        return ProbeValue{std::string("ok")};
    }));
    EXPECT_EQ(std::get<std::string>(*PlayProbes::Value("grow")), "ok");
    ProbeHandle players(PlayProbes::AddPlayers([&] {
        // Dropping these handles removes 64 probes while the player lists are still being
        // collected. The second provider must still be asked, and its players follow in order of
        // registration.
        made.clear();
        return std::vector<engine::ProbePlayer>{{"Bora", {1, 2, 3}}};
    }));
    ProbeHandle more(PlayProbes::AddPlayers([] { return std::vector<engine::ProbePlayer>{{"Ece", {}}}; }));
    auto all = PlayProbes::Players();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Bora");
    EXPECT_EQ(all[1].name, "Ece");
    EXPECT_TRUE(made.empty());
}

}  // namespace

namespace {

TEST_F(PlayProbesTest, AGroupOfMarksIsKeptApartFromThePlayers) {
    ProbeHandle players(PlayProbes::AddPlayers([] { return std::vector<engine::ProbePlayer>{{"me", {0, 0, 0}}}; }));
    // An unknown group gives no value, which differs from a group with an empty list.
    EXPECT_FALSE(PlayProbes::Group("monsters"));
    {
        ProbeHandle monsters(PlayProbes::AddGroup("monsters", [] {
            return std::vector<engine::ProbePlayer>{{"Wolf_0", {1, 1, 5}}, {"Wolf_1", {2, 1, 9}}};
        }));
        auto marks = PlayProbes::Group("monsters");
        ASSERT_TRUE(marks);
        ASSERT_EQ(marks->size(), 2u);
        EXPECT_EQ((*marks)[1].name, "Wolf_1");
        EXPECT_EQ(PlayProbes::Players().size(), 1u) << "marks are no players";
        EXPECT_FALSE(PlayProbes::Group("bots"));
        EXPECT_FALSE(PlayProbes::Value("monsters")) << "a group is its own kind";
    }
    EXPECT_FALSE(PlayProbes::Group("monsters")) << "gone with its handle";
}

}  // namespace

// The build asset names one weapon-statistics asset per combined index, and all of them load; its first object
// template is the avatar.
#include <gtest/gtest.h>

#include "foundation/GameDataBuild.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "player/PlayerNetwork.h"
#include "player/WeaponCatalog.h"

namespace {

// Checks each of the 57 statistics entries against the place that weapons::PlaceOf gives for the
// same index. The log capture has to start before the load, or errors logged while the assets load
// would be missed.
TEST(PlayerContent, BuildAssetHoldsTheWeaponTableInCombinedOrder) {
    engine::RuntimeOptions o;
    o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
    o.memoryPrefs = true;
    engine::Runtime rt(o);
    engine::LogCapture log;
    GameDataBuild* build = engine::Assets::Load<GameDataBuild>("GameDataBuild");
    ASSERT_NE(build, nullptr);
    ASSERT_EQ(build->weaponStats.size(), 57u);
    // The group sizes add up to 57, so they have to change together with the expected table size
    // and the loop bound.
    const std::array<int, 7> sizes = {5, 10, 10, 10, 12, 10, 0};
    for (int i = 0; i < 57; ++i) {
        const WeaponStats* s = build->weaponStats[static_cast<std::size_t>(i)];
        ASSERT_NE(s, nullptr) << i;
        auto place = weapons::PlaceOf(i, sizes);
        ASSERT_TRUE(place);
        EXPECT_GT(s->damage, 0) << s->name;
        EXPECT_GT(s->bulletsPerClip, 0) << s->name;
        // Only the last digit is compared: in the group of 12, a place of 10 matches a name ending
        // in 0. The name must not be empty, since back() reads its last character.
        EXPECT_EQ(s->remoteConfigName.back() - '0', place->place % 10) << s->remoteConfigName;
    }
    for (const auto& e : log.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

TEST(PlayerContent, BuildAssetsFirstObjectTemplateIsTheAvatar) {
    engine::RuntimeOptions o;
    o.contentRoot = std::string(DROVASK_SOURCE_DIR) + "/content";
    o.memoryPrefs = true;
    engine::Runtime rt(o);
    GameDataBuild* build = engine::Assets::Load<GameDataBuild>("GameDataBuild");
    ASSERT_NE(build, nullptr);
    // Fatal checks, since the lines below index the list and dereference its first entry.
    ASSERT_FALSE(build->resourcePrefabs.empty());
    ASSERT_TRUE(build->resourcePrefabs[0]);
    EXPECT_EQ(build->resourcePrefabs[0]->Name(), "PlayerAvatar");
    EXPECT_NE(build->resourcePrefabs[0]->GetComponent<PlayerNetwork>(), nullptr);
}

}  // namespace

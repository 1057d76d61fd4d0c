// Impact pools reused round-robin, edition by edition, and the pools that show nothing.
#include <gtest/gtest.h>

#include "foundation/GameDataManager.h"
#include "platform/engine/Engine.h"
#include "player/ParticleManager.h"

namespace {

class Pools : public ::testing::Test {
protected:
    Pools() : rt_(Options()) { engine::SceneManager::CreateScene("arena"); }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.memoryPrefs = true;
        return o;
    }
    ParticleManager::PS System(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<engine::ParticleSystem>();
    }
    // The build data of the edition, reached as the game reaches it.
    void Edition(GameDataBuild::Project p) {
        build_ = std::make_shared<GameDataBuild>();
        build_->project = p;
        auto* m = engine::GameObject::Create("data")->AddComponent<GameDataManager>();
        m->gameDataBuild = build_.get();
    }
    ParticleManager* Manager() { return engine::GameObject::Create("fx")->AddComponent<ParticleManager>(); }
    engine::Runtime rt_;
    std::shared_ptr<GameDataBuild> build_;
};

TEST_F(Pools, BloodTakesTheOldestSlotAndEmptyPoolsShowNothing) {
    Edition(GameDataBuild::Project::Drovask);
    ParticleManager* fx = Manager();
    fx->BloodParticle({1, 0, 0}, {0, 0, 1});  // an empty pool: nothing, no crash
    for (int i = 0; i < 3; ++i) fx->bloodParticles.push_back(System("blood"));
    for (int i = 0; i < 4; ++i) fx->BloodParticle({static_cast<float>(i), 0, 0}, {0, 0, 1});
    EXPECT_EQ(fx->bloodCounter, 1);
    EXPECT_FLOAT_EQ(fx->bloodParticles[0]->GetTransform()->Position().x, 3);  // the fourth restarted the first
    EXPECT_TRUE(fx->bloodParticles[1]->IsPlaying());
    fx->PlayParticle({}, {0, 0, 1}, TessikType::fire);  // no elemental impacts in this edition
    EXPECT_EQ(fx->particleCounter, 0);
    fx->ConcreteParticle({}, {0, 0, 1});
    EXPECT_EQ(fx->concreteCounter, 0);
}

TEST_F(Pools, TessikFillsTenOfEachTypeAndSharesOneCounter) {
    Edition(GameDataBuild::Project::Tessik);
    engine::GameObject* holder = engine::GameObject::Create("fxholder");
    holder->SetActive(false);
    ParticleManager* fx = holder->AddComponent<ParticleManager>();
    fx->fireParticle = System("fireTemplate");
    fx->iceParticle = System("iceTemplate");
    // A type outside the sixteen before any pool was chosen shows nothing.
    fx->PlayParticle({}, {0, 0, 1}, static_cast<TessikType>(40));
    EXPECT_EQ(fx->particleCounter, 0);
    holder->SetActive(true);
    ASSERT_EQ(fx->fireParticles.size(), 10u);
    EXPECT_EQ(fx->iceParticles.size(), 10u);
    EXPECT_TRUE(fx->waterParticles.empty());
    for (int i = 0; i < 10; ++i) fx->PlayParticle({static_cast<float>(i), 0, 0}, {0, 0, 1}, TessikType::fire);
    fx->PlayParticle({42, 0, 0}, {0, 0, 1}, TessikType::fire);  // the eleventh restarts the first
    EXPECT_FLOAT_EQ(fx->fireParticles[0]->GetTransform()->Position().x, 42);
    fx->PlayParticle({7, 0, 0}, {0, 0, 1}, TessikType::ice);  // one counter for every type
    EXPECT_FLOAT_EQ(fx->iceParticles[1]->GetTransform()->Position().x, 7);
    fx->PlayParticle({8, 0, 0}, {0, 0, 1}, static_cast<TessikType>(40));  // reuses the pool chosen last
    EXPECT_FLOAT_EQ(fx->iceParticles[2]->GetTransform()->Position().x, 8);
    fx->PlayParticle({9, 0, 0}, {0, 0, 1}, TessikType::water);  // an empty pool: nothing
    EXPECT_EQ(fx->particleCounter, 3);
    fx->BloodParticle({}, {0, 0, 1});
    EXPECT_EQ(fx->bloodCounter, 0);
}

}  // namespace

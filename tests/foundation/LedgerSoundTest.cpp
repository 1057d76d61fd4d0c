// The currency ledger with its labels and blinks, and the sound hub, on the fake clock.
#include <gtest/gtest.h>

#include "foundation/CoinController.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/foundation/World.h"

namespace {

using testworld::World;

// Exercises the currency ledger and the sound hub together: a gain in the ledger blinks a sprite,
// and the blinks show up as one-shots on the hub's two sources. The fixture builds a fresh world
// and save manager per test; the test then builds the hub, and the ledger where it needs one. Time
// moves through the world's Step and Run, so blink, clip and fade lengths follow from the step
// sizes. The hub has to be built before shots are counted, because the source pointers are null
// until then.
engine::AudioClip* Clip(const std::string& name, float length) {
    auto c = std::make_unique<engine::AudioClip>();
    c->length = length;
    return static_cast<engine::AudioClip*>(engine::Assets::Add(name, std::move(c)));
}

class LedgerSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>("ledger");
        // The store's paths come from the world's directories, so the world has to exist first.
        // TearDown drops the store before the world for the same reason.
        SaveManager::SetCredentialStore(std::make_shared<sdk::CredentialStore>(
            sdk::CredentialStore::Options{world->data / "credentials.bin", world->dir / "keys" / "key"}));
        engine::SceneManager::CreateScene("Menu");
        sm = engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        sm->LoadProfile("Spender");
    }
    void TearDown() override {
        SaveManager::SetCredentialStore(nullptr);
        world.reset();
    }
    SoundController* MakeHub() {
        auto* go = engine::GameObject::Create("Sounds");
        // The object stays inactive until its fields are filled, so start-up sees them. The
        // saved-volume test relies on this: source 0 has its volume set during start-up through a
        // list assigned after AddComponent.
        go->SetActive(false);
        auto* hub = go->AddComponent<SoundController>();
        go->AddComponent<engine::AudioSource>();
        for (int i = 0; i < 2; ++i) {
            auto* s = engine::GameObject::Create("Source" + std::to_string(i))->AddComponent<engine::AudioSource>();
            s->SetPlayOnAwake(false);
            sources[i] = s;
            hub->audioSources[static_cast<std::size_t>(i)] = s;
        }
        music = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
        music->SetPlayOnAwake(false);
        hub->backgroundGameEnd = music;
        // Source 1 is left out on purpose, so a volume change must reach source 0 and the music
        // but leave source 1 at 1.0.
        hub->ayarlanacakKaynaklar = {sources[0], music};
        hub->gem = Clip("gem", 100.0f);  // long clips: every cue stays counted
        hub->odul = Clip("odul", 100.0f);
        hub->clickSound = Clip("click", 0.2f);
        hub->negative = Clip("negative", 3.0f);
        for (int i = 0; i < 3; ++i) hub->sayac[static_cast<std::size_t>(i)] = Clip("count" + std::to_string(i), 0.5f);
        go->SetActive(true);
        world->Step(0.02);
        return hub;
    }
    CoinController* MakeLedger() {
        auto* go = engine::GameObject::Create("Ledger");
        go->SetActive(false);
        auto* ledger = go->AddComponent<CoinController>();
        coinLabel = engine::GameObject::Create("Coins")->AddComponent<ui::UILabel>();
        gemLabel = engine::GameObject::Create("Gems")->AddComponent<ui::UILabel>();
        // A marker text: if it is still there after start-up, the ledger has not written the coin
        // label.
        coinLabel->SetText("authored");
        sprite = engine::GameObject::Create("Blink")->AddComponent<ui::UISprite>();
        sprite->SetEnabled(false);
        burstObject = engine::GameObject::Create("Burst");
        burstObject->SetActive(false);
        burst = burstObject->AddComponent<engine::ParticleSystem>();
        ledger->totalCoinText = coinLabel;
        ledger->totalGemText = gemLabel;
        ledger->odulEffectSprite = sprite;
        ledger->cashGO = burstObject;
        ledger->cash = burst;
        go->SetActive(true);
        world->Step(0.02);
        return ledger;
    }
    // Counts one-shots still sounding, not all that were started; a finished clip drops out of the
    // number.
    int Shots(int i) { return sources[i]->OneShotCount(); }

    std::unique_ptr<World> world;
    SaveManager* sm = nullptr;
    engine::AudioSource* sources[2] = {};
    engine::AudioSource* music = nullptr;
    ui::UILabel *coinLabel = nullptr, *gemLabel = nullptr;
    ui::UISprite* sprite = nullptr;
    engine::GameObject* burstObject = nullptr;
    engine::ParticleSystem* burst = nullptr;
};

TEST_F(LedgerSoundTest, AddCoinShowsTheNewBalanceAtOnceAndBlinks26Times) {
    MakeHub();
    // Gold is set before the ledger exists, because the gem label is filled during the ledger's
    // start-up.
    sm->profile->SetTotalGold(9);
    CoinController* ledger = MakeLedger();
    EXPECT_EQ(gemLabel->text, "9");
    EXPECT_EQ(coinLabel->text, "authored");  // untouched until a coin operation
    // This goes past the ledger straight to the profile, so GetCoin has to read the profile and
    // not a stale copy.
    sm->profile->SetTotalCoin(1000);
    EXPECT_EQ(ledger->GetCoin(), 1000);

    ledger->AddCoin(250);
    EXPECT_EQ(coinLabel->text, "1250");
    EXPECT_EQ(sm->profile->TotalCoin(), 1250);
    EXPECT_EQ(CoinController::totalCoin, 1250);
    EXPECT_TRUE(burstObject->ActiveSelf());
    EXPECT_TRUE(burst->IsEmitting());
    int shownFrames = 0;
    for (int i = 0; i < 52; ++i) {  // 1.3 s in steps of 0.025 s
        world->Step(0.025);
        // The sprite is on in 26 of the 52 frames, so a blink takes two frames, 0.05 s, and 26
        // blinks fill the 1.3 s.
        shownFrames += sprite->Enabled() ? 1 : 0;
    }
    world->Step(0.025);
    EXPECT_EQ(Shots(0) + Shots(1), 26);
    EXPECT_EQ(shownFrames, 26);
    EXPECT_FALSE(sprite->Enabled());
    // A further second must add no shots, which shows that the blinking has ended.
    world->Run(1.0, 0.025);
    EXPECT_EQ(Shots(0) + Shots(1), 26);
}

TEST_F(LedgerSoundTest, ZeroGainMarksNothingAndSpendingHasNoFloor) {
    MakeHub();
    CoinController* ledger = MakeLedger();
    // Setup may already have marked a change, so the flag is cleared before the zero gain.
    sm->anyChange = false;
    ledger->AddCoin(0);
    EXPECT_FALSE(sm->anyChange);
    EXPECT_EQ(coinLabel->text, "0");
    sm->profile->SetTotalGold(20);
    // 20 - 30 gives -10: the balance goes below zero and is not clamped or refused. The later gain
    // of 15 then lands on 5.
    ledger->DecreaseGold(30);
    EXPECT_EQ(sm->profile->TotalGold(), -10);
    EXPECT_EQ(gemLabel->text, "-10");
    ledger->DecreaseCoin(5);
    EXPECT_EQ(coinLabel->text, "-5");
    ledger->AddGold(15);
    EXPECT_EQ(gemLabel->text, "5");
    EXPECT_EQ(ledger->GetGold(), 5);
}

TEST_F(LedgerSoundTest, OverlappingGainsBlinkSideBySide) {
    MakeHub();
    CoinController* ledger = MakeLedger();
    ledger->AddGold(1);
    // The first gain's 1.3 s of blinking is still running after 0.5 s. A restart or a shared timer
    // would lose shots, while independent runs give 26 + 26 = 52.
    world->Run(0.5, 0.025);
    ledger->AddGold(1);
    world->Run(2.0, 0.025);
    EXPECT_EQ(Shots(0) + Shots(1), 52);
    EXPECT_EQ(sm->profile->TotalGold(), 2);
}

TEST_F(LedgerSoundTest, OneShotsAlternateWhileSourceZeroPlays) {
    SoundController* hub = MakeHub();
    hub->PlayNegative();  // a long clip on source 0
    EXPECT_EQ(Shots(0), 1);
    hub->PlayClickSound();
    hub->PlayClickSound();
    EXPECT_EQ(Shots(0), 1);
    EXPECT_EQ(Shots(1), 2);  // overlapping on source 1
    // 3.5 s outlasts the 3 s clip and the 0.2 s clicks, so both sources are silent before the next
    // click.
    world->Run(3.5, 0.05);
    hub->PlayClickSound();
    EXPECT_EQ(Shots(0), 1);  // source 0 free again
}

TEST_F(LedgerSoundTest, CountdownPlaysTwoOneZeroThenNothing) {
    SoundController* hub = MakeHub();
    EXPECT_EQ(hub->sayacInt, 2);
    for (int i = 0; i < 3; ++i) {
        hub->PlaySayac();
        // The index drops after each cue: 2 becomes 1, then 0, then -1, where it stays.
        EXPECT_EQ(hub->sayacInt, 1 - i);
    }
    int before = Shots(0) + Shots(1);
    hub->PlaySayac();  // a fourth cue: nothing, no reading outside the table
    EXPECT_EQ(Shots(0) + Shots(1), before);
    EXPECT_EQ(hub->sayacInt, -1);
}

TEST_F(LedgerSoundTest, SavedVolumeAndFades) {
    // Stored before the hub is built, since the hub reads the saved volume at start-up.
    engine::PlayerPrefs::SetFloat("Ses", 0.6f);
    SoundController* hub = MakeHub();
    EXPECT_FLOAT_EQ(hub->kayitliVolume, 0.6f);
    EXPECT_FLOAT_EQ(sources[0]->Volume(), 0.6f);
    EXPECT_FLOAT_EQ(sources[1]->Volume(), 1.0f);  // not adjustable
    hub->SesAyarlari(0.3f);
    EXPECT_FLOAT_EQ(sources[0]->Volume(), 0.3f);
    // Adjusting the sources leaves the hub's saved volume field alone.
    EXPECT_FLOAT_EQ(hub->kayitliVolume, 0.6f);

    hub->kayitliVolume = 1;
    hub->backgroundSoundVolume = 0;
    hub->BackgroundMusic_Singleplayer(true);
    world->Run(2.0, 0.01);
    EXPECT_NEAR(hub->backgroundSoundVolume, 1.01f, 1e-4);  // 101 steps, the last one past the bound
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f);                 // the source clamps
    hub->BackgroundMusic_Singleplayer(false);
    world->Run(2.0, 0.01);
    // Falling from 1.01 in steps of 0.01 also ends one step past its bound, at -0.01, so this
    // field can lie outside 0 to 1.
    EXPECT_NEAR(hub->backgroundSoundVolume, -0.01f, 1e-4);
    EXPECT_EQ(SoundController::Static.get(), hub);
}

}  // namespace

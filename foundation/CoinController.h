#pragma once
// The ledger of the two currencies over the player record, with the balance labels and the gain effects.
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/ui/Widget.h"

class CoinController : public engine::Behaviour {
public:
    static inline engine::Ref<CoinController> Static;
    static inline int totalCoin = 0;
    static inline int totalGold = 0;

    engine::Ref<ui::UILabel> totalCoinText;
    engine::Ref<ui::UILabel> totalGemText;
    engine::Ref<ui::UISprite> odulEffectSprite;
    engine::Ref<ui::UISprite> odulEffectSpriteGem;
    engine::Ref<engine::GameObject> cashGO;
    engine::Ref<engine::ParticleSystem> cash;
    engine::Ref<engine::GameObject> goldGO;
    engine::Ref<engine::ParticleSystem> gold;

    void AddCoin(int gelenCoin);
    void AddGold(int gelenGem);
    void AddFacebookLoginGold(int gelenGem) { AddGold(gelenGem); }
    void DecreaseCoin(int gelenCoin);
    void DecreaseGold(int gidenGold);
    // Checked spends: take the amount only when the balance covers it (a negative amount is refused too);
    // false, and nothing taken, otherwise. Labels of the scene's ledger follow. Work without a ledger object.
    static bool SpendCoin(int amount);
    static bool SpendGold(int amount);
    int GetCoin();
    int GetGold();
    void PlayCashParticle();
    void PlayGoldParticle();
    void LoadDataFromWeb(int money) {}
    void LoadDataFromWebGold(int gold) {}

    void Awake() override { Static = this; }
    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine CoinLabel(int shown);
    engine::Routine Blink(bool coins);
    static void PlayBurst(engine::GameObject* go, engine::ParticleSystem* ps);
};
ENGINE_COMPONENT(CoinController)

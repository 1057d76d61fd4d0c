#pragma once
// Small menu features: the season-pass screen, the promoted-application reward and the developer gift.
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

// One reward cell of the pass (data only).
class PassReward : public engine::Behaviour {
public:
    enum class RewardType { skinCamo = 0, skinSpecial, gold, money, freeUpgradeDamage, freeUpgradeAccuracy,
                            freeUpgradeFireRate, moneyCase, skinCase, rentGun, keyChains };
    RewardType rewardType = RewardType::skinCamo;
    int rewardCount = 0;
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(PassReward)

class SeasonPass : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    std::vector<R<engine::GameObject>> seasonPass, freePass_Buttons, videoPass_Buttons;
    int passLevel = 0;

    // The pass's take buttons grant nothing yet, so every one stays hidden whatever the level.
    void PassUpdate();
    void DisableGetButtons();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(SeasonPass)

class AppInstalledCheck : public engine::Behaviour {
public:
    static constexpr int kPrize = 5000;
    std::string bundleID;
    engine::Ref<engine::GameObject> iconGO;
    bool odulVerildi = false;

    void CheckAppIsInstalled();
    bool IsAppInstalled() const;
    void GoToDownload();

    void Start() override;
    void OnApplicationFocus(bool focused) override;

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(AppInstalledCheck)

class GiftFromDeveloper : public engine::Behaviour {
public:
    static inline engine::Ref<GiftFromDeveloper> Static;
    engine::Ref<engine::GameObject> devGiftEkrani, devGiftButton;
    engine::Ref<ui::UILabel> giftAmountLabel;
    int giftAmount = 0;

    void OpenDevGift();
    void GetDevGift();

    void Awake() override { Static = this; }
    // The gift grants nothing, so its button stays hidden.
    void Start() override;

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(GiftFromDeveloper)

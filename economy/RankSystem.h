#pragma once
// The menu's rank corner: the rank icon, the growing rank prize and its collection into coins.
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class RankSystem : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    std::vector<R<engine::GameObject>> ranks;
    R<engine::GameObject> maskot, perde, rankCashEkrani, girisEkrani;
    R<ui::UILabel> cashText_Menu, cashText;
    R<ui::UIButton> collectButton_Menu;
    int rankType = 0;

    void RankEkraniAc();
    void GetRankPrize();
    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    void Refresh();
    engine::Routine RefreshLoop();
};
ENGINE_COMPONENT(RankSystem)

// The menu's level and experience bar, drawn from the profile when the menu starts.
class RewardSystemData;
class XpProgress : public engine::Behaviour {
public:
    static inline engine::Ref<XpProgress> Static;
    engine::Ref<RewardSystemData> rewardSystemData;
    engine::Ref<ui::UILabel> levelLabel, expLevel;
    engine::Ref<ui::UISlider> slider;
    float gelenXp = 0;
    int playerLevel = 0;
    float geciciDeger = 0;

    void ResetBar();
    void Start() override;

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(XpProgress)

#pragma once
// The 28-day login calendar: at most once a day the menu opens it on the next day's reward, taken once, or
// twice over after a rewarded video.
#include <string>
#include <vector>

#include "foundation/DailyRewardsData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class TimedRewardsManager : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;
    static inline R<TimedRewardsManager> Instance;
    static constexpr int kDays = 28;

    std::vector<R<DailyRewardsData>> dailyRewardsData;
    R<engine::GameObject> mainScenes, dailyRewardMenu, dailyRewardListPanel, dailyRewardOptionsPanel;
    std::vector<R<ui::UIButton>> rewardButtons;
    std::vector<R<engine::GameObject>> rewardComplateds;
    std::vector<R<ui::UISprite>> rewardUiSprites;
    std::vector<R<ui::UILabel>> rewardInfo;
    R<ui::UILabel> commonRewardInfo, doubleRewardInfo, rewardCollectedPopUPInfo;
    R<ui::UISprite> commonRewardSprite, doubleRewardSprite;
    R<engine::GameObject> commonRewardComplated, doubleRewardComplated, rewardCollectedPopUp, goToMenuButton, noVideoAds;
    R<ui::UIButton> commonGetRewardButton, doubleGetRewardButton;
    R<engine::GameObject> identificatorGetCommon, identificatorGetDouble, identificatorGoToMenu;

    int playedDays = 0;
    std::string sDate;
    bool identificatorGetCommonUsed = false, identificatorGetDoubleUsed = false, identificatorGoToMenuUsed = false;

    void GetReward_Hud();
    void GetCommonReward();
    void GetDoubleReward();
    void GiveDoubleReward();
    void ReturnOfferPanel();
    void BackToMenu();
    // Pays day `day`'s reward `multiplier` times and stores the day; false (logged) for a day with no data.
    bool Reward(int day, int multiplier);
    void DailyCheck();
    // Whether the calendar is open (the day list or the offers).
    bool IsOpen() const { return dailyRewardMenu && dailyRewardMenu->ActiveSelf(); }

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    void RefreshMarks();
    void OpenOn(int day);
    void Done(const R<engine::GameObject>& mark, const R<ui::UIButton>& button);
    engine::Routine InternetCheck();
    engine::Routine WatchVideoReady();
};
ENGINE_COMPONENT(TimedRewardsManager)

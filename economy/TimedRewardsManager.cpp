/*
 * Runs the login calendar from the date check to the payout. Start fills the day list and, after a
 * network check, DailyCheck compares today with the stored date and opens the next day.
 * GetReward_Hud then selects that day and shows the single and double offers, and Reward pays it
 * and stores the date and day count. The double takes a detour: GetDoubleReward only asks for the
 * video, and GiveDoubleReward pays. The stored PlayedDays counts paid days, which also makes it
 * the zero-based index of the next one.
 */
#include "economy/TimedRewardsManager.h"

#include "economy/AdPlacements.h"
#include "economy/Payout.h"
#include "economy/RewardWidgets.h"
#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"

using engine::PlayerPrefs;

namespace {
bool VideoOffered() { return AdPlacements::Static && AdPlacements::Static->gostermeyeHazir; }
}  // namespace

void TimedRewardsManager::Describe(engine::TypeBuilder& t) {
    using T = TimedRewardsManager;
    t.Field("dailyRewardsData", &T::dailyRewardsData);
    t.Field("mainScenes", &T::mainScenes);
    t.Field("dailyRewardMenu", &T::dailyRewardMenu);
    t.Field("dailyRewardListPanel", &T::dailyRewardListPanel);
    t.Field("dailyRewardOptionsPanel", &T::dailyRewardOptionsPanel);
    t.Field("rewardButtons", &T::rewardButtons);
    t.Field("rewardComplateds", &T::rewardComplateds);
    t.Field("rewardUiSprites", &T::rewardUiSprites);
    t.Field("rewardInfo", &T::rewardInfo);
    t.Field("commonRewardInfo", &T::commonRewardInfo);
    t.Field("commonRewardSprite", &T::commonRewardSprite);
    t.Field("commonRewardComplated", &T::commonRewardComplated);
    t.Field("commonGetRewardButton", &T::commonGetRewardButton);
    t.Field("doubleRewardInfo", &T::doubleRewardInfo);
    t.Field("doubleRewardSprite", &T::doubleRewardSprite);
    t.Field("doubleRewardComplated", &T::doubleRewardComplated);
    t.Field("doubleGetRewardButton", &T::doubleGetRewardButton);
    t.Field("rewardCollectedPopUp", &T::rewardCollectedPopUp);
    t.Field("rewardCollectedPopUPInfo", &T::rewardCollectedPopUPInfo);
    t.Field("goToMenuButton", &T::goToMenuButton);
    t.Field("noVideoAds", &T::noVideoAds);
    t.Field("identificatorGetCommon", &T::identificatorGetCommon);
    t.Field("identificatorGetDouble", &T::identificatorGetDouble);
    t.Field("identificatorGoToMenu", &T::identificatorGoToMenu);
    t.Method("GetReward_Hud", &T::GetReward_Hud);
    t.Method("GetCommonReward", &T::GetCommonReward);
    t.Method("GetDoubleReward", &T::GetDoubleReward);
    t.Method("ReturnOfferPanel", &T::ReturnOfferPanel);
    t.Method("BackToMenu", &T::BackToMenu);
}

void TimedRewardsManager::Awake() {
    // Each menu visit brings a calendar; the newest replaces the one kept from before.
    if (Instance && Instance.get() != this) engine::Destroy(Instance->GetGameObject());
    Instance = this;
    // Surviving scene loads is what leaves an earlier calendar for the next Awake to find and
    // destroy.
    engine::DontDestroyOnLoad(GetGameObject());
}

void TimedRewardsManager::Start() {
    // The sprite and data lists are parallel, one entry per day; the loop stops at the shorter
    // one, and a day without data keeps whatever its widgets already show.
    for (std::size_t k = 0; k < rewardUiSprites.size() && k < dailyRewardsData.size(); ++k) {
        const DailyRewardsData* d = dailyRewardsData[k].get();
        if (!d) continue;
        if (auto* s = rewardUiSprites[k].get()) s->SetSpriteName(d->spriteName);
        if (k < rewardInfo.size()) rewardui::Text(rewardInfo[k], std::to_string(d->amount) + " " + d->rewardInfo);
    }
    // All day buttons start hidden, so the one OpenOn shows later is the only day that can be
    // taken.
    for (auto& b : rewardButtons)
        if (b) b->GetGameObject()->SetActive(false);
    RefreshMarks();
    // RefreshMarks has just loaded playedDays, so this test must come after it. The calendar no
    // longer opens once 28 days are stored, nor while "Tutor" is 0.
    if (playedDays != kDays && PlayerPrefs::GetInt("Tutor", 0) != 0) StartCoroutine(InternetCheck());
    // Despite their names, these flags are true while a hint is still to be used: a stored 0, or
    // no value, gives true, and a stored 1 gives false.
    identificatorGetCommonUsed = PlayerPrefs::GetInt("GetCommon", 0) == 0;
    identificatorGetDoubleUsed = PlayerPrefs::GetInt("GetDouble", 0) == 0;
    identificatorGoToMenuUsed = PlayerPrefs::GetInt("GoToMenu", 0) == 0;
    // At most one hint is shown here. The single reward comes first; the double is pointed out
    // only when a video can be offered.
    if (identificatorGetCommonUsed)
        rewardui::Show(identificatorGetCommon, true);
    else if (identificatorGetDoubleUsed && VideoOffered())
        rewardui::Show(identificatorGetDouble, true);
}

// Reloads the stored day count and ticks that many days from the start of the list: a stored 3
// marks indexes 0, 1 and 2. It only shows marks and hides none.
void TimedRewardsManager::RefreshMarks() {
    playedDays = PlayerPrefs::GetInt("PlayedDays", 0);
    for (int k = 0; k < playedDays && k < static_cast<int>(rewardComplateds.size()); ++k)
        rewardui::Show(rewardComplateds[static_cast<std::size_t>(k)], true);
}

// Without a connection the routine ends with no retry, so the calendar stays shut until another
// Start. sDate has to be set before DailyCheck, which parses it, and Reward later stores the same
// string.
engine::Routine TimedRewardsManager::InternetCheck() {
    co_await engine::EndOfFrame();
    if (!Extension::CheckNet()) {
        engine::Log("Fail internet");
        co_return;
    }
    co_await engine::NextFrame();
    sDate = Extension::LocalNowSlashed();
    DailyCheck();
}

// Keeps the double button disabled and the no-video notice up, looking again each second. Once a
// video is offered it enables the button and ends, so later changes are not followed.
engine::Routine TimedRewardsManager::WatchVideoReady() {
    while (!VideoOffered()) {
        if (doubleGetRewardButton) doubleGetRewardButton->SetIsEnabled(false);
        rewardui::Show(noVideoAds, true);
        co_await engine::WaitForSeconds(1);
    }
    if (doubleGetRewardButton) doubleGetRewardButton->SetIsEnabled(true);
    rewardui::Show(noVideoAds, false);
}

// Takes the zero-based index of the next day. An index past the button list still opens the menu,
// but with no day button to press.
void TimedRewardsManager::OpenOn(int day) {
    rewardui::Show(mainScenes, false);
    rewardui::Show(dailyRewardMenu, true);
    if (day >= 0 && day < static_cast<int>(rewardButtons.size()) && rewardButtons[static_cast<std::size_t>(day)])
        rewardButtons[static_cast<std::size_t>(day)]->GetGameObject()->SetActive(true);
}

void TimedRewardsManager::DailyCheck() {
    if (engine::SceneManager::GetActiveScene().BuildIndex() == 1 ||
        engine::SceneManager::GetActiveScene().Name() == "Menu")
        StartCoroutine(WatchVideoReady());
    std::string old = PlayerPrefs::GetString("PlayDateOld", "");
    auto then = Extension::ParseSlashed(old);
    auto now = Extension::ParseSlashed(sDate);
    // An empty or unreadable stored date counts as never used.
    if (old.empty() || !then) {
        if (!old.empty()) engine::LogWarning("TimedRewardsManager: unreadable PlayDateOld; the calendar opens");
        // Nothing is stored when the calendar opens; the date moves on only in Reward. A day that
        // was shown but not taken is therefore offered again at the next check.
        playedDays = PlayerPrefs::GetInt("PlayedDays", 0);
        OpenOn(playedDays);
        return;
    }
    // The two dates fail differently: an unreadable stored date opens the calendar, an unreadable
    // current date leaves it closed.
    if (!now) return;
    // Whole days forward only: a clock set back opens nothing.
    auto days = std::chrono::duration_cast<std::chrono::hours>(*now - *then).count() / 24;
    // The division drops part days: 23 hours give 0 and open nothing, 25 give 1. A gap of 49 hours
    // gives 2 but still opens just one day, so missed days are neither skipped nor added up.
    if (days >= 1) {
        playedDays = PlayerPrefs::GetInt("PlayedDays", 0);
        OpenOn(playedDays);
    }
}

void TimedRewardsManager::GetReward_Hud() {
    rewardui::Click();
    // Counts from the stored value and not from the member, so pressing again selects the same
    // day. With 4 days stored, playedDays becomes 5 and the data index is 4. From here on the
    // member includes the day being taken, which is why the payouts use playedDays - 1.
    playedDays = PlayerPrefs::GetInt("PlayedDays", 0) + 1;
    rewardui::Show(dailyRewardListPanel, false);
    rewardui::Show(dailyRewardOptionsPanel, true);
    int day = playedDays - 1;
    if (day < 0 || day >= static_cast<int>(dailyRewardsData.size()) || !dailyRewardsData[static_cast<std::size_t>(day)]) {
        engine::LogError("TimedRewardsManager: no data for day " + std::to_string(day));
        return;
    }
    const DailyRewardsData& d = *dailyRewardsData[static_cast<std::size_t>(day)];
    rewardui::Text(commonRewardInfo, std::to_string(d.amount) + " " + d.rewardInfo);
    rewardui::Text(doubleRewardInfo, std::to_string(d.amount * 2) + " " + d.rewardInfo);
    if (commonRewardSprite) commonRewardSprite->SetSpriteName(d.spriteName);
    if (doubleRewardSprite) doubleRewardSprite->SetSpriteName(d.spriteName);
}

// Needs playedDays advanced by GetReward_Hud and sDate set by InternetCheck, because both are
// stored as they stand. An empty sDate would read as never used at the next check.
bool TimedRewardsManager::Reward(int day, int multiplier) {
    if (day < 0 || day >= static_cast<int>(dailyRewardsData.size()) || !dailyRewardsData[static_cast<std::size_t>(day)]) {
        engine::LogError("TimedRewardsManager: no data for day " + std::to_string(day) + "; nothing paid");
        return false;
    }
    const DailyRewardsData& d = *dailyRewardsData[static_cast<std::size_t>(day)];
    // The date and day count are stored ahead of the payout, so once the data check has passed the
    // day counts as taken whatever the reward type.
    PlayerPrefs::SetString("PlayDateOld", sDate);
    PlayerPrefs::SetInt("PlayedDays", playedDays);
    rewardui::Click();
    int paid = multiplier * d.amount;
    switch (d.rewardType) {
        case DailyRewardsData::RewardType::cash: economy::PayCoins(paid); break;
        case DailyRewardsData::RewardType::gold: economy::PayGold(paid); break;
        case DailyRewardsData::RewardType::gunRent: {
            SaveManager* sm = SM::sm();
            Profile* p = sm && sm->profile ? sm->profile.get() : nullptr;
            if (!p) {
                engine::LogError("TimedRewardsManager: no player record; the rent is lost");
                break;
            }
            // The order must match the numeric values of gunType, since the class is used directly
            // as the index: 0 picks the SMG list and 4 the machine gun list.
            std::optional<PairList>* lists[] = {&p->SMG_Kiralandi(), &p->Rifle_Kiralandi(), &p->Shotgun_Kiralandi(),
                                                &p->Sniper_Kiralandi(), &p->MachineGun_Kiralandi()};
            int c = static_cast<int>(d.gunType);
            if (c < 0 || c > 4) {
                engine::LogError("TimedRewardsManager: no weapon class " + std::to_string(c));
                break;
            }
            // For a rent, the multiplied amount is the quantity handed to the rental list, so an
            // amount of 3 taken double passes 6.
            Profile::SetSilahKiralandi(*lists[c], d.gunID, paid);
            SaveManager::MarkChange();
            break;
        }
    }
    rewardui::Text(rewardCollectedPopUPInfo, std::to_string(paid) + " " + d.rewardInfo);
    return true;
}

// Closes one offer: its mark is shown, its button hidden, and the options panel gives way to the
// collected popup.
void TimedRewardsManager::Done(const R<engine::GameObject>& mark, const R<ui::UIButton>& button) {
    rewardui::Show(mark, true);
    if (button) button->GetGameObject()->SetActive(false);
    rewardui::Show(goToMenuButton, true);
    rewardui::Show(dailyRewardOptionsPanel, false);
    rewardui::Show(rewardCollectedPopUp, true);
}

void TimedRewardsManager::GetCommonReward() {
    if (!Reward(playedDays - 1, 1)) return;
    // Reward has just stored the new count, so this reload adds the mark for the day that was
    // paid.
    RefreshMarks();
    Done(commonRewardComplated, commonGetRewardButton);
    PlayerPrefs::SetInt("GetCommon", 1);
    if (identificatorGetDoubleUsed && VideoOffered()) {
        rewardui::Show(identificatorGetDouble, true);
    } else if (identificatorGoToMenuUsed) {
        rewardui::Show(identificatorGoToMenu, true);
        PlayerPrefs::SetInt("GoToMenu", 1);
    }
}

void TimedRewardsManager::GetDoubleReward() {
    // The double pays in the video's reward callback only.
    if (auto* ads = AdPlacements::Static.get()) ads->VideoReklami_DailyRewards();
    rewardui::Click();
    // The hint counts as used from the press, whether or not the video goes on to pay.
    PlayerPrefs::SetInt("GetDouble", 1);
    if (identificatorGoToMenuUsed) {
        rewardui::Show(identificatorGoToMenu, true);
        PlayerPrefs::SetInt("GoToMenu", 1);
    }
}

// Pays twice the amount of the selected day, so 50 becomes 100. Both offers are then closed, and
// the single one can no longer be taken from the panel.
void TimedRewardsManager::GiveDoubleReward() {
    if (!Reward(playedDays - 1, 2)) return;
    RefreshMarks();
    Done(doubleRewardComplated, doubleGetRewardButton);
    Done(commonRewardComplated, commonGetRewardButton);
}

void TimedRewardsManager::ReturnOfferPanel() {
    rewardui::Show(rewardCollectedPopUp, false);
    rewardui::Show(dailyRewardOptionsPanel, true);
    rewardui::Click();
}

void TimedRewardsManager::BackToMenu() {
    rewardui::Show(mainScenes, true);
    rewardui::Show(dailyRewardMenu, false);
    rewardui::Click();
}

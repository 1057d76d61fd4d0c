/*
 * Runs separate menu features that share little beyond the widget helpers. SeasonPass hides its
 * take buttons and reads the saved level. AppInstalledCheck pays a one-time prize once the
 * promoted application is found on the device, testing at start and whenever focus returns.
 * GiftFromDeveloper opens and closes its screen.
 */
#include "economy/SeasonPass.h"

#include "economy/Payout.h"
#include "economy/RewardWidgets.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/Services.h"

using engine::PlayerPrefs;

void PassReward::Describe(engine::TypeBuilder& t) {
    static const bool names = [] {
        // The numbers must follow the order of RewardType, since the two lists are kept by hand.
        engine::RegisterEnumNames(typeid(RewardType),
                                  {{"skinCamo", 0}, {"skinSpecial", 1}, {"gold", 2}, {"money", 3},
                                   {"freeUpgradeDamage", 4}, {"freeUpgradeAccuracy", 5}, {"freeUpgradeFireRate", 6},
                                   {"moneyCase", 7}, {"skinCase", 8}, {"rentGun", 9}, {"keyChains", 10}});
        return true;
    }();
    (void)names;
    t.Field("rewardType", &PassReward::rewardType);
    t.Field("rewardCount", &PassReward::rewardCount);
}

void SeasonPass::Describe(engine::TypeBuilder& t) {
    t.Field("seasonPass", &SeasonPass::seasonPass);
    t.Field("freePass_Buttons", &SeasonPass::freePass_Buttons);
    t.Field("videoPass_Buttons", &SeasonPass::videoPass_Buttons);
    t.Method("PassUpdate", &SeasonPass::PassUpdate);
}

void SeasonPass::DisableGetButtons() {
    for (auto& b : freePass_Buttons) rewardui::Show(b, false);
    for (auto& b : videoPass_Buttons) rewardui::Show(b, false);
}

void SeasonPass::PassUpdate() {
    DisableGetButtons();
    passLevel = PlayerPrefs::GetInt("PassLevel", 0);
}

void AppInstalledCheck::Describe(engine::TypeBuilder& t) {
    t.Field("bundleID", &AppInstalledCheck::bundleID);
    t.Field("iconGO", &AppInstalledCheck::iconGO);
    t.Method("GoToDownload", &AppInstalledCheck::GoToDownload);
}

void AppInstalledCheck::Start() {
    // Hidden first because CheckAppIsInstalled returns without touching the icon once the prize
    // has been paid.
    rewardui::Show(iconGO, false);
    CheckAppIsInstalled();
}

// Catches the player coming back from the store page, when the application may have just been
// installed.
void AppInstalledCheck::OnApplicationFocus(bool focused) {
    if (focused) CheckAppIsInstalled();
}

bool AppInstalledCheck::IsAppInstalled() const {
    auto* s = sdk::Services::Instance();
    // Missing services, an empty id and a thrown standard exception all count as not installed, so
    // a failed query leaves the prize open for a later check.
    if (!s || bundleID.empty()) return false;
    try {
        return s->Os().IsApplicationInstalled(bundleID);
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("AppInstalledCheck: ") + e.what());
        return false;
    }
}

void AppInstalledCheck::CheckAppIsInstalled() {
    if (PlayerPrefs::GetInt("DownloadPrize", 0) == 1) {
        odulVerildi = true;
        return;
    }
    if (IsAppInstalled()) {
        // Saved before paying, so later checks stop at the test above and do not pay again.
        PlayerPrefs::SetInt("DownloadPrize", 1);
        economy::PayCoins(kPrize);
        odulVerildi = true;
        rewardui::Show(iconGO, false);
    } else {
        rewardui::Show(iconGO, true);
    }
}

void AppInstalledCheck::GoToDownload() {
    // Pays nothing itself; the prize comes from a later check, such as the one on the next focus.
    if (auto* s = sdk::Services::Instance()) s->Os().OpenStorePage(bundleID);
    rewardui::Click();
}

void GiftFromDeveloper::Describe(engine::TypeBuilder& t) {
    t.Field("devGiftEkrani", &GiftFromDeveloper::devGiftEkrani);
    t.Field("devGiftButton", &GiftFromDeveloper::devGiftButton);
    t.Field("giftAmountLabel", &GiftFromDeveloper::giftAmountLabel);
    t.Field("giftAmount", &GiftFromDeveloper::giftAmount);
    t.Method("OpenDevGift", &GiftFromDeveloper::OpenDevGift);
    t.Method("GetDevGift", &GiftFromDeveloper::GetDevGift);
}

void GiftFromDeveloper::Start() { rewardui::Show(devGiftButton, false); }

void GiftFromDeveloper::OpenDevGift() {
    rewardui::Text(giftAmountLabel, std::to_string(giftAmount));
    rewardui::Show(devGiftEkrani, true);
    rewardui::Click();
}

// Hides the button as well as the screen, so the gift cannot be reopened from it.
void GiftFromDeveloper::GetDevGift() {
    rewardui::Show(devGiftEkrani, false);
    rewardui::Show(devGiftButton, false);
    rewardui::Click();
}

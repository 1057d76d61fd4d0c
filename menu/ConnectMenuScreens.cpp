// The menu controller's screen handlers: moving between screens, the game-select and weapon screens, the
// player's name entry, the rate-us prompt, the gold-to-coin exchange and the information links.
//
// Sections: navigation; game-select and weapon screens; name entry; rate-us prompt; exchange; links.
#include "menu/ConnectMenu.h"
#include "menu/MenuWidgets.h"

#include "economy/QuestController.h"
#include "foundation/CoinController.h"
#include "foundation/DialogSystem.h"
#include "foundation/RemoteSettingsManager.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "menu/StatisticManager.h"
#include "online/PlayFabManager.h"
#include "platform/engine/Application.h"
#include "foundation/UserPrefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Tweeners.h"

using engine::PlayerPrefs;
using menuwidgets::SetLabel;
using menuwidgets::Show;

namespace {
// Moves the player between the menu's screens and carries out the small actions found on them.
// Most plain moves go through Navigate, which plays the click, shows one screen, hides others and
// sets the currency display. A typed name runs from EnterName, by way of the backend for a
// logged-in account, to ApplyName, which updates the profile, the statistics display and
// playerName. The rating handlers share the stored "RatePopUp" value, and once it is 1 RatePopUp
// asks no more. The remaining handlers exchange gold for coins and open links.
void Click() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}
void ShowWithTween(const engine::Ref<engine::GameObject>& go) {
    if (!go) return;
    go->SetActive(true);
    if (auto* tween = go->GetComponent<ui::TweenScale>()) {
        // Rewinding first lets the animation run from its start on each opening, not just the
        // first. A screen without a tween is simply shown.
        tween->ResetToBeginning();
        tween->SetEnabled(true);
    }
}
// Counts characters of UTF-8 text, not bytes, by skipping continuation bytes (binary 10xxxxxx).
// "Ayşe" takes 5 bytes but counts as 4, so EnterName's length rule treats accented letters like
// plain ones.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

// ---- navigation ----

void ConnectMenu::Navigate(const GO& shown, bool tween, std::initializer_list<GO> hidden, Currency currency) {
    // Handlers that go through here need no Click of their own.
    Click();
    if (tween) ShowWithTween(shown);
    else Show(shown, true);
    // Hiding comes after showing, so a screen named in both places would end up hidden.
    for (const GO& g : hidden) Show(g, false);
    if (currency != Currency::Unchanged) Show(gold_money_buttons, currency == Currency::Shown);
}

void ConnectMenu::ScoreboardAc() { Navigate(scoreboardEkrani, false, {girisEkrani}, Currency::Unchanged); }
void ConnectMenu::ScoreboardKapa() { Navigate(girisEkrani, false, {scoreboardEkrani}, Currency::Unchanged); }
void ConnectMenu::SelectGameModeEkrani() { Navigate(modeSelectEkrani, false, {girisEkrani}, Currency::Unchanged); }
void ConnectMenu::MenuFromSelectGameMode() { Navigate(girisEkrani, true, {modeSelectEkrani}, Currency::Unchanged); }
void ConnectMenu::OurTeam() { Navigate(ourTeamEkrani, false, {girisEkrani}, Currency::Unchanged); }
void ConnectMenu::OurTeam_Back() { Navigate(girisEkrani, true, {ourTeamEkrani}, Currency::Unchanged); }
void ConnectMenu::YoutubeVideoAc() { Navigate(videolarEkrani, false, {girisEkrani}, Currency::Hidden); }
void ConnectMenu::YoutubeVideoKapa() { Navigate(girisEkrani, true, {videolarEkrani}, Currency::Shown); }
void ConnectMenu::SpinEkraniAc() {
    // Sounds in addition to the click that Navigate plays.
    if (SoundController* s = SoundController::Static.get()) s->PlayCasino();
    Navigate(spinEkrani, false, {girisEkrani}, Currency::Shown);
}
void ConnectMenu::SpinEkraniKapa() { Navigate(girisEkrani, true, {spinEkrani}, Currency::Shown); }
void ConnectMenu::FreeMoneyAC() {
    Navigate(freeMoneyPanel, false, {girisEkrani, yetersizParaEkrani}, Currency::Unchanged);
}
void ConnectMenu::FreeMoneyBack() { Navigate(girisEkrani, true, {freeMoneyPanel}, Currency::Shown); }
void ConnectMenu::YetersizGoldBack() { Navigate(girisEkrani, true, {yetersizGoldEkrani}, Currency::Shown); }
void ConnectMenu::AnaSettingAc() { Navigate(anaSettingEkrani, false, {girisEkrani}, Currency::Hidden); }
void ConnectMenu::AnaSettingsKapa() { Navigate(girisEkrani, true, {anaSettingEkrani}, Currency::Shown); }
void ConnectMenu::KontrolSetting() { Navigate(kontrolSettingEkrani, false, {anaSettingEkrani}, Currency::Unchanged); }
void ConnectMenu::GraphicSettingAc() { Navigate(graphicSettingEkrani, true, {anaSettingEkrani}, Currency::Unchanged); }
void ConnectMenu::GraphicSettingKapa() { Navigate(girisEkrani, true, {graphicSettingEkrani}, Currency::Shown); }
void ConnectMenu::ProfileEkraniAc() { Navigate(profileEkrani, true, {girisEkrani}, Currency::Hidden); }
void ConnectMenu::ProfileEkraniKapa() { Navigate(girisEkrani, true, {profileEkrani}, Currency::Shown); }
void ConnectMenu::GameSelectBack() { Navigate(girisEkrani, true, {gameSelectEkrani}, Currency::Shown); }
void ConnectMenu::BackGunSelection() {
    // Lets LateUpdate leave its create-room branch; while the flag is set it keeps rewriting
    // roomName and builds no rows.
    createRoom = false;
    Navigate(girisEkrani, true, {silahSecimSahnesi, silahSecimEkrani, lobbyEkrani, createEkrani}, Currency::Shown);
}
void ConnectMenu::BackOuickLooby() {
    createRoom = false;
    // The weapon screen consists of this object and silahSecimEkrani, and both must be shown
    // together; BackGunSelection hides the pair.
    Show(silahSecimSahnesi, true);
    Navigate(silahSecimEkrani, true, {girisEkrani, lobbyEkrani, createEkrani}, Currency::Hidden);
}
void ConnectMenu::BackLobby() {
    QuickTeamFight();
    createRoom = false;
    Navigate(gameSelectEkrani, false, {girisEkrani, lobbyEkrani, createEkrani}, Currency::Hidden);
    if (silahSecimEkrani)
        if (auto* tween = silahSecimEkrani->GetComponent<ui::TweenScale>()) {
            tween->ResetToBeginning();
            tween->SetEnabled(true);
        }
}
void ConnectMenu::GoldToCoinAc() {
    Navigate(goldToCoinRoot, false, {main_Scenes}, Currency::Unchanged);
    // The panel is switched separately from its root: GoldToCoinKapa turns both off, so showing
    // the root alone would not bring the panel back.
    Show(goldToCoinPanel, true);
}
void ConnectMenu::GoldToCoinKapa() { Navigate(main_Scenes, false, {goldToCoinRoot, goldToCoinPanel}, Currency::Unchanged); }

// ---- game-select and weapon screens ----

void ConnectMenu::GameSelectEkraniAc() {
    PlayerPrefs::SetInt("SingleMode", 0);
    // Draws new bot names, countries and types and stores them in the preferences each time this
    // screen opens.
    DostRakipIsimBelirle();
    if (QuestController* q = QuestController::instance.get()) q->QuestVeriReset();
    mapKontrol = true;
    // Opening the screen falls back to the quick team mode: that flag is set and the other four
    // are cleared, so a mode chosen earlier does not linger.
    mapKontrolQuickTM = true;
    mapKontrolQuickDM = mapKontrolQuickNation = mapKontrol1v1 = mapKontrolCustom = false;
    Navigate(gameSelectEkrani, false, {silahSecimEkrani, silahSecimSahnesi, girisEkrani}, Currency::Shown);
    StartMapSecimKontrol();
}

void ConnectMenu::SilahSecimEkraninaGit() {
    PlayerPrefs::SetInt("GunBildirim", 1);
    Show(gunBildirim, false);
    if (SoundController* s = SoundController::Static.get()) s->PlayArmory();
    if (QuestController* q = QuestController::instance.get()) q->QuestVeriReset();
    Show(silahSecimSahnesi, true);
    ShowWithTween(silahSecimEkrani);
    Show(girisEkrani, false);
    Show(gold_money_buttons, true);
}

// For entry from the game-select screen, which the plain handler leaves showing.
void ConnectMenu::SilahSecimEkraninaGit_Inventory() {
    SilahSecimEkraninaGit();
    Show(gameSelectEkrani, false);
}

// ---- name entry ----

void ConnectMenu::IsilGirEkraniAc() {
    Click();
    Show(profileEkrani, false);
    ShowWithTween(profileIsimGirGo);
    Show(girisEkrani, false);
    Show(gold_money_buttons, false);
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // The field starts with the present name, or empty if there is none. EnterName compares
    // against the same name, so confirming it untouched changes nothing.
    SetLabel(inputLabel, p && p->username() ? *p->username() : std::string());
}

void ConnectMenu::ApplyName(const std::string& name) {
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    if (!p) return;
    // Must run before Setusername, since it needs the old name as well as the new one. A profile
    // without a name has nothing to carry over.
    if (p->username()) KeepUserPrefsOnRename(*p->username(), name);
    p->Setusername(name);
    if (StatisticManager* stats = StatisticManager::Static.get()) stats->ShowName(name);
    // JoinCreateRoom takes the player's nickname from this field, so the new name is used from the
    // next room entry on.
    playerName = name;
    // Comes last, when the profile already holds the new name.
    SM::sm()->SyncWithWebServer(nullptr, false);
}

void ConnectMenu::EnterName() {
    Click();
    Show(profileIsimGirGo, false);
    // The screen moves on before the name is examined, so a short or refused name does not hold
    // the player here. Until "Kayitli" is set the way leads to the control settings and not to the
    // main screen.
    if (PlayerPrefs::GetInt("Kayitli", 0) != 0) {
        ShowWithTween(girisEkrani);
        Show(gold_money_buttons, true);
    } else {
        Show(kontrolSettingEkrani, true);
    }
    const std::string typed = inputLabel ? inputLabel->Text() : std::string();
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    // A name needs at least four characters: "Ali" is dropped without a message, "Ayşe" goes on.
    // An unchanged name also stops here, which spares the backend a request.
    if (!p || CodePoints(typed) <= 3 || (p->username() && *p->username() == typed)) return;
    if (!PlayFabManager::IsClientLoggedIn()) {
        ApplyName(typed);  // a guest's name is its own
        return;
    }
    // An account's name is its display name on the backend: it changes here only once the backend took it.
    engine::Ref<ConnectMenu> self = this;
    // The answer can arrive after this method has returned, so the callback holds its own copy of
    // the text and a reference it can test.
    PlayFabManager::UpdateDisplayName(typed, [self, typed](bool ok, const PlayFabManager::ErrorOpt& error) {
        // The menu may have been destroyed while the request was under way.
        if (!self) return;
        if (!ok) {
            // Uses the backend's own reason if it sent one, else the general refusal text.
            const std::string why = error ? error->GetErrorString() : std::string(kNameRefused);
            engine::LogWarning("ConnectMenu: the name \"" + typed + "\" was refused: " + why);
            DialogSystem::Notify(why);
            return;
        }
        self->ApplyName(typed);
    });
}

// ---- rate-us prompt ----

engine::Routine ConnectMenu::RatePopUpGoster() {
    // The notice is taken down first; RatePopUp puts it back a second later if it is still due.
    Show(rateBildirim, false);
    co_await engine::WaitForSeconds(1);
    RatePopUp();
}

void ConnectMenu::RatePopUp() {
    // GoToRate, RateUs, GiveRate4_5 and RateBitir store this 1. CancelRate does not, so a
    // cancelled prompt can return.
    if (PlayerPrefs::GetInt("RatePopUp", 0) == 1) return;
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    if (!p) return;
    const int n = p->Win_Stat() + p->Lose_Stat() + p->Draw_Stat();
    // Opens the prompt at 4, 9, 14 and so on finished matches, counting wins, losses and draws. At
    // 5 matches just the notice below appears; at 3 neither does.
    if (n % 5 == 4) {
        Click();
        Show(rateEkraniPopUp, true);
    }
    if (n > 3) Show(rateBildirim, true);
}

void ConnectMenu::OpenStorePage() {
    const RemoteSettingsManager* rs = RemoteSettingsManager::Instance.get();
    // Without the remote settings the ordinary page is opened.
    engine::Application::OpenURL(rs && rs->PRO ? proStorePageUrl : storePageUrl);
}

void ConnectMenu::GoToRate() {
    Click();
    Show(rateEkraniPopUp, false);
    OpenStorePage();
    PlayerPrefs::SetInt("RatePopUp", 1);
}
void ConnectMenu::CancelRate() {
    Click();
    Show(rateEkraniPopUp, false);
}
void ConnectMenu::RateUs() {
    Click();
    Show(rateBildirim, false);
    PlayerPrefs::SetInt("RatePopUp", 1);
    Show(rateEkrani, true);
    Show(girisEkrani, false);
}
// Thanks the player without opening the store page; GiveRate4_5 builds on this and adds that step.
void ConnectMenu::GiveRate() {
    Click();
    Show(tesekkurEkrani, true);
    Show(rateEkrani, false);
}
void ConnectMenu::GiveRate4_5() {
    GiveRate();
    PlayerPrefs::SetInt("RatePopUp", 1);
    // The thanks screen is already up by now, so it is what the player finds on coming back from
    // the store.
    OpenStorePage();
}
void ConnectMenu::RateBitir() {
    Click();
    PlayerPrefs::SetInt("RatePopUp", 1);
    Show(tesekkurEkrani, false);
    ShowWithTween(girisEkrani);
}

// ---- exchange ----

void ConnectMenu::ExchangeGold(int gold, int coins) {
    Click();
    ::Profile* p = SM::sm() ? SM::Profile() : nullptr;
    CoinController* cc = CoinController::Static.get();
    // All conditions are tested before either balance is touched. Having exactly the price is
    // enough: 50 gold pays for an exchange of 50.
    if (!p || !cc || p->TotalGold() < gold) return;
    cc->AddCoin(coins);
    cc->DecreaseGold(gold);
}

// ---- links ----

void ConnectMenu::OpenLink(const std::string& url) {
    Click();
    // A link that is not configured still clicks but opens nothing.
    if (!url.empty()) engine::Application::OpenURL(url);
}

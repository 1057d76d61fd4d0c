// Sections: set-up and social widgets; social buttons; referral; log-out.
#include "online/FBscript.h"

#include "foundation/CoinController.h"
#include "foundation/RemoteSettingsManager.h"
#include "foundation/SaveManager.h"
#include "foundation/SoundController.h"
#include "online/FacebookManager.h"
#include "online/FirebaseManager.h"
#include "online/PlayFabManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/realtime/Network.h"
#include "platform/sdk/Services.h"
#include "platform/ui/TweenShortcuts.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void Click() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}

sdk::SocialNetwork* Social() {
    auto* services = sdk::Services::Instance();
    return services ? &services->Social() : nullptr;
}

// Asks the social network itself, not FacebookManager's IsLoggedIn flag, and counts missing
// services or an SDK still starting up as logged out.
bool LoggedIn() {
    sdk::SocialNetwork* s = Social();
    return s && s->IsInitialized() && s->IsLoggedIn();
}

// Shows the screen and replays its scale tween from the start.
void Open(const engine::Ref<engine::GameObject>& go) {
    if (!go) return;
    go->SetActive(true);
    engine::Transform* t = go->GetTransform();
    // An earlier scale tween still running would keep writing the scale, so it is stopped before
    // the reset to zero and the 0.3 second growth to full size.
    ui::tween::KillTweensOf(t);
    t->SetLocalScale({0, 0, 0});
    ui::tween::LocalScale(t, 1.0f, 0.3f);
}

}  // namespace

// ---- set-up and social widgets ----

void FBscript::Describe(engine::TypeBuilder& t) {
    t.Field("menuLogOn", &FBscript::menuLogOn);
    t.Field("referLogOn", &FBscript::referLogOn);
    t.Field("settingLogOut", &FBscript::settingLogOut);
    t.Field("userID", &FBscript::userID);
    t.Field("scoreText", &FBscript::scoreText);
    t.Field("referPrizeEkrani", &FBscript::referPrizeEkrani);
    t.Field("girisEkrani", &FBscript::girisEkrani);
    t.Field("perde", &FBscript::perde);
    t.Field("maskot", &FBscript::maskot);
    t.Field("referDetay", &FBscript::referDetay);
    t.Field("inviteButton", &FBscript::inviteButton);
    t.Field("getGoldsButton", &FBscript::getGoldsButton);
    t.Field("arkadasCompletedIcons", &FBscript::arkadasCompletedIcons);
    t.Field("arkadasProgressIcons", &FBscript::arkadasProgressIcons);
    t.Field("subject", &FBscript::subject);
    t.Field("body", &FBscript::body);
    t.Field("body_PRO", &FBscript::body_PRO);
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (FBscript::*)()>>{
             {"FacebookLoginWithReward", &FBscript::FacebookLoginWithReward}, {"LogInOut", &FBscript::LogInOut},
             {"ShareNative", &FBscript::ShareNative}, {"ReferEkraniAc", &FBscript::ReferEkraniAc},
             {"ReferEkraniKapa", &FBscript::ReferEkraniKapa}, {"CheckFriendReferSystem", &FBscript::CheckFriendReferSystem},
             {"Get150Coins", &FBscript::Get150Coins}, {"LogOut", &FBscript::LogOut}, {"LaterOffer", &FBscript::LaterOffer},
             {"GetFriends", &FBscript::GetFriends}, {"Share", &FBscript::Share}, {"ShareOG", &FBscript::ShareOG},
             {"Request", &FBscript::Request}, {"ShareWithUsers", &FBscript::ShareWithUsers},
             {"ScrenShotAl", &FBscript::ScrenShotAl}, {"Achievement", &FBscript::Achievement},
             {"Invite", &FBscript::Invite}, {"RequestPublishAction", &FBscript::RequestPublishAction}})
        t.Method(name, fn);
}

// On a first run InitFB only starts the SDK, so LoggedIn can still be false here and the
// logged-out widgets come up. The three WaitFor routines redraw the widgets once FacebookManager
// has the picture, name and score.
void FBscript::Start() {
    // Friend answers reach the screen through this hook, so it is set before the first request
    // goes out. It captures nothing, since the count is static and outlives the screen.
    FacebookManager::SetScreenFriendCount = [](int n) { arkadasSayisi = n; };
    if (FacebookManager* fb = FacebookManager::Instance()) fb->InitFB();
    DealWithFBMenus(LoggedIn());
    StartCoroutine(WaitForProfilePic());
    StartCoroutine(WaitForProfileName());
    StartCoroutine(WaitForScore());
    StartCoroutine(Kontrol());
    Show(settingLogOut, true);
}

void FBscript::OnDestroy() { FacebookManager::SetScreenFriendCount = nullptr; }

// When logged in, shows what FacebookManager already holds and starts a wait for what is still on
// its way; each wait ends by calling this method again. The logged-out branch leaves settingLogOut
// as it is.
void FBscript::DealWithFBMenus(bool loggedIn) {
    if (!loggedIn) {
        Show(referLogOn, true);
        Show(menuLogOn, true);
        return;
    }
    FacebookManager* fb = FacebookManager::Instance();
    if (!fb) return;
    fb->GetFriendsPlayingTheGame();
    Show(menuLogOn, false);
    Show(settingLogOut, true);
    Show(referLogOn, false);
    if (fb->ProfileName) {
        if (userID) userID->SetText("ID:" + fb->userFacebookID);
    } else {
        StartCoroutine(WaitForProfileName());
    }
    if (!fb->ProfilePic) StartCoroutine(WaitForProfilePic());
    if (!fb->scoreText)
        StartCoroutine(WaitForScore());
    else if (scoreText)
        scoreText->SetText(*fb->scoreText);
}

// Polls once per frame with no time limit. Without a login no name arrives, so the routine keeps
// waiting and picks up a login made later.
engine::Routine FBscript::WaitForProfileName() {
    for (;;) {
        FacebookManager* fb = FacebookManager::Instance();
        if (fb && fb->ProfileName) break;
        co_await engine::NextFrame();
    }
    DealWithFBMenus(LoggedIn());
    if (FacebookManager* fb = FacebookManager::Instance()) fb->GetFriendsPlayingTheGame();
}

engine::Routine FBscript::WaitForProfilePic() {
    for (;;) {
        FacebookManager* fb = FacebookManager::Instance();
        if (fb && fb->ProfilePic) break;
        co_await engine::NextFrame();
    }
    DealWithFBMenus(LoggedIn());
}

// A player with no score entry for this app keeps it waiting, because GetScore then leaves
// scoreText unset.
engine::Routine FBscript::WaitForScore() {
    for (;;) {
        FacebookManager* fb = FacebookManager::Instance();
        if (fb && fb->scoreText) break;
        co_await engine::NextFrame();
    }
    DealWithFBMenus(LoggedIn());
}

// Has no end of its own and brings the login widget back about 0.2 seconds after a session ends
// elsewhere. It only shows the widget; hiding it is left to DealWithFBMenus.
engine::Routine FBscript::Kontrol() {
    for (;;) {
        if (!LoggedIn()) Show(menuLogOn, true);
        co_await engine::WaitForSeconds(0.2f);
    }
}

// ---- social buttons ----

void FBscript::FBlogin() {
    sdk::SocialNetwork* s = Social();
    if (!s) return;
    // The login can outlast the screen, so the answer holds a Ref and tests it before touching the
    // widgets. FacebookManager is updated even if the screen is gone.
    engine::Ref<FBscript> self(this);
    s->LogInWithReadPermissions({"public_profile"}, [self](const sdk::LoginResult& r) {
        if (!r.error.empty()) {
            engine::LogError(r.error);
            return;
        }
        // The absence of an error does not prove a login, so the state is asked for again.
        bool in = LoggedIn();
        if (in) {
            if (FacebookManager* fb = FacebookManager::Instance()) {
                // Must be set before DealWithFBMenus runs, because GetFriendsPlayingTheGame
                // returns at once while this flag is false. GetProfile then requests the values
                // that the WaitFor routines poll for.
                fb->IsLoggedIn = true;
                fb->GetProfile();
            }
            engine::Log("FB is logged in");
        } else {
            engine::Log("FB is not logged in");
        }
        if (FBscript* me = self.get()) me->DealWithFBMenus(in);
    });
}

void FBscript::LogoutFB() {
    if (sdk::SocialNetwork* s = Social(); s && s->IsLoggedIn()) s->LogOut();
    DealWithFBMenus(LoggedIn());
}

void FBscript::FacebookLoginWithReward() {
    FBlogin();
    Click();
}

void FBscript::LogInOut() {
    if (LoggedIn())
        LogoutFB();
    else
        FBlogin();
}

void FBscript::ShareNative() {
    auto* services = sdk::Services::Instance();
    if (!services) return;
    sdk::ShareIntent intent;
    intent.subject = subject;
    RemoteSettingsManager* remote = RemoteSettingsManager::Instance.get();
    intent.text = remote && remote->PRO ? body_PRO : body;
    services->Os().StartShareIntent(intent);
}

void FBscript::LaterOffer() { Click(); }
void FBscript::GetFriends() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->GetFriendsPlayingTheGame();
}
void FBscript::Share() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->Share();
}
void FBscript::ShareOG() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->ShareViaGraph();
}
void FBscript::Request() { ShareWithUsers(); }
void FBscript::ShareWithUsers() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->ShareWithUsers();
}
void FBscript::ScrenShotAl() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->ScreenShot();
}
void FBscript::Achievement() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->GiveAchievement();
}
void FBscript::Invite() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->Invite();
}
void FBscript::RequestPublishAction() {
    if (FacebookManager* fb = FacebookManager::Instance()) fb->RequestPublishAction();
}

// ---- referral ----

void FBscript::ReferEkraniAc() {
    Click();
    // The two screens take turns, and ReferEkraniKapa reverses each of these four steps.
    Open(referPrizeEkrani);
    Show(girisEkrani, false);
    Show(perde, true);
    Show(maskot, false);
    if (LoggedIn())
        if (FacebookManager* fb = FacebookManager::Instance()) fb->GetFriendsPlayingTheGame();
}

void FBscript::ReferEkraniKapa() {
    Click();
    Open(girisEkrani);
    Show(referPrizeEkrani, false);
    Show(perde, false);
    Show(maskot, true);
}

void FBscript::CheckFriendReferSystem() {
    Click();
    StartCoroutine(ReferCheck());
}

// A goal is set while "FriendSystemRun" is 1; without one the screen offers the invite, never the reward.
static bool GoalSet() { return engine::PlayerPrefs::GetInt("FriendSystemRun", 0) == 1; }

// Chooses between reward and invite from a newly requested friend count. A logged-out player is
// only sent to log in; the routine ends there, and the check has to be pressed again.
engine::Routine FBscript::ReferCheck() {
    if (!LoggedIn()) {
        FBlogin();
        co_return;
    }
    if (FacebookManager* fb = FacebookManager::Instance()) fb->GetFriendsPlayingTheGame();
    // Nothing here signals that the friends answer has come, so it gets one second; if it is
    // slower, the last known count is used.
    co_await engine::WaitForSeconds(1.0f);
    hedefArkadasSayisi = engine::PlayerPrefs::GetInt("HedefFriendCount", 0);
    bool reached = GoalSet() && arkadasSayisi >= hedefArkadasSayisi;
    Show(getGoldsButton, reached);
    Show(inviteButton, !reached);
    FriendCheckIconsDuzenle(arkadasSayisi, hedefArkadasSayisi);
}

void FBscript::ShowIcons(bool allCompleted) {
    for (auto& icon : arkadasCompletedIcons) Show(icon, allCompleted);
    for (auto& icon : arkadasProgressIcons) Show(icon, !allCompleted);
}

// Draws the progress towards a goal. With 6 friends and a goal of 8 the text is "6/8" and gained
// is 6 - 8 + 3 = 1, so the first completed icon replaces its progress icon. With 4 friends gained
// is -1 and the loop does not run.
void FBscript::FriendCheckIconsDuzenle(int count, int goal) {
    if (referDetay) referDetay->SetText(std::to_string(count) + "/" + std::to_string(goal));
    if (count >= goal) return ShowIcons(true);
    // Puts all icons back first, so that marks from an earlier, higher count do not linger.
    ShowIcons(false);
    const int gained = count - goal + kFriendsPerReward;
    // The two icon lists are filled separately and may differ in length, so each has its own
    // bound.
    for (int i = 0; i < gained && i < static_cast<int>(arkadasCompletedIcons.size()); ++i) {
        Show(arkadasCompletedIcons[static_cast<std::size_t>(i)], true);
        if (i < static_cast<int>(arkadasProgressIcons.size())) Show(arkadasProgressIcons[static_cast<std::size_t>(i)], false);
    }
}

// Closes the referral screen, pays if the goal is met, then redraws against the stored goal. With
// 9 friends and a goal of 8 it adds 150 gold and sets the goal to 9 + 3 = 12; the text becomes
// "9/12" and no icon is completed, as gained is 0.
void FBscript::Get150Coins() {
    Show(inviteButton, true);
    Show(getGoldsButton, false);
    ShowIcons(true);
    ReferEkraniKapa();
    const int goal = engine::PlayerPrefs::GetInt("HedefFriendCount", 0);
    // Pays once per goal reached; the next goal is written with the payment, so a second press, or a friends
    // answer that is slow or never comes, pays nothing more.
    if (GoalSet() && arkadasSayisi >= goal) {
        if (CoinController* coins = CoinController::Static.get()) coins->AddGold(kReferralGold);
        engine::PlayerPrefs::SetInt("FriendCount", arkadasSayisi);
        // Counts from the present number of friends, not from the old goal: 14 friends against a
        // goal of 8 are paid once and lead to a goal of 17.
        engine::PlayerPrefs::SetInt("HedefFriendCount", arkadasSayisi + kFriendsPerReward);
        engine::PlayerPrefs::SetInt("FriendSystemRun", 1);
    }
    if (FacebookManager* fb = FacebookManager::Instance()) fb->GetFriendsPlayingTheGame();
    hedefArkadasSayisi = engine::PlayerPrefs::GetInt("HedefFriendCount", 0);
    FriendCheckIconsDuzenle(arkadasSayisi, hedefArkadasSayisi);
}

// ---- log-out ----

void FBscript::LogOut() {
    // The order matters: the connection and the other scene objects go first, then the account's
    // record is saved and replaced, and this object is destroyed near the end because its own
    // method is still running.
    Click();
    rt::Client& realtime = rt::Network::Instance();
    if (realtime.IsConnected()) realtime.Disconnect();
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (root != GetGameObject()) engine::Destroy(root);
    PlayFabManager::LogOut();
    if (SaveManager* sm = SM::sm()) {
        // The login is reset before SaveLocal runs and the profile is replaced only after it, so
        // the save still sees this account's record.
        if (sm->loginInfo) sm->loginInfo->ResetLogin();
        sm->SaveLocal(true);
        // The next login starts from no record: nothing of this account lands in the next one's file.
        sm->profile = std::make_shared<Profile>();
        sm->currentUsername.clear();
        sm->anyChange = false;
    }
    if (FirebaseManager* push = FirebaseManager::Instance()) {
        push->changedToken = false;
        push->syncingToken = false;
        push->syncedToken = false;
    }
    // Push delivery is told of the log-out as well, so that messages meant for this player stop
    // following the device.
    if (auto* services = sdk::Services::Instance()) services->Push().SetSession("");
    engine::Destroy(GetGameObject());
    engine::SceneManager::LoadScene(0);
}

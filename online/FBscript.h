#pragma once
// The menu's social screen: logged-in and logged-out social widgets, the player's social id and score, the
// referral reward (150 gold for every three more friends who play the game), the share sheet, the social
// buttons, and the full log-out of the game back to the start-up scene.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Widget.h"

class FBscript : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> menuLogOn, referLogOn, settingLogOut, referPrizeEkrani, girisEkrani, perde,
        maskot, inviteButton, getGoldsButton;
    engine::Ref<ui::UILabel> userID, scoreText, referDetay;
    std::vector<engine::Ref<engine::GameObject>> arkadasCompletedIcons, arkadasProgressIcons;

    static inline int arkadasSayisi = 0;
    int hedefArkadasSayisi = 0;
    std::string subject = "Drovask";
    std::string body = "JOIN THE BATTLE! \n https://drovask.example/store";
    std::string body_PRO = "JOIN THE BATTLE! \n https://drovask.example/store-pro";

    static constexpr int kReferralGold = 150;
    static constexpr int kFriendsPerReward = 3;

    void FacebookLoginWithReward();
    void LogInOut();
    void ShareNative();
    void ReferEkraniAc();
    void ReferEkraniKapa();
    void CheckFriendReferSystem();
    void Get150Coins();
    void LogOut();
    void LaterOffer();
    void GetFriends();
    void Share();
    void ShareOG();
    void Request();
    void ShareWithUsers();
    void ScrenShotAl();
    void Achievement();
    void Invite();
    void RequestPublishAction();

    void DealWithFBMenus(bool loggedIn);
    void FBlogin();
    void LogoutFB();
    void FriendCheckIconsDuzenle(int count, int goal);

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Kontrol();
    engine::Routine WaitForProfileName();
    engine::Routine WaitForProfilePic();
    engine::Routine WaitForScore();
    engine::Routine ReferCheck();
    void ShowIcons(bool allCompleted);
};
ENGINE_COMPONENT(FBscript)

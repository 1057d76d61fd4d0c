#pragma once
// The social-network wrapper kept across scenes: the player's social profile (name, id, 128 x 128 picture),
// the score for this application, the friends who play the game (the referral goal), shares and the
// screenshot post. Reached through Instance(), which makes the "FBManager" object on first use.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Texture.h"

class FacebookManager : public engine::Behaviour {
public:
    static inline engine::Ref<FacebookManager> _instance;
    // This application's id at the social network; fetched once per run.
    static inline std::optional<std::string> appID;

    bool IsLoggedIn = false;
    std::optional<std::string> ProfileName;
    // The signed-in player's square picture; null until it has been loaded.
    engine::Ref<engine::Texture2D> ProfilePic;
    std::string userFacebookID;
    std::string AppLinkURL;
    std::optional<std::string> scoreText;

    // Set by the menu's social screen while it lives: its count of friends who play the game.
    static inline std::function<void(int)> SetScreenFriendCount;

    static constexpr const char* kObjectName = "FBManager";
    static constexpr const char* kDefaultAppLink = "https://drovask.example/app";

    static FacebookManager* Instance();

    void InitFB();
    void GetProfile();
    void GetFriendsPlayingTheGame();
    void Share();
    void ShareViaGraph();
    void GiveAchievement();
    void ShareWithUsers();
    void ScreenShot();
    void Invite() {}
    void RequestPublishAction() {}

    // The referral goal: the friend count is shown; a new goal (count + 3) is set unless one is running.
    static void ArkadasSistemiReset(int friendCount);

    void Awake() override;
    static void Describe(engine::TypeBuilder& t);

private:
    void SetInit();
    static void OnHideGame(bool isGameShown);
    void GetScore();
    engine::Routine ScrenShotAl();
    std::unique_ptr<engine::Texture2D> picture_;
};
ENGINE_COMPONENT(FacebookManager)

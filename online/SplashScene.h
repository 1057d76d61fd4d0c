#pragma once
// The start-up scene: clears the persistent objects of an earlier visit, asks once for privacy consent, shows
// the game's title and, once a login has ended, loads the menu scene behind a progress bar.
#include <memory>
#include <string>

#include "foundation/SingletonComponent.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class SplashScene : public SingletonComponent<SplashScene> {
public:
    engine::Ref<ui::UILabel> gameTitle;
    engine::Ref<engine::GameObject> loadingGO, loginGo, privacyGO;
    engine::Ref<ui::UIProgressBar> sliderDegeri;
    std::string privacyPolicyUrl = "https://drovask.example/privacy";
    std::shared_ptr<engine::AsyncOperation> ao;

    // Persistent objects an earlier visit leaves behind, destroyed when the scene wakes.
    static constexpr const char* kLeftovers[] = {"ConnectMenu", "GameData",    "QuestController",
                                                 "FBManager",   "RankCounter", "TimedRewardsManager"};
    static constexpr const char* kPrivacyPref = "Privacy";

    void CheckPrivacy();
    void AcceptPrivacy();
    void ReadPolicy();
    void LoadMainMenu();

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder& t) {
        DescribeSingleton<SplashScene>(t);
        t.Field("gameTitle", &SplashScene::gameTitle);
        t.Field("loadingGO", &SplashScene::loadingGO);
        t.Field("loginGo", &SplashScene::loginGo);
        t.Field("privacyGO", &SplashScene::privacyGO);
        t.Field("sliderDegeri", &SplashScene::sliderDegeri);
        t.Field("privacyPolicyUrl", &SplashScene::privacyPolicyUrl);
        t.Method("AcceptPrivacy", &SplashScene::AcceptPrivacy);
        t.Method("ReadPolicy", &SplashScene::ReadPolicy);
    }

private:
    void DestroyLeftovers();
    engine::Routine LoadMainMenuIE();
};
ENGINE_COMPONENT(SplashScene)

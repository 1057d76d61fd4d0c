/*
 * Runs the start-up scene from waking to the menu. Awake registers the instance and removes
 * leftovers, then Start picks the privacy or the login panel from a stored preference and fills in
 * the title. Accepting stores the consent and moves on to the login panel. LoadMainMenu then swaps
 * that panel for the loading one and runs a coroutine that loads the menu scene while feeding the
 * progress bar.
 */
#include "online/SplashScene.h"

#include <vector>

#include "foundation/GameDataManager.h"
#include "foundation/SoundController.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Screen.h"

namespace {
constexpr int kMenuScene = 1;

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Click() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}
}  // namespace

void SplashScene::Awake() {
    SetInstance();
    DestroyLeftovers();
}

// Only objects kept from an earlier visit go (this scene carries objects of the same names of its own), and at
// once, so that this scene's own singletons take their place when they wake.
void SplashScene::DestroyLeftovers() {
    // Matches are collected first and destroyed afterwards, so the walk over all objects is over
    // before any of them goes. Only root objects qualify, so no entry can be destroyed along with
    // another entry's parent.
    engine::Scene own = GetGameObject()->GetScene();
    std::vector<engine::GameObject*> doomed;
    for (const char* name : kLeftovers)
        for (engine::GameObject* go : engine::detail::AllObjects())
            if (go->IsAlive() && go->Name() == name && !go->GetTransform()->Parent() && !(go->GetScene() == own))
                doomed.push_back(go);
    for (engine::GameObject* go : doomed) engine::DestroyImmediate(go);
}

void SplashScene::Start() {
    CheckPrivacy();
    // Without game data or its build record, the label keeps the text it already has.
    if (GameDataManager* data = GameDataManager::Instance.get(); data && data->gameDataBuild && gameTitle)
        gameTitle->SetText(data->gameDataBuild->gameName);
}

void SplashScene::CheckPrivacy() {
    SetActive(loadingGO.get(), false);
    // A missing preference reads as 0, so the first start shows the privacy panel.
    bool accepted = engine::PlayerPrefs::GetInt(kPrivacyPref, 0) == 1;
    SetActive(loginGo.get(), accepted);
    SetActive(privacyGO.get(), !accepted);
}

void SplashScene::AcceptPrivacy() {
    Click();
    engine::PlayerPrefs::SetInt(kPrivacyPref, 1);
    SetActive(loginGo.get(), true);
    SetActive(loadingGO.get(), false);
    SetActive(privacyGO.get(), false);
}

void SplashScene::ReadPolicy() {
    Click();
    engine::Application::OpenURL(privacyPolicyUrl);
}

void SplashScene::LoadMainMenu() { StartCoroutine(LoadMainMenuIE()); }

engine::Routine SplashScene::LoadMainMenuIE() {
    SetActive(loginGo.get(), false);
    SetActive(loadingGO.get(), true);
    engine::PlayerPrefs::SetInt("FromSingle", 0);
    auto resolution = engine::Screen::CurrentResolution();
    engine::PlayerPrefs::SetInt("NativeResolutionX", resolution.width);
    engine::PlayerPrefs::SetInt("NativeResolutionY", resolution.height);
    // The loading panel stays up for at least this second, however fast the load is.
    co_await engine::WaitForSeconds(1.0f);
    ao = engine::SceneManager::LoadSceneAsync(kMenuScene);
    if (!ao) co_return;
    // Progress is polled once per frame; the await hands control back to the engine, without which
    // this loop would hold up the frame.
    while (!ao->IsDone()) {
        if (sliderDegeri) sliderDegeri->SetValue(ao->Progress());
        co_await engine::NextFrame();
    }
}

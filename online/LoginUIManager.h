#pragma once
// The login panel: its sign-in and sign-up areas that slide in turn, their input rules and messages, and the
// buttons that start the login roads of LoginManager.
#include <string>

#include "foundation/SingletonComponent.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ease.h"

class LoginUIManager : public SingletonComponent<LoginUIManager> {
public:
    engine::Ref<engine::Transform> quarnelLoginPanelTransform;
    engine::Ref<engine::GameObject> quarnelLoginSignInArea, quarnelLoginSignUpArea;
    engine::Ref<ui::UIInput> quarnelLoginSignInAreaUsernameInput, quarnelLoginSignInAreaPasswordInput;
    engine::Ref<ui::UIInput> quarnelLoginSignUpAreaUsernameInput, quarnelLoginSignUpAreaPasswordInput,
        quarnelLoginSignUpAreaRePasswordInput;
    float quarnelLoginAreaTweenDuration = 0.2f;
    ui::tween::Ease quarnelLoginAreaTweenEase = ui::tween::Ease::InOutSine;

    static constexpr int kMinPasswordLength = 6;
    static constexpr float kSlideX = -135;

    void OnClickSignInButtonOnQuarnelLogin();
    void OnClickSignUpButtonOnQuarnelLogin();
    void OnClickGoToSignUpPanelButtonOnQuarnelLogin();
    void OnClickBackButtonOnQuarnelLogin();
    void OnClickLoginAsGuestButton();
    void OnClickLoginAsFacebookButton();
    void ResetQuarnelSignInAreaUI();
    void ResetQuarnelSignUpAreaUI();
    static bool IsUsername(const std::string& text);

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t);

private:
    void Slide(bool toSignUp);
};
ENGINE_COMPONENT(LoginUIManager)

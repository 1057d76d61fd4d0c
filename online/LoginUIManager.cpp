#include "online/LoginUIManager.h"

#include <regex>

#include "foundation/DialogSystem.h"
#include "foundation/SaveManager.h"
#include "foundation/ScreenFader.h"
#include "online/LoginManager.h"
#include "platform/sdk/CredentialStore.h"
#include "platform/ui/TweenShortcuts.h"

namespace {
std::string Value(const engine::Ref<ui::UIInput>& input) { return input ? input->Value() : std::string(); }
void Clear(const engine::Ref<ui::UIInput>& input) {
    if (input) input->SetValue("");
}
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
std::string TooShort() {
    return "Your password must be at least <b>" + std::to_string(LoginUIManager::kMinPasswordLength) +
           "</b> characters";
}
}  // namespace

void LoginUIManager::Describe(engine::TypeBuilder& t) {
    DescribeSingleton<LoginUIManager>(t);
    t.Field("quarnelLoginPanelTransform", &LoginUIManager::quarnelLoginPanelTransform);
    t.Field("quarnelLoginSignInArea", &LoginUIManager::quarnelLoginSignInArea);
    t.Field("quarnelLoginSignUpArea", &LoginUIManager::quarnelLoginSignUpArea);
    t.Field("quarnelLoginSignInAreaUsernameInput", &LoginUIManager::quarnelLoginSignInAreaUsernameInput);
    t.Field("quarnelLoginSignInAreaPasswordInput", &LoginUIManager::quarnelLoginSignInAreaPasswordInput);
    t.Field("quarnelLoginSignUpAreaUsernameInput", &LoginUIManager::quarnelLoginSignUpAreaUsernameInput);
    t.Field("quarnelLoginSignUpAreaPasswordInput", &LoginUIManager::quarnelLoginSignUpAreaPasswordInput);
    t.Field("quarnelLoginSignUpAreaRePasswordInput", &LoginUIManager::quarnelLoginSignUpAreaRePasswordInput);
    t.Field("quarnelLoginAreaTweenDuration", &LoginUIManager::quarnelLoginAreaTweenDuration);
    t.Method("OnClickSignInButtonOnQuarnelLogin", &LoginUIManager::OnClickSignInButtonOnQuarnelLogin);
    t.Method("OnClickSignUpButtonOnQuarnelLogin", &LoginUIManager::OnClickSignUpButtonOnQuarnelLogin);
    t.Method("OnClickGoToSignUpPanelButtonOnQuarnelLogin", &LoginUIManager::OnClickGoToSignUpPanelButtonOnQuarnelLogin);
    t.Method("OnClickBackButtonOnQuarnelLogin", &LoginUIManager::OnClickBackButtonOnQuarnelLogin);
    t.Method("OnClickLoginAsGuestButton", &LoginUIManager::OnClickLoginAsGuestButton);
    t.Method("OnClickLoginAsFacebookButton", &LoginUIManager::OnClickLoginAsFacebookButton);
    t.Method("ResetQuarnelSignInAreaUI", &LoginUIManager::ResetQuarnelSignInAreaUI);
    t.Method("ResetQuarnelSignUpAreaUI", &LoginUIManager::ResetQuarnelSignUpAreaUI);
}

void LoginUIManager::Start() {
    ScreenFader::Fade(false, nullptr);
    if (engine::Transform* panel = quarnelLoginPanelTransform.get()) {
        auto p = panel->LocalPosition();
        p.x = 0;
        panel->SetLocalPosition(p);
    }
    Show(quarnelLoginSignInArea, true);
    Show(quarnelLoginSignUpArea, false);
    sdk::CredentialStore* store = SaveManager::CredentialStore();
    auto stored = [store](const char* name) { return store ? store->Get(name).value_or("") : std::string(); };
    if (quarnelLoginSignInAreaUsernameInput)
        quarnelLoginSignInAreaUsernameInput->SetValue(stored(LoginManager::kUserEntry));
    if (quarnelLoginSignInAreaPasswordInput)
        quarnelLoginSignInAreaPasswordInput->SetValue(stored(LoginManager::kPassEntry));
}

void LoginUIManager::Update() {
    if (!quarnelLoginSignUpArea || !quarnelLoginSignUpArea->ActiveSelf()) return;
    if (!quarnelLoginSignInAreaUsernameInput || quarnelLoginSignInAreaUsernameInput->Value().empty()) return;
    static const std::regex kNotAllowed("[^a-zA-Z0-9 ]");
    const std::string& now = quarnelLoginSignInAreaUsernameInput->Value();
    std::string kept = std::regex_replace(now, kNotAllowed, "");
    if (kept != now) quarnelLoginSignInAreaUsernameInput->SetValue(kept);
}

bool LoginUIManager::IsUsername(const std::string& text) {
    static const std::regex kUsername("^[a-zA-Z0-9_ ]+$");
    return std::regex_match(text, kUsername);
}

void LoginUIManager::OnClickSignInButtonOnQuarnelLogin() {
    std::string user = Value(quarnelLoginSignInAreaUsernameInput), pass = Value(quarnelLoginSignInAreaPasswordInput);
    if (user.empty()) return void(DialogSystem::Notify("Username can't be empty, please write your user name"));
    if (pass.empty()) return void(DialogSystem::Notify("Password can't be empty, please write your password"));
    if (pass.size() < kMinPasswordLength) return void(DialogSystem::Notify(TooShort()));
    if (LoginManager* login = LoginManager::Instance()) login->LoginAsQuarnel(user, pass);
}

void LoginUIManager::OnClickSignUpButtonOnQuarnelLogin() {
    std::string user = Value(quarnelLoginSignUpAreaUsernameInput), pass = Value(quarnelLoginSignUpAreaPasswordInput),
                again = Value(quarnelLoginSignUpAreaRePasswordInput);
    const char* refusal = nullptr;
    if (user.empty()) refusal = "Username is empty";
    else if (pass.empty()) refusal = "Password is empty";
    else if (again.empty()) refusal = "Re-password is empty";
    if (refusal) return void(DialogSystem::Notify(refusal));
    if (pass.size() < kMinPasswordLength) return void(DialogSystem::Notify(TooShort()));
    if (pass != again) return void(DialogSystem::Notify("Passwords doesn't match."));
    if (user.size() < 4) return void(DialogSystem::Notify("Username need have at least 4 or more characters length."));
    if (!IsUsername(user)) return void(DialogSystem::Notify("Username contain not allowed characters."));
    if (LoginManager* login = LoginManager::Instance()) login->RegisterAsQuarnel(user, pass);
}

void LoginUIManager::OnClickGoToSignUpPanelButtonOnQuarnelLogin() {
    if (sdk::CredentialStore* store = SaveManager::CredentialStore()) {
        store->Set(LoginManager::kUserEntry, "");
        store->Set(LoginManager::kPassEntry, "");
    }
    ResetQuarnelSignUpAreaUI();
    Slide(true);
}

void LoginUIManager::OnClickBackButtonOnQuarnelLogin() { Slide(false); }

void LoginUIManager::Slide(bool toSignUp) {
    engine::Transform* panel = quarnelLoginPanelTransform.get();
    if (!panel) {
        Show(quarnelLoginSignInArea, !toSignUp);
        Show(quarnelLoginSignUpArea, toSignUp);
        return;
    }
    ui::tween::KillTweensOf(panel);
    engine::Ref<LoginUIManager> self(this);
    ui::tween::LocalMoveX(panel, kSlideX, quarnelLoginAreaTweenDuration)
        ->SetEase(quarnelLoginAreaTweenEase)
        .OnComplete([self, toSignUp] {
            LoginUIManager* me = self.get();
            if (!me || !me->quarnelLoginPanelTransform) return;
            Show(me->quarnelLoginSignInArea, !toSignUp);
            Show(me->quarnelLoginSignUpArea, toSignUp);
            ui::tween::LocalMoveX(me->quarnelLoginPanelTransform.get(), 0, me->quarnelLoginAreaTweenDuration)
                ->SetEase(me->quarnelLoginAreaTweenEase);
        });
}

void LoginUIManager::OnClickLoginAsGuestButton() {
    if (LoginManager* login = LoginManager::Instance()) login->LoginAsGuest();
}

void LoginUIManager::OnClickLoginAsFacebookButton() {
    if (LoginManager* login = LoginManager::Instance()) login->LoginAsFacebook();
}

void LoginUIManager::ResetQuarnelSignInAreaUI() {
    Clear(quarnelLoginSignInAreaUsernameInput);
    Clear(quarnelLoginSignInAreaPasswordInput);
}

void LoginUIManager::ResetQuarnelSignUpAreaUI() {
    Clear(quarnelLoginSignUpAreaUsernameInput);
    Clear(quarnelLoginSignUpAreaPasswordInput);
    Clear(quarnelLoginSignUpAreaRePasswordInput);
}

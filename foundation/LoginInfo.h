#pragma once
// How the player logged in last. The own-account password lives only in the protected credential store.
#include <string>
#include <string_view>

class LoginInfo {
public:
    enum class LoginMethod { None = 0, Facebook = 1, Quarnel = 2, Guest = 3 };

    LoginMethod loginMethod = LoginMethod::None;
    std::string usernameForQuarnelLoginMethod;
    // Held in memory only; never written to the login file.
    std::string passwordForQuarnelLoginMethod;

    // Each ends with a forced local save.
    void FacebookLogin();
    void QuarnelLogin(const std::string& username, const std::string& password);
    void GuestLogin();
    void ResetLogin();

    // The login file's compact JSON; the password member is always "".
    std::string ToFileText() const;
    // Throws std::runtime_error for text that is no login record. `storedPassword` receives the
    // password member as read (an old file may still hold one).
    static LoginInfo FromFileText(std::string_view text, std::string& storedPassword);

    // The credential-store entry that keeps the password.
    static constexpr const char* kPasswordEntry = "LoginInfo.passwordForQuarnelLoginMethod";

private:
    void Change(LoginMethod method, const std::string& username, const std::string* password);
};

/*
 * Records how the player last logged in and converts that record to and from the login file's
 * JSON. The public login methods all go through Change, which updates the fields, then the
 * credential store, then asks SaveManager to save. The password goes to the store and not into the
 * file; reading hands back any password found in the file separately, so the caller decides what
 * becomes of it.
 */
#include "foundation/LoginInfo.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/SaveManager.h"
#include "platform/engine/Log.h"
#include "platform/sdk/CredentialStore.h"

// A null password means the method has none: the copy in memory is cleared and the stored entry
// deleted. A pointer to an empty string is different and is still stored.
void LoginInfo::Change(LoginMethod method, const std::string& username, const std::string* password) {
    loginMethod = method;
    usernameForQuarnelLoginMethod = username;
    passwordForQuarnelLoginMethod = password ? *password : std::string();
    if (sdk::CredentialStore* store = SaveManager::CredentialStore()) {
        std::string error;
        bool ok = password ? store->Set(kPasswordEntry, *password, &error) : store->Delete(kPasswordEntry, &error);
        // A store failure is only logged; the new login stays in memory and is still saved below.
        if (!ok) engine::LogError("LoginInfo: the credential store failed: " + error);
    } else if (password) {
        engine::LogError("LoginInfo: no credential store; the password is kept for this run only");
    }
    // Saving comes last so that the save sees the new fields; without a SaveManager the step is
    // skipped.
    if (SaveManager* sm = SM::sm()) sm->SaveLocal(true);
}

void LoginInfo::FacebookLogin() { Change(LoginMethod::Facebook, "", nullptr); }
void LoginInfo::QuarnelLogin(const std::string& username, const std::string& password) {
    Change(LoginMethod::Quarnel, username, &password);
}
void LoginInfo::GuestLogin() { Change(LoginMethod::Guest, "", nullptr); }
void LoginInfo::ResetLogin() { Change(LoginMethod::None, "", nullptr); }

std::string LoginInfo::ToFileText() const {
    nlohmann::ordered_json j;
    j["loginMethod"] = static_cast<int>(loginMethod);
    j["usernameForQuarnelLoginMethod"] = usernameForQuarnelLoginMethod;
    j["passwordForQuarnelLoginMethod"] = "";
    // The replace handler puts a substitute character for invalid UTF-8 in the username, where the
    // default handler would throw and stop the save.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

LoginInfo LoginInfo::FromFileText(std::string_view text, std::string& storedPassword) {
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes the text, which may hold an old password; only the position is reported.
        throw std::runtime_error("the login file is not JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!j.is_object()) throw std::runtime_error("the login file holds no object");
    // Missing or null members keep their defaults, so {} gives LoginMethod::None and an empty
    // username.
    LoginInfo info;
    storedPassword.clear();
    try {
        if (auto it = j.find("loginMethod"); it != j.end() && !it->is_null()) {
            int m = it->get<int>();
            // Checked before the cast, since a cast would accept any number; 4 or -1 is refused.
            // This runtime_error is not a JSON exception, so it passes the catch below with its
            // own message.
            if (m < 0 || m > 3) throw std::runtime_error("unknown login method " + std::to_string(m));
            info.loginMethod = static_cast<LoginMethod>(m);
        }
        if (auto it = j.find("usernameForQuarnelLoginMethod"); it != j.end() && !it->is_null())
            info.usernameForQuarnelLoginMethod = it->get<std::string>();
        if (auto it = j.find("passwordForQuarnelLoginMethod"); it != j.end() && !it->is_null())
            storedPassword = it->get<std::string>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error("the login file has a member of the wrong type");
    }
    return info;
}

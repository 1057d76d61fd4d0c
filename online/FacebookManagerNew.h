#pragma once
// The start-up scene's social-network login: initialisation, login with the read permission
// "public_profile" only (or a token refresh when already logged in), log-out, the access token and the
// player's social name and id.
#include <functional>
#include <optional>
#include <string>

class FacebookManagerNew {
public:
    static void Init(std::function<void(bool)> done);
    static void Login(std::function<void(bool)> done);
    static void Logout();
    // The current access token's text when initialised and logged in, else "".
    static std::string GetFacebookUniqueID();
    // (true, name, id), or (false, none, none) when the answer is unusable.
    static void GetUserProfile(
        std::function<void(bool, const std::optional<std::string>&, const std::optional<std::string>&)> done);
};

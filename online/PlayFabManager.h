#pragma once
// The hosted-backend facade: logins, the profile's fetch-or-create at login, its paged write, profile reads,
// display names, friend server functions and log-out. Every operation ends in one main-thread callback.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Profile.h"
#include "online/ServerError.h"
#include "platform/backend/Client.h"

// What the facade needs of the backend client. Answers carry the client's error record, which the facade
// logs before turning it into a ServerError.
class PlayFabBackend {
public:
    using Done = std::function<void(bool ok, const backend::Error& error)>;
    using DataDone = std::function<void(bool ok, const std::map<std::string, std::string>& data, const backend::Error& error)>;
    using Answer = std::function<void(bool ok, const backend::Error& error, const nlohmann::json& result)>;
    virtual ~PlayFabBackend() = default;
    virtual bool IsClientLoggedIn() const = 0;
    // Writes up to 10 entries of the logged-in player's user data with public read permission.
    virtual void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) = 0;
    // Reads the keys of a player's user data; an empty id means the logged-in player.
    virtual void GetUserData(const std::string& playFabId, const std::vector<std::string>& keys, DataDone done) = 0;
    // Sets the logged-in player's display name (1058 when another account holds it).
    virtual void UpdateDisplayName(const std::string& displayName, Done done) = 0;

    // Logins answer {"entityToken", "entityId", "playerId"}. A backend without them refuses with code 1.
    virtual void LoginWithUsername(const std::string& username, const std::string& password, Answer done);
    virtual void RegisterUser(const std::string& username, const std::string& password, Answer done);
    // Creates an account when none is linked to the social account.
    virtual void LoginWithSocialToken(const std::string& accessToken, Answer done);
    // Forgets the stored login.
    virtual void ForgetLogin() {}
    // Answers {"accountInfo": {"playerId", "displayName"}}.
    virtual void GetAccountInfoByDisplayName(const std::string& displayName, Answer done);
    // Answers {"functionName", "functionResult"}.
    virtual void ExecuteFunction(const std::string& name, const nlohmann::json& parameter, bool generateEvent,
                                 Answer done);
};

class PlayFabManager {
public:
    // The current login: entity token, its entity and the backend player id; "" until a login, and after LogOut.
    static inline std::string token;
    static inline std::string entityID;
    static inline std::string playfabID;

    using ErrorOpt = std::optional<ServerError>;
    using SaveCompletion = std::function<void(bool success, const ErrorOpt& error)>;
    using Completion = SaveCompletion;
    using ProfileCompletion = std::function<void(bool success, const ErrorOpt& error, std::shared_ptr<Profile> profile)>;
    using IdCompletion = std::function<void(bool success, const ErrorOpt& error, const std::string& id)>;

    static void SetBackend(std::shared_ptr<PlayFabBackend> backend);
    static PlayFabBackend* Backend();
    static bool IsClientLoggedIn();

    // ---- logins ----
    static void LoginWithQuarnel(const std::string& username, const std::string& password, Completion completion);
    static void RegisterWithQuarnel(const std::string& username, const std::string& password, Completion completion);
    static void LoginWithFB(const std::string& accessToken, Completion completion);
    static void LogOut();

    // ---- the profile ----
    // The logged-in player's profile, which also becomes SM.Profile: applied from the backend when it holds more
    // than 9 records, otherwise created there under a free display name made from `username`.
    static void GetOrCreateProfileForLogin(const std::string& username, ProfileCompletion completion);
    // Writes the dictionary (the profile's own when absent or of at most one entry) in pages of 10.
    // The completion runs once: true after the last page, false at the first failed page.
    static void SaveProfile(Profile& profile, SaveCompletion completion, int offset = 0,
                            std::optional<Profile::Dictionary> dictionary = std::nullopt);
    // More than 7 records, or PlayerNotFounded.
    static void GetMyProfile(ProfileCompletion completion);
    // At least one record and "username", or PlayerNotFounded.
    static void GetPlayerProfileID(const std::string& playFabId, ProfileCompletion completion);

    // ---- display names ----
    static void UpdateDisplayName(const std::string& name, Completion completion);
    // Free: no account holds the name, or only the caller's own does. Taken: failure with 1058.
    static void CheckDisplayNameIsUseable(const std::string& name, Completion completion);
    static void CheckDisplayNameIsExist(const std::string& name, Completion completion);
    static void GetPlayerIDByDisplayName(const std::string& name, IdCompletion completion);

    // ---- friends (server functions; the id is the other player's) ----
    static void SendFriendRequest(const std::string& friendName, IdCompletion completion);
    static void AcceptFriendRequest(const std::string& senderName, IdCompletion completion);
    static void DenyFriendRequest(const std::string& senderName, IdCompletion completion);
    static void RemoveFriend(const std::string& friendName, IdCompletion completion);

    // Logs a backend failure as the client's error record and returns its ServerError.
    static ServerError Failure(const backend::Error& error);

    static constexpr int kDisplayNameTaken = 1058;
};

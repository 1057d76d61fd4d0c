#pragma once
// The hosted-backend facade: the profile's paged write, its reads and the login state.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Profile.h"

// A backend error as the game reports it.
struct ServerError {
    int code = 0;
    std::string error;    // the error's name
    std::string message;  // human-readable text
};

// What the facade needs of the backend client.
class PlayFabBackend {
public:
    using Done = std::function<void(bool ok, const ServerError& error)>;
    using DataDone = std::function<void(bool ok, const std::map<std::string, std::string>& data, const ServerError& error)>;
    virtual ~PlayFabBackend() = default;
    virtual bool IsClientLoggedIn() const = 0;
    // Writes up to 10 entries of the logged-in player's user data with public read permission.
    virtual void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) = 0;
    // Reads the keys of a player's user data; an empty id means the logged-in player.
    virtual void GetUserData(const std::string& playFabId, const std::vector<std::string>& keys, DataDone done) = 0;
    // Sets the logged-in player's display name (1058 when another account holds it).
    virtual void UpdateDisplayName(const std::string& displayName, Done done) = 0;
};

class PlayFabManager {
public:
    // The backend player id of the logged-in player; "" when nobody is logged in.
    static inline std::string playfabID;

    using SaveCompletion = std::function<void(bool success, const std::optional<ServerError>& error)>;
    using ProfileCompletion = std::function<void(bool success, std::shared_ptr<Profile> profile, const std::optional<ServerError>& error)>;

    static void SetBackend(std::shared_ptr<PlayFabBackend> backend);
    static PlayFabBackend* Backend();
    static bool IsClientLoggedIn();

    // Writes the record's dictionary in pages of 10, in dictionary order, one page after the other.
    // The completion runs once: true after the last page, false at the first failed page.
    static void SaveProfile(Profile& profile, SaveCompletion completion, int offset = 0,
                            std::optional<Profile::Dictionary> dictionary = std::nullopt);
    // The own player's record, or another player's by backend id, built from the stored dictionary.
    static void GetMyProfile(ProfileCompletion completion);
    static void GetPlayerProfileID(const std::string& playFabId, ProfileCompletion completion);
    // At login: with more than 9 stored entries the backend's dictionary is applied onto the current
    // record; otherwise a new backend profile is made under a unique display name from the current record.
    static void GetOrCreateProfileForLogin(ProfileCompletion completion);

    static constexpr int kDisplayNameTaken = 1058;
};

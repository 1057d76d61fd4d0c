/*
 * Takes push tokens and push messages from the messaging service and turns them into profile
 * changes. Start subscribes both handlers and OnDestroy removes them. A token goes through
 * IsNecessarySyncToken, which also writes it to the profile, and is then saved to the web server;
 * the three flags record how far that has come. A message passes checks for age, kind, scene and
 * rate before the player's profile is fetched and TakeFriendLists replaces the friend lists.
 */
#include "online/FirebaseManager.h"

#include <chrono>
#include <optional>
#include <stdexcept>

#include "foundation/Extension.h"
#include "foundation/SaveManager.h"
#include "online/PlayFabManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Services.h"

namespace {

constexpr int kMenuScene = 1;

std::int64_t NowUnixSeconds() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds(engine::WallClock::UnixMilliseconds()))
        .count();
}
// Keeps the fraction of a second, which the age check in OnMessageReceived needs; NowUnixSeconds
// would lose it.
double NowUnixExact() { return static_cast<double>(engine::WallClock::UnixMilliseconds()) / 1000.0; }

std::optional<std::int64_t> ParseUtc(const std::string& text) {
    try {
        return Extension::ConvertStringToDateTime(text).time_since_epoch().count();
    } catch (const std::invalid_argument&) {
        // Text that is no date becomes an empty result, so a malformed message or stored stamp
        // does not throw into the callers.
        return std::nullopt;
    }
}

std::string FormatUtc(std::int64_t unixSeconds) {
    return Extension::ConvertDateTimeToString(Extension::DateTime(std::chrono::seconds(unixSeconds)));
}

}  // namespace

std::string FirebaseManager::ThrottleKey(const std::string& kind) { return "LastCalled_" + kind + "_NotificationKey"; }

void FirebaseManager::Start() {
    auto* services = sdk::Services::Instance();
    if (!services || Instance() != this) return;  // a duplicate from a later scene is on its way out
    auto& push = services->Push();
    tokenSubscription_ = push.TokenReceived.Subscribe([this](const std::string& t) { OnTokenReceived(t); });
    messageSubscription_ = push.MessageReceived.Subscribe([this](const sdk::PushMessage& m) { OnMessageReceived(m); });
    push.CheckAndFixDependencies([](sdk::DependencyStatus status) {
        if (status != sdk::DependencyStatus::Available)
            engine::LogError(std::string("Could not resolve all push messaging dependencies: ") +
                             sdk::DependencyStatusName(status));
    });
    // Comes after both subscriptions, so that a token delivered during the start already finds its
    // handler.
    push.Start();
}

void FirebaseManager::OnDestroy() {
    if (auto* services = sdk::Services::Instance()) {
        services->Push().TokenReceived.Unsubscribe(tokenSubscription_);
        services->Push().MessageReceived.Unsubscribe(messageSubscription_);
    }
}

// More than a question: on true it has raised syncingToken and put the token in the profile, so
// the caller must go on to save. A token already synced or under way, or a player not logged in,
// gives false.
bool FirebaseManager::IsNecessarySyncToken() {
    SaveManager* sm = SM::sm();
    if (syncingToken || syncedToken || !sm || !sm->IsLoggedIn()) return false;
    const auto& stored = sm->profile->firebaseToken();
    bool differs = token.size() > 3 && (!stored || *stored != token);
    if (!changedToken && !differs) return false;
    syncingToken = true;
    sm->profile->SetfirebaseToken(token);
    return true;
}

void FirebaseManager::OnTokenSynced() {
    syncingToken = false;
    engine::PlayerPrefs::SetString(kTokenPref, token);
    syncedToken = true;
    changedToken = false;
}

void FirebaseManager::OnTokenReceived(const std::string& received) {
    token = received;
    syncingToken = false;
    changedToken = true;
    if (!IsNecessarySyncToken()) return;
    // Marked synced before the save starts, so that a save answering at once is not overwritten.
    OnTokenSynced();
    engine::Ref<FirebaseManager> self = this;
    SM::sm()->SyncWithWebServer(
        [self](bool ok) {
            // The save may answer after this object is destroyed; the reference then yields null
            // and the answer is dropped. A failed save reopens the sync by resetting the flags.
            FirebaseManager* me = self.get();
            if (!me) return;
            if (ok) return me->OnTokenSynced();
            me->syncedToken = false;
            me->changedToken = true;
        },
        false);
}

void FirebaseManager::OnMessageReceived(const sdk::PushMessage& message) {
    auto sent = message.data.find("SentDate");
    if (sent == message.data.end()) return;
    auto sentAt = ParseUtc(sent->second);
    if (!sentAt) return;
    // Whole seconds of age, cut toward zero.
    bool stale = static_cast<std::int64_t>(NowUnixExact() - static_cast<double>(*sentAt)) > kStaleSeconds;
    if (stale) return;
    std::string kind;
    // The first kind found in this order wins, so a message holding several is handled as one.
    for (const char* k : {"AddedAsFriend", "AcceptedFriendRequest", "RemovedFromFriendList"}) {
        if (message.data.count(k)) {
            kind = k;
            break;
        }
    }
    if (kind.empty()) return;
    if (engine::SceneManager::GetActiveScene().BuildIndex() != kMenuScene) return;

    const std::string key = ThrottleKey(kind);
    const std::int64_t now = NowUnixSeconds();
    // An unreadable stamp counts as never; one after now (the clock went back) as now, and is written so.
    std::int64_t last = ParseUtc(engine::PlayerPrefs::GetString(key, kNeverCalled)).value_or(*ParseUtc(kNeverCalled));
    if (last > now) {
        last = now;
        engine::PlayerPrefs::SetString(key, FormatUtc(now));
    }
    // With a stamp at second 100, a message at 102 is dropped and one at 103 passes. After the
    // clock went back the difference is 0, so this message is dropped too, but the wait is 3 s
    // again.
    if (now - last < kPerKindSeconds) return;

    PlayFabManager::GetMyProfile([kind](bool ok, const std::optional<ServerError>& error, std::shared_ptr<Profile> profile) {
        if (!ok || !profile) {
            if (kind == "AddedAsFriend" && error) engine::LogError("AddedAsFriend: " + error->errorString() + " " + error->GetErrorString());
            return;
        }
        TakeFriendLists(*profile);
    });
    // Stamped when the request is sent, not when it is answered, so a failed fetch also uses up
    // the interval.
    engine::PlayerPrefs::SetString(key, FormatUtc(now));
}

void FirebaseManager::TakeFriendLists(const Profile& fromBackend) {
    SaveManager* sm = SM::sm();
    if (!sm || !sm->profile) return;
    // Counted before the lists change; the friends panel compares this number to decide whether a
    // failed edit may still be undone.
    ++friendListsReloads;
    // Copies: the received record shares nothing with the current one.
    sm->profile->SetfriendList(fromBackend.friendList());
    sm->profile->SetfriendRequestsList(fromBackend.friendRequestsList());
    if (RefreshFriendsPanel) RefreshFriendsPanel();
}

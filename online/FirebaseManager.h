#pragma once
// The device's push token and the push messages it receives. A new token is sent to the backend with the
// profile once the player is logged in; friend messages reload the friend lists in the menu, at most once
// every 3 s per kind, and only while they are fresh (12 s).
#include <functional>
#include <string>

#include "foundation/SingletonComponent.h"

class Profile;

namespace sdk {
struct PushMessage;
}

class FirebaseManager : public SingletonComponent<FirebaseManager> {
public:
    std::string token;
    bool changedToken = false;
    bool syncingToken = false;
    bool syncedToken = false;

    static constexpr const char* kTokenPref = "FCMToken";
    static constexpr const char* kNeverCalled = "01.01.2000 14:00:00";
    static constexpr int kStaleSeconds = 12;
    static constexpr int kPerKindSeconds = 3;
    // "LastCalled_" + kind + "_NotificationKey".
    static std::string ThrottleKey(const std::string& kind);

    // Set by the friends panel while it is open: redraws it after the lists were reloaded.
    static inline std::function<void()> RefreshFriendsPanel;
    // Makes the backend's friend lists the profile's and redraws the panel; every such reload is counted,
    // so an edit waiting for its answer can tell whether the lists were replaced meanwhile.
    static void TakeFriendLists(const Profile& fromBackend);
    static inline unsigned friendListsReloads = 0;

    bool IsNecessarySyncToken();
    void OnTokenSynced();
    void OnTokenReceived(const std::string& received);
    void OnMessageReceived(const sdk::PushMessage& message);

    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder& t) { DescribeSingleton<FirebaseManager>(t); }

private:
    int tokenSubscription_ = 0, messageSubscription_ = 0;
};
ENGINE_COMPONENT(FirebaseManager)

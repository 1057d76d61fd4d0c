/*
 * Declares a singleton panel that keeps the friend data in one vector and the row objects in two
 * more, one for friends and one for received requests. The scroll views, grids and spawnable row
 * items are likewise paired, one set for each list. The realtime service's friend callback is the
 * one method with its body here, and it leads straight into OnUpdatedFriendList.
 */
#pragma once
// The menu's friends panel: friend rows with presence from the realtime service, received requests, joining
// a friend's room, and sending, accepting, denying and removing friends on the backend, each success told to
// the other player by a push message.
#include <string>
#include <vector>

#include "foundation/NetworkCallbacks.h"
#include "online/FriendBehaviour.h"
#include "online/FriendRequestBehaviour.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Controls.h"

class FriendsMenuUIManager : public NetworkSingletonComponent<FriendsMenuUIManager> {
public:
    using Friend = FriendRow;

    engine::Ref<engine::GameObject> content, FriendRequestsArea, noFriendsText, addFriendArea;
    engine::Ref<ui::UILabel> friendsCountsText;
    engine::Ref<ui::UIScrollView> friendsPanelScrollRect, friendsRequestsPanelScrollRect;
    engine::Ref<ui::UIGrid> friendsPanelGrid, friendsRequestsPanelGrid;
    engine::Ref<FriendBehaviour> spawnableFriendItem;
    engine::Ref<FriendRequestBehaviour> spawnableFriendRequestItem;
    engine::Ref<ui::UIInput> addFriendAreaInputField;

    std::vector<engine::Ref<FriendBehaviour>> spawnedFriendItems;
    std::vector<engine::Ref<FriendRequestBehaviour>> spawnedFriendRequestItems;
    // Held by value as plain row data, apart from the row objects above, which are references to
    // components in the scene.
    std::vector<Friend> friends;
    bool inited = false;
    bool addingOrRemovingFriend = false;

    static constexpr float kPresenceSeconds = 2.5f;
    static constexpr int kMaxFriendRows = 25;
    static constexpr std::size_t kMinTokenLength = 5;

    void SetActiveFriends();
    void Refresh();
    void FindOnlineFriends();
    void OnUpdatedFriendList();
    // Takes a pointer, so a caller can pass null when there is no presence list at all, which
    // differs from an empty list.
    void OnOnlineFriendListUpdated(const std::vector<rt::FriendInfo>* presence);
    void UpdateFriendRequestsUI();
    void JoinFriendRoom(const std::string& friendName);
    void ShowAddFriendArea();
    void CloseAddFriendArea();
    void OnClickAddFriendAreaAddFriendButton();
    void AcceptFriendRequest(const std::string& username);
    void DenyFriendRequest(const std::string& username);
    void RemoveFriend(const std::string& friendName);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The list handed over by the service is not passed on, so OnUpdatedFriendList has to work
    // from other state.
    void OnFriendListUpdate(const std::vector<rt::FriendInfo>&) override { OnUpdatedFriendList(); }

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine PresenceTimer();
    void Announce(const std::string& kind, const std::string& otherId);
    engine::RoutineHandle timer_;
};
ENGINE_COMPONENT(FriendsMenuUIManager)

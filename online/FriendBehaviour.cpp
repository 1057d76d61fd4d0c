/*
 * Fills one friend row and passes its button clicks on to the friends panel by name. The row keeps
 * a copy of the data from its last Set, and the clicks use that copy.
 */
#include "online/FriendBehaviour.h"

#include "foundation/DialogSystem.h"
#include "online/FriendsMenuUIManager.h"
#include "online/SearchRoomManager.h"

void FriendBehaviour::Set(const FriendRow& row) {
    friend_ = row;
    const bool online = row.onlineFriend && row.onlineFriend->isOnline;
    if (usernameText) usernameText->SetText(row.username);
    if (statusText) {
        statusText->SetText(online ? "ONLINE" : "OFFLINE");
        statusText->color = online ? engine::Color(0, 1, 0, 1) : engine::Color(1, 1, 1, 1);
    }
    if (statusLineImage) statusLineImage->color = online ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1);
    // Joining needs a room the search manager knows with a free seat: 3 of 4 players shows the
    // button, 4 of 4 hides it.
    bool joinable = false;
    if (row.onlineFriend && row.onlineFriend->isInRoom)
        if (SearchRoomManager* search = SearchRoomManager::Instance())
            if (const rt::RoomInfo* room = search->GetRoomInfo(row.onlineFriend->roomName))
                joinable = room->playerCount < room->maxPlayers;
    if (joinRoomButton) joinRoomButton->GetGameObject()->SetActive(joinable);
}

void FriendBehaviour::OnClickJoinRoomButton() {
    if (FriendsMenuUIManager* panel = FriendsMenuUIManager::Instance()) panel->JoinFriendRoom(friend_.username);
}

void FriendBehaviour::OnClickRemoveFriendButton() {
    // Copied for the dialog, because the pooled row may be refilled with another friend before the
    // player answers.
    std::string name = friend_.username;
    DialogSystem::ShowDialog(true, "Warning", "Are you sure to remove this friend?", "Yes", "No",
                             [name] {
                                 if (FriendsMenuUIManager* panel = FriendsMenuUIManager::Instance()) panel->RemoveFriend(name);
                             },
                             [] {});
}

/*
 * Shows one request's sender and hands accept and deny clicks to the friends panel, using the name
 * kept by the last Set.
 */
#include "online/FriendRequestBehaviour.h"

#include "online/FriendsMenuUIManager.h"

void FriendRequestBehaviour::Set(const std::string& name) {
    username = name;
    if (usernameText) usernameText->SetText(name);
}

void FriendRequestBehaviour::OnClickAcceptRequest() {
    if (FriendsMenuUIManager* panel = FriendsMenuUIManager::Instance()) panel->AcceptFriendRequest(username);
}

void FriendRequestBehaviour::OnClickDenyRequest() {
    if (FriendsMenuUIManager* panel = FriendsMenuUIManager::Instance()) panel->DenyFriendRequest(username);
}

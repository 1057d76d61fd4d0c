// Sections: set-up; redraw; presence; joining; sending a request; accept, deny, remove; push messages.
#include "online/FriendsMenuUIManager.h"

#include <algorithm>
#include <cctype>

#include "foundation/DialogSystem.h"
#include "foundation/SaveManager.h"
#include "menu/ConnectMenu.h"
#include "online/FirebaseManager.h"
#include "online/FirebaseMessagingModal.h"
#include "online/PlayFabManager.h"
#include "online/SearchRoomManager.h"
#include "online/WebServerCommunication.h"
#include "platform/realtime/Network.h"
#include "platform/sdk/Services.h"
#include "platform/ui/Tween.h"

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Cuts spaces at both ends only. For "  ann " b is 2 and the last letter is at 4, so 4 - 2 + 1 = 3
// characters remain. Text of spaces alone gives "".
std::string Trimmed(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

rt::Client* Realtime() { return &rt::Network::Instance(); }

// Connected, outside rooms and receiving the room list.
bool InTheLobby() {
    rt::Client* c = Realtime();
    return c && c->IsConnected() && !c->InRoom() && c->State() == rt::ClientState::JoinedLobby;
}

std::string Text(const PlayFabManager::ErrorOpt& e) { return e ? e->ToString() : std::string(); }

// Reads a list that was never set as empty. The result is a copy, so changing it leaves the
// profile alone.
NameList ListOf(const std::optional<NameList>& list) { return list.value_or(NameList{}); }

// The record a friend edit was made on and the reload count then: an undo applies only to that record,
// with no reload of its lists since.
struct EditMark {
    // Only compared with the current profile's address, not read through, so it may outlive the
    // record.
    const Profile* profile = nullptr;
    unsigned reloads = 0;
};
EditMark MarkEdit() {
    SaveManager* sm = SM::sm();
    return {sm ? sm->profile.get() : nullptr, FirebaseManager::friendListsReloads};
}
// True also guarantees that the save manager and its profile exist; the undo code relies on this
// when it reads the profile straight after.
bool Unchanged(const EditMark& mark) {
    SaveManager* sm = SM::sm();
    return sm && sm->profile && sm->profile.get() == mark.profile && FirebaseManager::friendListsReloads == mark.reloads;
}

// Makes the pooled row at `index` (or a new one from the template under the scroll view's first child).
template <class Row>
Row* PooledRow(std::vector<engine::Ref<Row>>& pool, std::size_t index, Row* templ, ui::UIScrollView* view) {
    // A slot whose row has been destroyed falls through and is refilled below. Callers ask for
    // indices from 0 upward, so a new row appended at the end lands at its index.
    if (index < pool.size() && pool[index]) return pool[index].get();
    if (!templ) return nullptr;
    engine::Transform* parent = view && view->Content() ? view->Content() : templ->GetTransform()->Parent();
    engine::GameObject* go = engine::Instantiate(templ->GetGameObject(), parent);
    Row* row = go ? go->GetComponent<Row>() : nullptr;
    if (!row) return nullptr;
    // Handed out hidden; the caller fills the row first and then switches it on, so the template's
    // texts are not shown.
    go->SetActive(false);
    if (index < pool.size())
        pool[index] = row;
    else
        pool.push_back(row);
    return row;
}

}  // namespace

// ---- set-up ----

void FriendsMenuUIManager::Describe(engine::TypeBuilder& t) {
    DescribeSingleton<FriendsMenuUIManager>(t);
    t.Field("content", &FriendsMenuUIManager::content);
    t.Field("FriendRequestsArea", &FriendsMenuUIManager::FriendRequestsArea);
    t.Field("noFriendsText", &FriendsMenuUIManager::noFriendsText);
    t.Field("friendsCountsText", &FriendsMenuUIManager::friendsCountsText);
    t.Field("friendsPanelScrollRect", &FriendsMenuUIManager::friendsPanelScrollRect);
    t.Field("friendsRequestsPanelScrollRect", &FriendsMenuUIManager::friendsRequestsPanelScrollRect);
    t.Field("friendsPanelGrid", &FriendsMenuUIManager::friendsPanelGrid);
    t.Field("friendsRequestsPanelGrid", &FriendsMenuUIManager::friendsRequestsPanelGrid);
    t.Field("spawnableFriendItem", &FriendsMenuUIManager::spawnableFriendItem);
    t.Field("spawnableFriendRequestItem", &FriendsMenuUIManager::spawnableFriendRequestItem);
    t.Field("addFriendArea", &FriendsMenuUIManager::addFriendArea);
    t.Field("addFriendAreaInputField", &FriendsMenuUIManager::addFriendAreaInputField);
    t.Method("SetActiveFriends", &FriendsMenuUIManager::SetActiveFriends);
    t.Method("ShowAddFriendArea", &FriendsMenuUIManager::ShowAddFriendArea);
    t.Method("CloseAddFriendArea", &FriendsMenuUIManager::CloseAddFriendArea);
    t.Method("OnClickAddFriendAreaAddFriendButton", &FriendsMenuUIManager::OnClickAddFriendAreaAddFriendButton);
}

void FriendsMenuUIManager::Awake() {
    SetInstance();
    // The panel is switched on while its parts get their starting state and off at the end, so it
    // begins closed.
    Show(content.get(), true);
    if (friendsCountsText) friendsCountsText->SetText("0/0");
    Show(noFriendsText.get(), true);
    Show(addFriendArea.get(), false);
    if (addFriendAreaInputField) addFriendAreaInputField->SetValue("");
    Show(FriendRequestsArea.get(), false);
    Show(content.get(), false);
}

void FriendsMenuUIManager::Start() {
    // The templates serve only as sources for PooledRow's copies and must not appear as rows
    // themselves.
    if (spawnableFriendItem) spawnableFriendItem->GetGameObject()->SetActive(false);
    if (spawnableFriendRequestItem) spawnableFriendRequestItem->GetGameObject()->SetActive(false);
    if (friendsPanelGrid) friendsPanelGrid->Reposition();
    if (friendsRequestsPanelGrid) friendsRequestsPanelGrid->Reposition();
    engine::Ref<FriendsMenuUIManager> self(this);
    // The callback is static and can outlive this panel, so it holds a reference that is tested at
    // each call instead of a bare pointer.
    FirebaseManager::RefreshFriendsPanel = [self] {
        if (FriendsMenuUIManager* me = self.get()) me->Refresh();
    };
    Refresh();
    // Presence answers that come before this is set are ignored by OnOnlineFriendListUpdated.
    inited = true;
    rt::Client* c = Realtime();
    SaveManager* sm = SM::sm();
    if (!c || !sm || !sm->profile) return;
    std::string name = sm->profile->username().value_or("");
    c->SetNickName(name);
    // The user id has to be the username: presence records are matched to friends by comparing
    // their userId with the stored names. It is set before connecting so that the connection is
    // made under it.
    c->SetAuthUserId(name);
    c->ConnectUsingSettings(ConnectMenu::networkVersion);
}

void FriendsMenuUIManager::OnDestroy() {
    FirebaseManager::RefreshFriendsPanel = nullptr;
    NetworkSingletonComponent<FriendsMenuUIManager>::OnDestroy();
}

// Opens or closes the panel, but only in the lobby, where presence can be asked for. Elsewhere it
// tells the player and, if no connection attempt is running and the network is reachable, starts
// one; the panel itself stays as it was.
void FriendsMenuUIManager::SetActiveFriends() {
    SaveManager* sm = SM::sm();
    if (sm && sm->loginInfo && sm->loginInfo->loginMethod == LoginInfo::LoginMethod::Guest) {
        DialogSystem::Notify("Guests cannot use friends");
        return;
    }
    if (InTheLobby()) {
        if (content) content->SetActive(!content->ActiveSelf());
        return;
    }
    DialogSystem::Notify("You are not connected to the server yet");
    rt::Client* c = Realtime();
    if (!c) return;
    auto state = c->State();
    // Not being connected is also true in the middle of an attempt, so the two starting states are
    // ruled out to avoid a second connect.
    bool idle = !c->IsConnected() && state != rt::ClientState::Connecting && state != rt::ClientState::Initialising;
    auto* services = sdk::Services::Instance();
    if (idle && services && services->Network().IsReachable()) c->ConnectUsingSettings(ConnectMenu::networkVersion);
}

// ---- redraw ----

void FriendsMenuUIManager::Refresh() {
    // Without this stop each Refresh would leave another endless timer running beside the new one.
    if (timer_.Valid()) StopCoroutine(timer_);
    // Rebuilt from the profile with no presence; the rows on screen stay as they are until the
    // next presence answer redraws them.
    friends.clear();
    if (SaveManager* sm = SM::sm(); sm && sm->profile)
        for (const auto& name : ListOf(sm->profile->friendList())) friends.push_back(Friend{name, std::nullopt});
    timer_ = StartCoroutine(PresenceTimer());
}

// Asks first and waits afterwards, so a restarted timer does not begin with a full pause. It has
// no end of its own; Refresh stops it.
engine::Routine FriendsMenuUIManager::PresenceTimer() {
    for (;;) {
        FindOnlineFriends();
        co_await engine::WaitForSeconds(kPresenceSeconds);
    }
}

void FriendsMenuUIManager::FindOnlineFriends() {
    // While a friend edit waits for its answer nothing is asked, and the redraw ignores answers as
    // well, so the rows hold still during the edit.
    if (!InTheLobby() || addingOrRemovingFriend) return;
    SaveManager* sm = SM::sm();
    NameList names = sm && sm->profile ? ListOf(sm->profile->friendList()) : NameList{};
    // With no names there is nothing to ask the server, yet the redraw must still run to clear old
    // rows, show the empty text and update the requests.
    if (names.empty()) return OnOnlineFriendListUpdated(nullptr);
    Realtime()->FindFriends(names);
}

void FriendsMenuUIManager::OnUpdatedFriendList() {
    rt::Client* c = Realtime();
    if (!c) return;
    auto list = c->FriendList();
    OnOnlineFriendListUpdated(&list);
}

// Merges a presence answer into the friends and redraws both lists. Null stands for no presence at
// all, which empties the friend rows.
void FriendsMenuUIManager::OnOnlineFriendListUpdated(const std::vector<rt::FriendInfo>* presence) {
    if (!inited || addingOrRemovingFriend) return;
    // Old presence is cleared first, so a friend absent from this answer does not keep an outdated
    // state.
    for (auto& f : friends) f.onlineFriend.reset();
    if (presence)
        for (const auto& record : *presence)
            for (auto& f : friends)
                if (f.username == record.userId) f.onlineFriend = record;
    // Friends without a usable presence leave the list until Refresh fills it again; the profile's
    // list is untouched. Going from the end keeps the indices still to be visited valid after an
    // erase.
    for (std::size_t i = friends.size(); i-- > 0;)
        if (!friends[i].onlineFriend || friends[i].onlineFriend->userId.empty()) friends.erase(friends.begin() + i);

    if (friendsPanelScrollRect) friendsPanelScrollRect->GetGameObject()->SetActive(false);
    // All pooled rows are hidden before the needed ones return: after five friends and now three,
    // rows 3 and 4 stay hidden.
    for (auto& row : spawnedFriendItems)
        if (row) row->GetGameObject()->SetActive(false);
    int online = 0;
    for (std::size_t i = 0; i < friends.size(); ++i) {
        FriendBehaviour* row = PooledRow(spawnedFriendItems, i, spawnableFriendItem.get(), friendsPanelScrollRect.get());
        if (!row) break;
        row->Set(friends[i]);
        row->GetGameObject()->SetActive(true);
        // The dereference depends on the erase above, which left only entries that have a
        // presence.
        if (friends[i].onlineFriend->isOnline) ++online;
    }
    if (friendsPanelScrollRect) friendsPanelScrollRect->GetGameObject()->SetActive(true);
    // Online friends over listed ones: two online among five rows reads "2/5".
    if (friendsCountsText) friendsCountsText->SetText(std::to_string(online) + "/" + std::to_string(friends.size()));
    Show(noFriendsText.get(), friends.empty());
    if (friendsPanelGrid) friendsPanelGrid->Reposition();
    UpdateFriendRequestsUI();
}

// Redraws the requests from the profile alone, so a denied request can vanish without waiting for
// a presence answer. The area starts hidden and returns only if there is at least one name.
void FriendsMenuUIManager::UpdateFriendRequestsUI() {
    Show(FriendRequestsArea.get(), false);
    for (auto& row : spawnedFriendRequestItems)
        if (row) row->GetGameObject()->SetActive(false);
    SaveManager* sm = SM::sm();
    NameList names = sm && sm->profile ? ListOf(sm->profile->friendRequestsList()) : NameList{};
    if (!names.empty()) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            FriendRequestBehaviour* row = PooledRow(spawnedFriendRequestItems, i, spawnableFriendRequestItem.get(),
                                                    friendsRequestsPanelScrollRect.get());
            if (!row) break;
            row->Set(names[i]);
            row->GetGameObject()->SetActive(true);
        }
        Show(FriendRequestsArea.get(), true);
    }
    if (friendsRequestsPanelGrid) friendsRequestsPanelGrid->Reposition();
}

// ---- joining ----

void FriendsMenuUIManager::JoinFriendRoom(const std::string& friendName) {
    // Uses the presence from the latest answer. A friend who is no longer listed, is in no room,
    // or is in a room the search manager does not know ends in the same notice.
    auto it = std::find_if(friends.begin(), friends.end(), [&](const Friend& f) { return f.username == friendName; });
    SearchRoomManager* search = SearchRoomManager::Instance();
    if (it != friends.end() && it->onlineFriend && it->onlineFriend->isInRoom && search)
        if (const rt::RoomInfo* room = search->GetRoomInfo(it->onlineFriend->roomName)) {
            search->JoinRoom(room->name, false, "");
            return;
        }
    DialogSystem::Notify("There is no such room");
}

// ---- sending a request ----

void FriendsMenuUIManager::ShowAddFriendArea() {
    if (addFriendAreaInputField) addFriendAreaInputField->SetValue("");
    Show(addFriendArea.get(), true);
}

void FriendsMenuUIManager::CloseAddFriendArea() {
    // A running animation is ended first, so it cannot go on changing the area after it has been
    // closed.
    if (addFriendArea) ui::tween::KillTweensOf(addFriendArea.get());
    Show(addFriendArea.get(), false);
    if (addFriendAreaInputField) addFriendAreaInputField->SetValue("");
}

void FriendsMenuUIManager::OnClickAddFriendAreaAddFriendButton() {
    const std::string t = addFriendAreaInputField ? addFriendAreaInputField->Value() : std::string();
    // Counts bytes and gives no notice: "Jo" is ignored, "Joe" goes on.
    if (t.size() <= 2) return;
    SaveManager* sm = SM::sm();
    if (!sm || !sm->profile) return;
    const std::string own = sm->profile->username().value_or("");
    if (std::any_of(friends.begin(), friends.end(), [&](const Friend& f) { return SameIgnoringCase(f.username, t); }))
        return void(DialogSystem::Notify("The player is already your friend"));
    if (SameIgnoringCase(own, t)) return void(DialogSystem::Notify("You can't add yourself as friend"));
    // Catches the player's own name typed with spaces around it, such as " ann " for "Ann", which
    // the comparison before lets through.
    if (Trimmed(Lower(own)) == Trimmed(Lower(t))) return void(DialogSystem::Notify("You can not add you as friend"));
    for (const auto& name : ListOf(sm->profile->friendRequestsList()))
        if (SameIgnoringCase(name, t)) return void(DialogSystem::Notify("The player is already sent friend request to you"));
    // Reaching kMaxFriendRows is already too many, since the new friend would need one row more.
    // No request is sent in that case.
    if (static_cast<int>(friends.size()) >= kMaxFriendRows) {
        CloseAddFriendArea();
        DialogSystem::Notify(ServerError::Create(ServerErrorCode::MaxFriendsReached).ToString());
        return;
    }
    // Raised before the call and lowered first thing in its answer, whether good or bad; left
    // raised, it would stop presence updates for good.
    addingOrRemovingFriend = true;
    DialogSystem::ShowLoading("");
    engine::Ref<FriendsMenuUIManager> self(this);
    PlayFabManager::SendFriendRequest(t, [self](bool ok, const PlayFabManager::ErrorOpt& e, const std::string& id) {
        FriendsMenuUIManager* me = self.get();
        if (!me) return;
        me->addingOrRemovingFriend = false;
        if (!ok) {
            DialogSystem::HideLoading();
            DialogSystem::Notify(Text(e));
            return;
        }
        me->CloseAddFriendArea();
        DialogSystem::HideLoading();
        DialogSystem::Notify("Request has sent");
        // The id comes from the backend's answer and names the player to be told; the typed name
        // is not enough for that lookup.
        me->Announce("AddedAsFriend", id);
    });
}

// ---- accept, deny, remove ----

void FriendsMenuUIManager::AcceptFriendRequest(const std::string& username) {
    if (std::any_of(friends.begin(), friends.end(), [&](const Friend& f) { return f.username == username; }))
        return void(DialogSystem::Notify("The player is already your friend"));
    addingOrRemovingFriend = true;
    DialogSystem::ShowLoading("");
    engine::Ref<FriendsMenuUIManager> self(this);
    PlayFabManager::CheckDisplayNameIsExist(username, [self, username](bool exists, const PlayFabManager::ErrorOpt& e) {
        FriendsMenuUIManager* me = self.get();
        SaveManager* sm = SM::sm();
        if (!me || !sm || !sm->profile) return;
        if (!exists) {
            me->addingOrRemovingFriend = false;
            DialogSystem::HideLoading();
            DialogSystem::Notify(Text(e));
            return;
        }
        Profile& p = *sm->profile;
        // Both lists are copied before the edit, as the undo needs them whole.
        const NameList keptFriends = ListOf(p.friendList()), keptRequests = ListOf(p.friendRequestsList());
        // A profile without a friend list gets an empty one here, because push_back needs a list
        // to work on.
        if (!p.friendList()) p.friendList().emplace();
        p.friendList()->push_back(username);
        NameList others;
        for (const auto& n : keptRequests)
            if (n != username) others.push_back(n);
        p.SetfriendRequestsList(others);
        // The edited state is kept too, so that a failure can tell whether the lists are still
        // exactly what this edit made of them.
        const NameList editedFriends = *p.friendList();
        // Taken after the edit and before the call, so a reload that happens during the wait
        // changes the count and blocks the undo.
        const EditMark mark = MarkEdit();
        PlayFabManager::AcceptFriendRequest(username, [self, keptFriends, keptRequests, editedFriends, others, mark](
                                                           bool ok, const PlayFabManager::ErrorOpt& e2, const std::string& id) {
            FriendsMenuUIManager* me2 = self.get();
            SaveManager* sm2 = SM::sm();
            if (!me2) return;
            if (!ok) {
                // Only the edit is undone: lists reloaded from the backend in the meantime stay.
                if (Unchanged(mark) && ListOf(sm2->profile->friendList()) == editedFriends &&
                    ListOf(sm2->profile->friendRequestsList()) == others) {
                    sm2->profile->SetfriendList(keptFriends);
                    sm2->profile->SetfriendRequestsList(keptRequests);
                }
                me2->addingOrRemovingFriend = false;
                DialogSystem::HideLoading();
                DialogSystem::Notify(Text(e2));
                return;
            }
            // Lowered before Refresh, because a presence query made while it is raised returns
            // without asking.
            me2->addingOrRemovingFriend = false;
            DialogSystem::HideLoading();
            me2->Refresh();
            DialogSystem::Notify("Friend has added");
            me2->Announce("AcceptedFriendRequest", id);
        });
    });
}

// Unlike accept and remove, this changes nothing locally until the backend agrees, so a failure
// needs no undo.
void FriendsMenuUIManager::DenyFriendRequest(const std::string& username) {
    DialogSystem::ShowLoading("");
    addingOrRemovingFriend = true;
    engine::Ref<FriendsMenuUIManager> self(this);
    PlayFabManager::DenyFriendRequest(username, [self, username](bool ok, const PlayFabManager::ErrorOpt& e, const std::string&) {
        FriendsMenuUIManager* me = self.get();
        if (!me) return;
        if (ok) {
            std::erase_if(me->friends, [&](const Friend& f) { return f.username == username; });
            // The friend list stays as the backend keeps it (friends without presence are not rows).
            if (SaveManager* sm = SM::sm(); sm && sm->profile) {
                // Filters the list as it is now rather than a copy from before the call, so
                // requests that came in during the wait are kept.
                NameList others;
                for (const auto& n : ListOf(sm->profile->friendRequestsList()))
                    if (n != username) others.push_back(n);
                sm->profile->SetfriendRequestsList(others);
            }
            me->UpdateFriendRequestsUI();
        } else {
            DialogSystem::Notify(Text(e));
        }
        DialogSystem::HideLoading();
        me->addingOrRemovingFriend = false;
    });
}

// Takes the name out of the profile at once and asks the backend afterwards; a refusal puts the
// old list back. Only a name among the current rows is accepted, others are ignored silently.
void FriendsMenuUIManager::RemoveFriend(const std::string& friendName) {
    if (std::none_of(friends.begin(), friends.end(), [&](const Friend& f) { return f.username == friendName; })) return;
    SaveManager* sm = SM::sm();
    if (!sm || !sm->profile) return;
    addingOrRemovingFriend = true;
    DialogSystem::ShowLoading("");
    Profile& p = *sm->profile;
    const NameList kept = ListOf(p.friendList());
    if (p.friendList()) {
        auto& list = *p.friendList();
        // Erases a single occurrence; a name that is not in the profile's list leaves it as it
        // was, and the backend is still asked.
        if (auto it = std::find(list.begin(), list.end(), friendName); it != list.end()) list.erase(it);
    }
    const NameList edited = ListOf(p.friendList());
    const EditMark mark = MarkEdit();
    engine::Ref<FriendsMenuUIManager> self(this);
    PlayFabManager::RemoveFriend(friendName, [self, kept, edited, mark](bool ok, const PlayFabManager::ErrorOpt& e, const std::string& id) {
        FriendsMenuUIManager* me = self.get();
        if (!me) return;
        me->addingOrRemovingFriend = false;
        DialogSystem::HideLoading();
        if (!ok) {
            // Only the edit is undone: a list reloaded from the backend in the meantime stays.
            SaveManager* sm2 = SM::sm();
            // Unchanged must be tested first: it proves that sm2 and its profile exist before they
            // are read.
            if (Unchanged(mark) && ListOf(sm2->profile->friendList()) == edited) sm2->profile->SetfriendList(kept);
            DialogSystem::Notify(Text(e));
            return;
        }
        // Rebuilds the rows from the shortened profile list, which drops the removed friend.
        me->Refresh();
        DialogSystem::Notify("Friend removed");
        me->Announce("RemovedFromFriendList", id);
    });
}

// ---- push messages ----

void FriendsMenuUIManager::Announce(const std::string& kind, const std::string& otherId) {
    SaveManager* sm = SM::sm();
    if (!sm || !sm->profile) return;
    std::string own = sm->profile->username().value_or("");
    PlayFabManager::GetPlayerProfileID(otherId, [kind, own](bool ok, const PlayFabManager::ErrorOpt&, std::shared_ptr<Profile> other) {
        if (!ok || !other) return;
        std::string token = other->firebaseToken().value_or("");
        // The length is checked before quotes are stripped, so a quoted token is measured with its
        // quotes.
        if (token.size() < kMinTokenLength) return;
        if (kind == "AddedAsFriend") std::erase(token, '"');
        FirebaseMessagingModal m;
        m.title = "-";
        m.body = "-";
        m.isOnlyInAppMessaging = true;
        // The kind is the key, which is what FirebaseManager::OnMessageReceived looks for on the
        // receiving side; the value is this player's name.
        m.data = FirebaseMessagingModal::Data{{kind, own}};
        m.clientID = token;
        if (WebServerCommunication* relay = WebServerCommunication::Instance()) relay->SendFirebaseMessaging(m);
    });
}

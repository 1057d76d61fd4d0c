/*
 * Keeps a name-keyed cache of rooms that can be joined, fed by room-list updates, and starts joins
 * by name. A join that needs a password only stores the room's name and password and opens the
 * password area. Otherwise those two fields are cleared, listeners for the outcome are registered
 * and the request goes to the network, whose answer closes the loading overlay.
 */
#include "online/SearchRoomManager.h"

#include "foundation/DialogSystem.h"
#include "foundation/NetworkEventListener.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/realtime/Network.h"

void SearchRoomManager::Describe(engine::TypeBuilder& t) {
    DescribeSingleton<SearchRoomManager>(t);
    t.Field("enterRoomPasswordArea", &SearchRoomManager::enterRoomPasswordArea);
    t.Field("enterRoomPasswordAreaInputField", &SearchRoomManager::enterRoomPasswordAreaInputField);
    t.Method("Show", &SearchRoomManager::Show);
    t.Method("OnClickMenuButton", &SearchRoomManager::OnClickMenuButton);
}

void SearchRoomManager::OnReceivedRoomListUpdate(const std::vector<rt::RoomInfo>& rooms) {
    for (const auto& room : rooms) {
        // An update works as a set of changes: rooms it does not mention keep their entry, and
        // erasing a name that was never cached does nothing.
        if (room.isOpen && room.isVisible && !room.removedFromList)
            cachedRoomList[room.name] = room;
        else
            cachedRoomList.erase(room.name);
    }
}

const rt::RoomInfo* SearchRoomManager::GetRoomInfo(const std::string& roomName) const {
    auto it = cachedRoomList.find(roomName);
    // The pointer leads into the map itself, so it must not be kept past an update that may erase
    // the entry.
    return it == cachedRoomList.end() ? nullptr : &it->second;
}

void SearchRoomManager::JoinRoom(const std::string& roomName, bool needsPassword, const std::string& roomPassword) {
    // Outside the lobby the call ends silently, before any field, preference or overlay is
    // touched.
    if (rt::Network::State() != rt::ClientState::JoinedLobby) return;
    if (needsPassword) {
        selectedRoomNameForEnterRoomPasswordArea = roomName;
        selectedRoomPasswordForEnterRoomPasswordArea = roomPassword;
        if (enterRoomPasswordArea) enterRoomPasswordArea->SetActive(true);
        return;
    }
    selectedRoomNameForEnterRoomPasswordArea.clear();
    selectedRoomPasswordForEnterRoomPasswordArea.clear();
    engine::PlayerPrefs::SetInt("SingleMode", 0);
    DialogSystem::ShowLoading("");
    if (auto* events = NetworkEventListener::Instance()) {
        events->ResetAllEvents();
        // Both listeners are in place before JoinRoom is called below, so even an immediate answer
        // finds them. The reset comes first because it would otherwise act on these two as well.
        events->OnJoinRoomFailedEvent->AddListener([](std::int16_t, const std::string&) {
            DialogSystem::HideLoading();
            DialogSystem::Notify(kJoinFailed);
        });
        events->OnJoinedRoomEvent->AddListener([] { DialogSystem::HideLoading(); });
    }
    rt::Network::JoinRoom(roomName);
}

void SearchRoomManager::Show() {
    if (enterRoomPasswordArea) enterRoomPasswordArea->SetActive(false);
    if (enterRoomPasswordAreaInputField) enterRoomPasswordAreaInputField->SetValue("");
}

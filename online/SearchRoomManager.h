#pragma once
// The menu's cache of the rooms the realtime service lists as open and visible (the friends panel asks it
// whether a friend's room can be joined), and joining a room by name behind the loading overlay.
#include <map>
#include <string>

#include "foundation/NetworkCallbacks.h"
#include "platform/realtime/Types.h"
#include "platform/ui/Controls.h"

class SearchRoomManager : public NetworkSingletonComponent<SearchRoomManager> {
public:
    std::map<std::string, rt::RoomInfo> cachedRoomList;
    engine::Ref<engine::GameObject> enterRoomPasswordArea;
    engine::Ref<ui::UIInput> enterRoomPasswordAreaInputField;
    std::string selectedRoomNameForEnterRoomPasswordArea;
    std::string selectedRoomPasswordForEnterRoomPasswordArea;

    static constexpr const char* kJoinFailed = "Can't connected to room";

    // Applies a room-list update: open, visible, listed rooms are kept under their names, others dropped.
    void OnReceivedRoomListUpdate(const std::vector<rt::RoomInfo>& rooms);
    // The cached room of exactly that name, or null.
    const rt::RoomInfo* GetRoomInfo(const std::string& roomName) const;
    // Joins the room (only from the lobby); with a password requirement shows the password area instead.
    void JoinRoom(const std::string& roomName, bool needsPassword, const std::string& roomPassword);
    void Show();
    void OnClickMenuButton() {}

    void OnRoomListUpdate(const std::vector<rt::RoomInfo>& rooms) override { OnReceivedRoomListUpdate(rooms); }
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(SearchRoomManager)

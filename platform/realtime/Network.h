/*
 * Forwards each static call to whichever client Instance() returns at that moment. The class keeps
 * no state of its own, so after SetInstance the next call already goes to the new client, while
 * connections and rooms of the former one stay with that object.
 */
#pragma once
// The process-wide client for game code: static calls on one shared Client.
#include "platform/realtime/Client.h"

namespace rt {

class Network {
public:
    // The shared client; made on first use with default settings and the engine's main-thread queue.
    static Client& Instance();
    // Replaces the shared client (not owned); nullptr goes back to the built-in one.
    static void SetInstance(Client* client);

    static bool ConnectUsingSettings() { return Instance().ConnectUsingSettings(); }
    static bool ConnectUsingSettings(const std::string& appVersion) { return Instance().ConnectUsingSettings(appVersion); }
    static bool ConnectToRegion(const std::string& region) { return Instance().ConnectToRegion(region); }
    // Even a call that only asks or ends something goes through Instance(), so without an override
    // it constructs the built-in client if nothing has done so yet.
    static void Disconnect() { Instance().Disconnect(); }
    static ClientState State() { return Instance().State(); }
    static bool IsConnected() { return Instance().IsConnected(); }
    static bool IsConnectedAndReady() { return Instance().IsConnectedAndReady(); }
    static bool InLobby() { return Instance().InLobby(); }
    static bool InRoom() { return Instance().InRoom(); }
    static bool IsMasterClient() { return Instance().IsMasterClient(); }
    static std::string CloudRegion() { return Instance().CloudRegion(); }
    static void SetNickName(const std::string& n) { Instance().SetNickName(n); }
    static bool CreateRoom(const std::string& name, const RoomOptions& o = {}) { return Instance().CreateRoom(name, o); }
    static bool JoinRoom(const std::string& name) { return Instance().JoinRoom(name); }
    static bool JoinOrCreateRoom(const std::string& name, const RoomOptions& o = {}) {
        return Instance().JoinOrCreateRoom(name, o);
    }
    // The defaults are passed on as they stand, an empty property set and 0; their meaning is
    // decided by the client.
    static bool JoinRandomRoom(const Properties& expected = {}, int maxPlayers = 0) {
        return Instance().JoinRandomRoom(expected, maxPlayers);
    }
    static bool LeaveRoom(bool becomeInactive = false) { return Instance().LeaveRoom(becomeInactive); }
    static std::vector<RoomInfo> GetRoomList() { return Instance().GetRoomList(); }
    // The pointer comes from the client that is current now. Fetch it again after SetInstance
    // rather than keeping it, because an override is not owned here and its owner may destroy it.
    static const Room* CurrentRoom() { return Instance().CurrentRoom(); }
    static const PlayerInfo* LocalPlayer() { return Instance().LocalPlayer(); }
    // The vector is the caller's own, unlike the pointers that CurrentRoom and LocalPlayer return.
    static std::vector<PlayerInfo> PlayerList() { return Instance().PlayerList(); }
    static bool SetMasterClient(int actor) { return Instance().SetMasterClient(actor); }
    static double Time() { return Instance().Time(); }
    static int GetPing() { return Instance().GetPing(); }
    static bool FindFriends(const std::vector<std::string>& ids) { return Instance().FindFriends(ids); }
    static void SetMessageQueueRunning(bool on) { Instance().SetMessageQueueRunning(on); }
    static bool IsMessageQueueRunning() { return Instance().IsMessageQueueRunning(); }
    static void SetOfflineMode(bool on) { Instance().SetOfflineMode(on); }
    static bool OfflineMode() { return Instance().OfflineMode(); }
    static void SetKeepAliveInBackground(double s) { Instance().SetKeepAliveInBackground(s); }
};

}  // namespace rt

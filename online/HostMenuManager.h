#pragma once
// The hosted room's data: its settings, maps and the players waiting in it. The host-room screens draw
// these; no match is started from them.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/NetworkCallbacks.h"
#include "platform/engine/render/Texture.h"
#include "platform/realtime/Types.h"

class HostMenuUIManager;

class HostMenuManager : public NetworkSingletonComponent<HostMenuManager> {
public:
    enum class RoomWaitingState { Waiting, Started };

    struct MapData {
        std::string mapDisplayName;
        std::string sceneName;
        engine::Ref<engine::Texture2D> mapPreview;
    };
    struct RoomInfo {
        std::string roomName;
        std::string mapName;
        int maxPlayers = 0;
        bool botsOn = false;
        bool isPublic = false;
        std::string password;
        std::string roomWaitingState;
        // The JSON text sent to the other clients; the password always goes empty.
        std::string ToSharedJson() const;
    };
    struct WaitingPlayer {
        rt::PlayerInfo player;
        int team = 0;
        std::string username;
        bool isReady = false;
    };

    int MaxPlayers = 0;
    int Time = 0;
    std::vector<MapData> Maps;
    bool gameStarting = false;
    RoomInfo roomInfo;
    std::vector<WaitingPlayer> waitingPlayers;
    std::vector<WaitingPlayer> waitingPlayersCacheForSaveTeams;
    engine::Ref<HostMenuUIManager> hostMenuUIManager;

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(HostMenuManager)

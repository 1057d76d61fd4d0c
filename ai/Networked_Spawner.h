#pragma once
// The match's bot spawner on the match-controller object: the master fills a quick-play room with eight bots,
// four per team, one by one, publishing each one's identity in the room; a private room gets none. A client
// that becomes master after the bots were started creates the slots its predecessor never reached.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/realtime/Client.h"

class Mob;

class Networked_Spawner : public engine::Behaviour, public rt::ClientCallbacks {
public:
    static constexpr int kSlots = 8;  // slots 0-3 team 1, 4-7 team 2; player id 500000 + slot
    static constexpr int kFirstBotID = 500000;
    static inline engine::Ref<Networked_Spawner> Static;

    bool privateRoom = false;          // preference "PrivateRoom" not 0, read at start
    int ghostMode = 0, singleMode = 0;
    std::optional<int> requestedTeam;  // the side the master joined, once bots were asked for
    std::vector<engine::Ref<engine::GameObject>> playersCurrent = std::vector<engine::Ref<engine::GameObject>>(kSlots);
    std::vector<std::string> olusanNames;
    std::vector<int> countryID, charTypes;
    int randomWeaponIndex = 0;
    int gelenPos = 0;
    float spawnSayac = 0;
    bool isRespawnable = false;
    std::vector<engine::Ref<Mob>> mobs;

    // Asks for the room's bots; ignored in a private room.
    void SpawnMobs(int masterTeamID);
    // Creates the bot of a slot on the master.
    void CreateMod(int teamID, int slot);
    // Builds and publishes the identity of a slot's bot.
    void IsimVer(int slot, int teamID);

    // The creation order: the first bot always on the team opposite to the master's.
    static std::vector<int> SlotOrder(int masterTeamID);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnMasterClientSwitched(const rt::PlayerInfo& newMaster) override;
    static void Describe(engine::TypeBuilder& t) {}

private:
    engine::Routine Spawn(int masterTeamID);
    engine::Routine CollectExisting();
    engine::Routine CreateMissing(int masterTeamID);
    bool listening_ = false;
};
ENGINE_COMPONENT(Networked_Spawner)

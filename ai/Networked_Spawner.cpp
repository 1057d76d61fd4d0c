/*
 * Fills the room with bots from the master client and keeps that job going when the master
 * changes. Spawn walks the slots with random pauses, and CreateMod publishes each identity before
 * it creates the room object. The names published in the room double as the record of finished
 * slots, which CreateMissing reads to continue after a switch. Clients that do not spawn only
 * collect the bots they find and refresh the scoreboard.
 */
#include "ai/Networked_Spawner.h"

#include "ai/Enemy_Reset.h"
#include "ai/Mob.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/netobj/NetObjects.h"
#include "player/PlayerNetworkInfo.h"

void Networked_Spawner::Awake() {
    Static = this;
    if (rt::Client* c = rt::NetObjects::CurrentClient()) {
        c->AddCallbackTarget(this);
        listening_ = true;
    }
}

void Networked_Spawner::OnDestroy() {
    if (rt::Client* c = rt::NetObjects::CurrentClient(); c && listening_) c->RemoveCallbackTarget(this);
    listening_ = false;
}

void Networked_Spawner::Start() {
    privateRoom = engine::PlayerPrefs::GetInt("PrivateRoom", 0) != 0;
    ghostMode = engine::PlayerPrefs::GetInt("ghostMode", 0);
    singleMode = engine::PlayerPrefs::GetInt("SingleMode", 0);
}

std::vector<int> Networked_Spawner::SlotOrder(int masterTeamID) {
    if (masterTeamID == 2) return {0, 4, 1, 5, 2, 6, 3, 7};
    return {4, 0, 5, 1, 6, 2, 7, 3};
}

void Networked_Spawner::SpawnMobs(int masterTeamID) {
    // privateRoom is read in Start, so this test counts on Start having run.
    if (privateRoom) return;
    requestedTeam = masterTeamID;
    StartCoroutine(Spawn(masterTeamID));
}

engine::Routine Networked_Spawner::Spawn(int masterTeamID) {
    RoomController* rc = RoomController::Static.get();
    isRespawnable = rc && rc->IsRespanwable();
    rt::Client* client = rt::NetObjects::CurrentClient();
    // Without a client this instance acts as the master.
    const bool master = !client || client->IsMasterClient();
    // isRespawnable is true only when the controller exists, so rc can be used without a test
    // below this branch.
    if (!master || !isRespawnable) {
        co_await CollectExisting();
        co_return;
    }
    rc->AIRespawn();
    spawnSayac = masterTeamID == 2 ? engine::Random::Range(3.0f, 4.0f) : engine::Random::Range(1.0f, 2.0f);
    co_await engine::WaitForSeconds(spawnSayac);
    const std::vector<int> order = SlotOrder(masterTeamID);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) {
            spawnSayac = engine::Random::Range(1.0f, 2.0f);
            co_await engine::WaitForSeconds(spawnSayac);
        }
        // The slot decides the team: for a master on team 1 the order begins with slot 4, so the
        // first bot joins team 2 with player id 500004.
        CreateMod(order[i] < 4 ? 1 : 2, order[i]);
    }
}

// The old master may have left before its last bot: the slots it never published are created here, one by one
// as the spawn routine does. The bots it did create follow this client as room objects.
void Networked_Spawner::OnMasterClientSwitched(const rt::PlayerInfo& newMaster) {
    rt::Client* client = rt::NetObjects::CurrentClient();
    RoomController* rc = RoomController::Static.get();
    if (!client || !client->InRoom() || newMaster.actorNumber != client->LocalActorNumber()) return;
    // A controller that is still respawnable means the bots were not started yet, so there is no
    // half-finished job to continue.
    if (privateRoom || !rc || rc->IsRespanwable()) return;
    // Stopped by name first, so that becoming master twice does not leave two routines filling the
    // same slots.
    StopCoroutine("CreateMissing");
    StartCoroutine("CreateMissing", CreateMissing(GameSettings::ourTeam));
}

engine::Routine Networked_Spawner::CreateMissing(int masterTeamID) {
    for (int slot : SlotOrder(masterTeamID)) {
        RoomController* rc = RoomController::Static.get();
        // A published name marks the slot as taken; slot 5 is looked up under id 500005.
        if (!rc || rc->GetAIName(kFirstBotID + slot).has_value()) continue;
        spawnSayac = engine::Random::Range(1.0f, 2.0f);
        co_await engine::WaitForSeconds(spawnSayac);
        // Checked again after the wait: the slot may have been filled meanwhile, or this client lost the room.
        rt::Client* client = rt::NetObjects::CurrentClient();
        rc = RoomController::Static.get();
        if (client && !client->IsMasterClient()) co_return;
        if (!rc || rc->GetAIName(kFirstBotID + slot).has_value()) continue;
        CreateMod(slot < 4 ? 1 : 2, slot);
    }
}

engine::Routine Networked_Spawner::CollectExisting() {
    co_await engine::NextFrame();
    mobs.clear();
    playersCurrent.assign(kSlots, {});
    std::size_t n = 0;
    for (Mob* mob : engine::FindObjectsOfType<Mob>()) {
        mobs.emplace_back(mob);
        // Entries here follow the order in which the bots are found, not their slots as in
        // CreateMod. Bots beyond the eight entries are kept in mobs only.
        if (n < playersCurrent.size()) playersCurrent[n++] = mob->GetGameObject();
    }
    // Refreshes the scoreboard five times over about one second.
    for (int i = 0; i < 5; ++i) {
        co_await engine::WaitForSeconds(0.2f);
        if (RoomController* rc = RoomController::Static.get()) rc->ShowScoreboard();
    }
}

// Writes to the three identity lists without a range check, so they must already hold kSlots
// entries; CreateMod sizes them just before the call. A slot with no stored name gets a random
// "Player" number.
void Networked_Spawner::IsimVer(int slot, int teamID) {
    const std::string n = std::to_string(slot);
    olusanNames[slot] = engine::PlayerPrefs::GetString("rakipName" + n,
                                                       "Player " + std::to_string(engine::Random::Range(0, 100000)));
    countryID[slot] = engine::PlayerPrefs::GetInt("rakipUlke" + n, 0);
    charTypes[slot] = engine::PlayerPrefs::GetInt("enemyType" + n, 0);
    randomWeaponIndex = engine::Random::Range(0, 10);
    if (RoomController* rc = RoomController::Static.get())
        rc->AddBotsInfoToRoom(kFirstBotID + slot, olusanNames[slot], countryID[slot], teamID, randomWeaponIndex,
                              charTypes[slot]);
}

void Networked_Spawner::CreateMod(int teamID, int slot) {
    if (slot < 0 || slot >= kSlots) return;
    rt::Client* client = rt::NetObjects::CurrentClient();
    // The connection can end during the pauses between bots, so the state is tested for each one.
    if (client) {
        const rt::ClientState s = client->State();
        if (s == rt::ClientState::Disconnected || s == rt::ClientState::Disconnecting) return;
    }
    // Cleared for each bot, so afterwards only this slot's entries are filled.
    olusanNames.assign(kSlots, {});
    countryID.assign(kSlots, 0);
    charTypes.assign(kSlots, 0);
    // Published before the object exists, because Mob on the other clients reads the identity from
    // the room.
    IsimVer(slot, teamID);

    RoomController* rc = RoomController::Static.get();
    GameDataBuild* data = GameDataManager::Instance ? GameDataManager::Instance->gameDataBuild.get() : nullptr;
    // Prefabs are indexed by team id itself, so team 2 needs a list of at least three entries.
    if (!rc || !data || static_cast<int>(data->resourcePrefabs.size()) <= teamID || !data->resourcePrefabs[teamID])
        return;
    const auto& points = teamID == 1 ? rc->teamASpawnPoints : rc->teamBSpawnPoints;
    if (points.empty()) return;
    gelenPos = engine::Random::Range(0, static_cast<int>(points.size()));
    engine::Transform* at = points[static_cast<std::size_t>(gelenPos)].get();
    if (!at) return;
    engine::GameObject* go = rt::NetObjects::InstantiateRoomObject(data->resourcePrefabs[teamID]->Name(),
                                                                   at->Position(), engine::Quaternion());
    if (!go) return;
    playersCurrent[static_cast<std::size_t>(slot)] = go;

    auto* info = go->GetComponent<PlayerNetworkInfo>();
    auto* mob = go->GetComponent<Mob>();
    auto* reset = go->GetComponent<QuarnelAI::Enemy_Reset>();
    if (!info || !mob || !reset) return;
    info->playerName = olusanNames[slot];
    mob->SendInfoToOthers(kFirstBotID + slot);
    info->countryID = countryID[slot];
    reset->SetColliderTags();
    mob->SetNameFlag();
    mob->GetWeaponIndex();
    mob->ConfigureChar(charTypes[slot]);
    mob->GetAICharType();
}

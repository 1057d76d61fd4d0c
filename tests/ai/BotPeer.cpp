// One game client in its own process holding online bots made from the shipped templates: the master creates
// and poses them, the others print what their copies show. Commands on standard input, one line printed each.
//
//   bot_peer <content root> <server port> <nick>
//
// Commands: join <room> | bot <template> (master: a room object, prints "bot <view id>") | pose <view> <x> <yaw>
// <chest yaw> (master: places the bot, turns its chest and sets "isPursuing" and the trigger "Attack") |
// team <n> (also this client's side) | match (the match controller with four spawn points a side and the bot
// spawner, as the map has them) | make <slot>... (master: the bots were started; creates those slots' bots) |
// bots (prints "bots <n> ids <id>... ai <n running their AI> tags <head box tag>...", by slot) | feed (prints "feed <killer>|<icon>|<victim>..." of the kill lines heard) | returns <view> (prints "returns
// <view> <n> x <x> z <z>") | leave | watch <view> (counts the copy's deaths and returns) | hit <view> <damage> (this player's shot at the head box) |
// deaths <view> (prints "deaths <view> <deaths> kills <Kill_RPC heard>") | avatar (this player's avatar, prints "avatar
// made") | players (refreshes the match controller's player list, prints "players <avatars>") | kills (prints
// "kills <nick>=<Kills>..." of the room's players) | forge <view> (sends the master's bot calls from this client) | show <view> (prints "show <view> x <x> yaw <yaw> chest <chest yaw> pursuing <0|1> attacks <n> health <n> id <n>") | quit
//
// Printed besides: joined <actor> | log <message>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "ai/AiTypes.h"
#include "ai/Enemy_Health.h"
#include "ai/Enemy_Reset.h"
#include "ai/Enemy_Detection.h"
#include "ai/Enemy_Serialize.h"
#include "ai/Mob.h"
#include "ai/Networked_Spawner.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "match/GameSettings.h"
#include "match/MatchProtocol.h"
#include "match/RoomController.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerNetworkInfo.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/netobj/NetObjects.h"

namespace {

std::mutex g_out;
void Print(const std::string& line) {
    std::lock_guard lock(g_out);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Counts what one bot's copy hears of its deaths.
class DeathLog : public rt::NetBehaviour {
public:
    int kills = 0, deaths = 0;
    void Kill_RPC(int, int, int, int) { ++kills; }
    static void Describe(engine::TypeBuilder& t) { rt::Remote(t, "Kill_RPC", &DeathLog::Kill_RPC); }
};
ENGINE_COMPONENT(DeathLog)

// The kill feed as the match controller's view hears it: one entry per kill line (icon at or above 0).
class FeedLog : public rt::NetBehaviour {
public:
    std::vector<std::string> lines;
    void PostActivityRemote(std::string killer, int icon, std::string victim, int, int, int) {
        if (icon >= 0) lines.push_back(killer + "|" + std::to_string(icon) + "|" + victim);
    }
    static void Describe(engine::TypeBuilder& t) { rt::Remote(t, "PostActivityRemote", &FeedLog::PostActivityRemote); }
};
ENGINE_COMPONENT(FeedLog)

// Counts the returns a bot's copy hears and where they put it.
class ReturnLog : public rt::NetBehaviour {
public:
    int returns = 0;
    void RemoteEnemyReset(engine::Vector3) { ++returns; }
    static void Describe(engine::TypeBuilder& t) { rt::Remote(t, "RemoteEnemyReset", &ReturnLog::RemoteEnemyReset); }
};
ENGINE_COMPONENT(ReturnLog)

struct Pose {
    int view = 0;
    float chestYaw = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    engine::SetLogToStderr(false);
    engine::AddLogSink([](const engine::LogEntry& e) {
        if (e.type != engine::LogType::Log) Print("log " + e.message);
    });
    RegisterAiTypes();
    engine::RuntimeOptions options;
    options.contentRoot = argv[1];
    options.memoryPrefs = true;
    engine::Runtime runtime(options);
    rt::ClientSettings settings;
    settings.regions["eu"] = std::string("127.0.0.1:") + argv[2];
    settings.preferredRegion = "eu";
    rt::Client client(settings);
    client.SetNickName(argv[3]);
    rt::NetObjects::Install(runtime, client);
    NetworkCallbacks::SetClient(&client);
    engine::SceneManager::CreateScene("arena");

    std::mutex inMutex;
    std::deque<std::string> commands;
    std::atomic<bool> inputDone{false};
    std::thread([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard lock(inMutex);
            commands.push_back(line);
        }
        inputDone = true;
    }).detach();

    std::string pendingRoom;
    bool quit = false, joined = false;
    std::vector<Pose> poses;
    while (!quit) {
        std::deque<std::string> batch;
        {
            std::lock_guard lock(inMutex);
            batch.swap(commands);
        }
        if (batch.empty() && inputDone) break;
        for (const std::string& line : batch) {
            std::istringstream in(line);
            std::string cmd;
            in >> cmd;
            if (cmd == "join") {
                in >> pendingRoom;
                if (!client.IsConnected()) client.ConnectUsingSettings();
            } else if (cmd == "bot") {
                std::string name;
                in >> name;
                engine::GameObject* go = rt::NetObjects::InstantiateRoomObject(name, {}, engine::Quaternion());
                Print("bot " + std::to_string(go ? rt::NetworkView::Of(*go)->ViewID() : 0));
            } else if (cmd == "pose") {
                Pose p;
                float x = 0, yaw = 0;
                in >> p.view >> x >> yaw >> p.chestYaw;
                rt::NetworkView* v = rt::NetworkView::Find(p.view);
                if (!v) continue;
                v->GetTransform()->SetPositionAndRotation({x, 0, 0}, engine::Quaternion::Euler({0, yaw, 0}));
                if (auto* a = v->GetComponent<engine::Animator>()) {
                    a->SetBool("isPursuing", true);
                    a->SetTrigger("Attack");
                }
                poses.push_back(p);
            } else if (cmd == "show") {
                int view = 0;
                in >> view;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                if (!v) {
                    Print("show " + std::to_string(view) + " none");
                    continue;
                }
                auto* a = v->GetComponent<engine::Animator>();
                auto* s = v->GetComponent<QuarnelAI::Enemy_Serialize>();
                auto* h = v->GetComponent<QuarnelAI::Enemy_Health>();
                auto* i = v->GetComponent<PlayerNetworkInfo>();
                std::ostringstream out;
                out << "show " << view << " x " << v->GetTransform()->Position().x << " yaw "
                    << v->GetTransform()->EulerAngles().y << " chest "
                    << (s && s->chest ? s->chest->EulerAngles().y : -1.0f) << " pursuing "
                    << (a && a->GetBool("isPursuing") ? 1 : 0) << " attacks " << (a ? a->TriggerCount("Attack") : 0) << " health "
                    << (h ? h->enemyHealth : -1) << " id " << (i ? i->playerID : -1);
                Print(out.str());
            } else if (cmd == "team") {
                int team = 0;
                in >> team;
                client.SetLocalPlayerProperties({{"Team", rt::Value(team)}});
                GameSettings::ourTeam = team;
                Print("team " + std::to_string(team));
            } else if (cmd == "match") {
                auto* data = engine::GameObject::Create("GameData");
                data->AddComponent<GameDataManager>()->gameDataBuild =
                    engine::Assets::Load<GameDataBuild>("GameDataBuild");
                auto* holder = engine::GameObject::Create("_RoomController(Clone)");
                holder->SetActive(false);
                RoomController* rc = holder->AddComponent<RoomController>();
                RoomController::Static = rc;
                for (int i = 0; i < 4; ++i)
                    for (auto [list, x] : {std::pair{&rc->teamASpawnPoints, -15.0f}, std::pair{&rc->teamBSpawnPoints, 15.0f}}) {
                        auto* p = engine::GameObject::Create("Spawn")->GetTransform();
                        p->SetPosition({x, 0, 6.0f * static_cast<float>(i) - 9});
                        list->emplace_back(p);
                    }
                engine::GameObject::Create("Spawner")->AddComponent<Networked_Spawner>();
                // The match controller's calls go to its fixed view; a listener there keeps the feed.
                auto* feed = engine::GameObject::Create("Feed");
                feed->AddComponent<rt::NetworkView>()->SetViewID(match::kRoomControllerViewId);
                feed->AddComponent<FeedLog>();
                Print("match");
            } else if (cmd == "avatar") {
                // This player's avatar, on a floor of its own, as the match spawns it.
                auto* floor = engine::GameObject::Create("Floor");
                floor->GetTransform()->SetPosition({0, -0.5f, 0});
                floor->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
                engine::GameObject* go = rt::NetObjects::Instantiate("PlayerAvatar", {0, 0.05f, -20}, engine::Quaternion());
                Print(go ? "avatar made" : "avatar none");
            } else if (cmd == "players") {
                // The match controller's list of players and bots, as its refresh builds it.
                if (RoomController::Static) RoomController::Static->RefreshPlayerList_AI();
                int avatars = 0;
                for (PlayerNetwork* pn : engine::FindObjectsOfType<PlayerNetwork>()) avatars += pn ? 1 : 0;
                Print("players " + std::to_string(avatars));
            } else if (cmd == "kills") {
                std::string out = "kills";
                if (client.InRoom())
                    for (const auto& [actor, player] : client.CurrentRoom()->players) {
                        auto it = player.customProperties.find("Kills");
                        out += " " + player.nickName + "=" +
                               std::to_string(it != player.customProperties.end() ? it->second.AsInt(0) : 0);
                    }
                Print(out);
            } else if (cmd == "feed") {
                std::string out = "feed";
                for (FeedLog* f : engine::FindObjectsOfType<FeedLog>())
                    for (const std::string& l : f->lines) out += " " + l;
                Print(out);
            } else if (cmd == "returns") {
                int view = 0;
                in >> view;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                auto* log = v ? v->GetComponent<ReturnLog>() : nullptr;
                std::ostringstream out;
                out << "returns " << view << " " << (log ? log->returns : -1) << " x "
                    << (v ? v->GetTransform()->Position().x : 0) << " z " << (v ? v->GetTransform()->Position().z : 0);
                Print(out.str());
            } else if (cmd == "make") {
                Networked_Spawner* spawner = Networked_Spawner::Static.get();
                if (!spawner || !RoomController::Static) continue;
                RoomController::Static->AIRespawn();
                int slot = 0;
                while (in >> slot) spawner->CreateMod(slot < 4 ? 1 : 2, slot);
                Print("made");
            } else if (cmd == "bots") {
                std::vector<Mob*> mobs = engine::FindObjectsOfType<Mob>();
                std::vector<std::string> tags(Networked_Spawner::kSlots, "-");
                std::vector<int> ids;
                int running = 0;
                for (Mob* m : mobs) {
                    auto* i = m->GetComponent<PlayerNetworkInfo>();
                    const int id = i ? i->playerID : -1;
                    ids.push_back(id);
                    if (auto* d = m->GetComponent<QuarnelAI::Enemy_Detection>(); d && d->Enabled()) ++running;
                    auto* reset = m->GetComponent<QuarnelAI::Enemy_Reset>();
                    const int slot = id - Networked_Spawner::kFirstBotID;
                    if (reset && !reset->hitBox.empty() && reset->hitBox[0] && slot >= 0 && slot < Networked_Spawner::kSlots)
                        tags[static_cast<std::size_t>(slot)] = reset->hitBox[0]->GetGameObject()->Tag();
                }
                std::sort(ids.begin(), ids.end());
                std::ostringstream out;
                out << "bots " << mobs.size() << " ids";
                for (int id : ids) out << ' ' << id;
                out << " ai " << running << " tags";
                for (const std::string& t : tags) out << ' ' << t;
                Print(out.str());
            } else if (cmd == "watch") {
                int view = 0;
                in >> view;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                if (!v) continue;
                v->GetGameObject()->AddComponent<ReturnLog>();
                auto* log = v->GetGameObject()->AddComponent<DeathLog>();
                if (auto* hub = v->GetComponent<QuarnelAI::Enemy_Master>())
                    hub->EventEnemyDie.Add(log, "Count", [log] { ++log->deaths; });
                Print("watching " + std::to_string(view));
            } else if (cmd == "hit") {
                // This client's player shoots the bot's head box, as the weapons do.
                int view = 0;
                float damage = 0;
                in >> view >> damage;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                auto* reset = v ? v->GetComponent<QuarnelAI::Enemy_Reset>() : nullptr;
                if (!reset || reset->hitBox.empty() || !reset->hitBox[0]) continue;
                reset->hitBox[0]->GetGameObject()->SendMessage("ProcessDamage", std::vector<float>{damage, 1},
                                                               engine::SendMessageOptions::DontRequireReceiver);
                Print("hit " + std::to_string(view));
            } else if (cmd == "deaths") {
                int view = 0;
                in >> view;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                auto* log = v ? v->GetComponent<DeathLog>() : nullptr;
                Print("deaths " + std::to_string(view) + " " + std::to_string(log ? log->deaths : -1) + " kills " +
                      std::to_string(log ? log->kills : -1));
            } else if (cmd == "forge") {
                // The bot calls a client that is not the master might send: each should change nothing.
                int view = 0;
                in >> view;
                client.Rpc(view, "RemoteEnemyReset", rt::RpcTarget::All, {rt::Value(rt::Vector3{50, 0, 50})});
                client.Rpc(view, "Kill_RPC", rt::RpcTarget::All, {rt::Value(2), rt::Value(2), rt::Value(7), rt::Value(2)});
                client.Rpc(view, "Remote_SendInfoToOthers", rt::RpcTarget::AllBuffered, {rt::Value(500007)});
                client.Rpc(view, "OnEnemyAttackRemote", rt::RpcTarget::All, {rt::Value(500007)});
                Print("forged");
            } else if (cmd == "leave") {
                client.Disconnect();
                Print("left");
            } else if (cmd == "quit") {
                quit = true;
            }
        }
        if (!pendingRoom.empty() && client.InLobby()) {
            client.JoinOrCreateRoom(pendingRoom, {});
            pendingRoom.clear();
        }
        client.Update();
        runtime.Step(1.0 / 60);
        // The master holds its bots where it posed them, after the frame's own aiming: the streams carry this.
        for (const Pose& p : poses)
            if (rt::NetworkView* v = rt::NetworkView::Find(p.view))
                if (auto* s = v->GetComponent<QuarnelAI::Enemy_Serialize>(); s && s->chest)
                    s->chest->SetRotation(engine::Quaternion::Euler({0, p.chestYaw, 0}));
        if (client.InRoom() && !joined) {
            joined = true;
            Print("joined " + std::to_string(client.LocalActorNumber()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    RoomController::Static = nullptr;
    Networked_Spawner::Static = nullptr;
    GameDataManager::Instance = nullptr;
    NetworkCallbacks::SetClient(nullptr);
    rt::NetObjects::Uninstall();
    return 0;
}

// One game client in its own process holding online bots made from the shipped templates: the master creates
// and poses them, the others print what their copies show. Commands on standard input, one line printed each.
//
//   bot_peer <content root> <server port> <nick>
//
// Commands: join <room> | bot <template> (master: a room object, prints "bot <view id>") | pose <view> <x> <yaw>
// <chest yaw> (master: places the bot, turns its chest and sets "isPursuing" and the trigger "Attack") |
// team <n> | watch <view> (counts the copy's deaths) | hit <view> <damage> (this player's shot at the head box) |
// deaths <view> (prints "deaths <view> <deaths> kills <Kill_RPC heard>") | forge <view> (sends the master's bot calls from this client) | show <view> (prints "show <view> x <x> yaw <yaw> chest <chest yaw> pursuing <0|1> attacks <n> health <n> id <n>") | quit
//
// Printed besides: joined <actor> | log <message>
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
#include "ai/Enemy_Serialize.h"
#include "player/PlayerNetworkInfo.h"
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
                Print("team " + std::to_string(team));
            } else if (cmd == "watch") {
                int view = 0;
                in >> view;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                if (!v) continue;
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
    rt::NetObjects::Uninstall();
    return 0;
}

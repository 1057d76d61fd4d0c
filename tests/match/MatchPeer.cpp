// One game client in its own process, playing the match from the real content: it joins a room, loads the room's
// map, hands over to the match controller and then presses nothing unless told. Commands arrive on standard input,
// what the client sees goes to standard output, one line each. Used by the multi-client match tests (the game's
// statics are per process).
//
//   match_peer <content root> <server port> <nick>
//
// Commands: seed <n> (the random numbers from that seed) | join <room> <TDM|FFA> <round seconds> <kill limit, 0 none> | kill <actor> (hits that actor's avatar
// until it dies) | write <key> <int> (an own player property) | forge <actor> <nick> (calls that name that player
// falsely) | chat <public|team> <text> (typed into the chat and sent) | copy <actor> (what this client shows of that
// player's avatar) | state | leave | quit
//
// Printed: pid <n> | joined <actor> master <actor> | ready | team <n> | spawned <view id> | dead | status <n> winner <actor>
// | master <actor> | counts <actor>:<kills>/<deaths> ... | feed <left>|<right> | cash <n> | chat <sender>|<text><[T]>
// | refused <message> | copy <actor> killed <0|1> body <0|1> drawn <0|1> head <height>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/GameDataBuild.h"
#include "foundation/GameDataManager.h"
#include "foundation/NetworkCallbacks.h"
#include "match/MatchTypes.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "menu/ConnectMenu.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/netobj/NetObjects.h"
#include "platform/engine/render/Renderer.h"
#include "player/PlayerNetwork.h"

namespace {

std::mutex g_outMutex;
void Print(const std::string& line) {
    std::lock_guard lock(g_outMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int Int(const rt::Properties& p, const char* key, int fallback = -1) {
    auto it = p.find(key);
    return it != p.end() && it->second.IsNumber() ? static_cast<int>(it->second.AsNumber()) : fallback;
}

// What this client shows, printed when it changes.
struct Watch {
    bool joined = false, ready = false, alive = false, dead = false;
    int team = -1, status = -1, master = -1, cash = 0;
    std::string counts;
    std::set<std::string> feed;
    std::set<std::string> chatSeen;

    void Check(rt::Client& c) {
        if (c.InRoom() && !joined) {
            joined = true;
            Print("joined " + std::to_string(c.LocalActorNumber()) + " master " + std::to_string(c.MasterClientActor()));
        }
        if (!c.InRoom()) return;
        if (c.MasterClientActor() != master && master != -1)
            Print("master " + std::to_string(c.MasterClientActor()));
        master = c.MasterClientActor();
        RoomController* rc = RoomController::Static.get();
        if (!rc || !rc->doneSetup) return;
        if (!ready) Print("ready");
        ready = true;
        if (const auto* me = c.LocalPlayer(); me && Int(me->customProperties, "Team") != team) {
            team = Int(me->customProperties, "Team");
            Print("team " + std::to_string(team));
        }
        const bool shown = rc->playerObject && rc->playerObject->ActiveInHierarchy() && rc->ourPlayer &&
                           !rc->ourPlayer->playerKilled;
        if (shown && !alive) Print("spawned " + std::to_string(rt::NetworkView::Of(*rc->playerObject)->ViewID()));
        alive = shown;
        const bool killed = rc->ourPlayer && rc->ourPlayer->playerKilled;
        if (killed && !dead) Print("dead");
        dead = killed;
        if (rc->currentGameStatus != status) {
            status = rc->currentGameStatus;
            Print("status " + std::to_string(status) + " winner " + std::to_string(rc->winningPlayer.value_or(0)));
        }
        std::string now = "counts";
        for (const auto& p : c.PlayerList())
            now += " " + std::to_string(p.actorNumber) + ":" + std::to_string(Int(p.customProperties, "Kills")) + "/" +
                   std::to_string(Int(p.customProperties, "Deaths"));
        if (now != counts) Print(counts = now);
        for (const auto& r : rc->actionReports)
            if (feed.insert(r.leftText + "|" + r.rightText).second) Print("feed " + r.leftText + "|" + r.rightText);
        if (rc->GetCash() != cash) Print("cash " + std::to_string(cash = rc->GetCash()));
        if (auto* chat = rc->GetComponent<MultiplayerChat>())
            for (auto it = chat->messages.rbegin(); it != chat->messages.rend(); ++it)
                if (std::string line = it->senderName + "|" + it->text + it->isTeamChat; chatSeen.insert(line).second)
                    Print("chat " + line);
    }
};

// As the menu does on joining: the match properties, and the queue paused (inside the callback, so that nothing
// arriving after the join is handled in the scene the load replaces) while the room's map loads.
struct EnterMatch : rt::ClientCallbacks {
    rt::Client* client = nullptr;
    void OnJoinedRoom() override {
        client->SetLocalPlayerProperties({{"UlkeInt", 0}, {"RakipUlkeInt", 0}, {"ArmorLv", 0}});
        client->SetMessageQueueRunning(false);
        engine::SceneManager::LoadScene("Arena");
    }
};

// The avatar of `actor` on this client, or null.
PlayerNetwork* AvatarOf(int actor) {
    for (auto* p : engine::FindObjectsOfType<PlayerNetwork>())
        if (auto* v = rt::NetworkView::Of(*p->GetGameObject()); v && v->OwnerActorNr() == actor) return p;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    engine::SetLogToStderr(false);
    engine::AddLogSink([](const engine::LogEntry& e) {
        if (e.type != engine::LogType::Log &&
            (e.message.find("refused") != std::string::npos || e.message.find("dropped") != std::string::npos))
            Print("refused " + e.message);
    });
    RegisterFoundationTypes();
    RegisterEconomyTypes();
    RegisterAiTypes();
    RegisterMenuTypes();
    RegisterMatchTypes();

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
    Print("pid " + std::to_string(::getpid()));
    EnterMatch enter;
    enter.client = &client;
    client.AddCallbackTarget(&enter);

    // The peers play without bots.
    engine::PlayerPrefs::SetInt("PrivateRoom", 1);
    // What the start-up scene leaves behind: the build data with the avatar template.
    engine::SceneManager::CreateScene("Start");
    auto* data = engine::GameObject::Create("GameDataManager");
    data->SetActive(false);
    data->AddComponent<GameDataManager>()->gameDataBuild = engine::Assets::Load<GameDataBuild>("GameDataBuild");
    data->SetActive(true);
    // The menu's hand-over: once the map has loaded, the match controller takes the map's spawn points.
    engine::SceneManager::AddSceneLoaded([](engine::Scene s, engine::LoadSceneMode) {
        if (s.BuildIndex() > 1 && !ConnectMenu::HandOff()) Print("no controller");
    });

    std::mutex inMutex;
    std::deque<std::string> commands;
    std::atomic<bool> inputDone{false};
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard lock(inMutex);
            commands.push_back(line);
        }
        inputDone = true;
    });
    reader.detach();

    std::string pendingRoom;
    rt::RoomOptions roomOptions;
    bool quit = false;
    int victim = 0;
    Watch watch;
    auto next = std::chrono::steady_clock::now();
    double sinceHit = 0;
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
            if (cmd == "seed") {
                std::uint32_t seed = 0;
                in >> seed;
                engine::Random::InitState(seed);
            } else if (cmd == "join") {
                std::string mode;
                float seconds = 0;
                int limit = 0;
                in >> pendingRoom >> mode >> seconds >> limit;
                roomOptions = {};
                roomOptions.maxPlayers = 8;
                roomOptions.customRoomProperties = {{"MapName", "Arena"}, {"GameMode", mode},
                                                    {"RoundDuration", seconds}, {"RT", seconds}};
                if (limit > 0) roomOptions.customRoomProperties["KillLimit"] = limit;
                client.ConnectUsingSettings();
            } else if (cmd == "kill") {
                in >> victim;
            } else if (cmd == "forge") {
                // Calls another client may not make: each names someone else, comes from a non-master, or has
                // the wrong arguments.
                int other = 0;
                std::string nick;
                in >> other >> nick;
                const int me = client.LocalActorNumber();
                auto all = [&](const char* method, std::vector<rt::Value> args) {
                    client.Rpc(100, method, rt::RpcTarget::Others, std::move(args));
                };
                all("PostActivityRemote", {nick, 1, std::string("Zed"), 1, 2, 0});
                all("PostActivityRemote_Nation", {other, 1, me, 1, 2});
                all("AddAIKillToPlayerInfo", {other, 7});
                all("UpdateStrikeToPlayerInfo", {other, 5});
                all("SendMasterState", {});
                all("SendChatRemote", {nick, std::string("forged"), 1, false});
                if (PlayerNetwork* target = AvatarOf(other)) {
                    const int view = rt::NetworkView::Of(*target->GetGameObject())->ViewID();
                    client.Rpc(view, "DamageRemote", rt::RpcTarget::Others,
                               {std::vector<int>{200, 1, 1, 1}, other, rt::Vector3{0, 0, 1}});
                    client.Rpc(view, "DamageRemote", rt::RpcTarget::Others,
                               {std::vector<int>{10, 1, 1}, me, rt::Vector3{0, 0, 1}});
                    client.Rpc(view, "KillPlayer", rt::RpcTarget::Others, {me});
                }
                Print("forged");
            } else if (cmd == "chat") {
                // As the chat buttons do: open public or team chat, then send the typed text.
                std::string kind, text;
                in >> kind;
                std::getline(in >> std::ws, text);
                if (RoomController* rc = RoomController::Static.get())
                    if (auto* chat = rc->GetComponent<MultiplayerChat>()) {
                        if (kind == "team")
                            chat->TeamChat();
                        else
                            chat->Chat();
                        chat->SendChat_Hud(text);
                    }
            } else if (cmd == "write") {
                std::string key;
                int value = 0;
                in >> key >> value;
                client.SetLocalPlayerProperties({{key, value}});
            } else if (cmd == "copy") {
                int actor = 0;
                in >> actor;
                if (PlayerNetwork* pn = AvatarOf(actor)) {
                    const bool body = pn->thirdPersonBody && pn->thirdPersonBody->ActiveInHierarchy();
                    const bool drawn = body && pn->soldierBody0 && pn->soldierBody0->Enabled();
                    const float head = pn->headHitBoxes.empty() || !pn->headHitBoxes[0]
                                           ? -1
                                           : pn->headHitBoxes[0]->GetTransform()->Position().y -
                                                 pn->GetTransform()->Position().y;
                    Print("copy " + std::to_string(actor) + " killed " + std::to_string(pn->playerKilled) + " body " +
                          std::to_string(body) + " drawn " + std::to_string(drawn) + " head " + std::to_string(head));
                }
            } else if (cmd == "state") {
                watch.counts.clear();
                watch.status = -1;
            } else if (cmd == "leave") {
                client.LeaveRoom();
            } else if (cmd == "quit") {
                quit = true;
            }
        }
        if (!pendingRoom.empty() && client.InLobby() && client.IsConnectedAndReady()) {
            client.JoinOrCreateRoom(pendingRoom, roomOptions);
            pendingRoom.clear();
        }
        // Hits of 10 on the body, 20 a second, until the victim is down.
        sinceHit += 0.02;
        if (victim && sinceHit >= 0.05) {
            sinceHit = 0;
            PlayerNetwork* target = AvatarOf(victim);
            const rt::PlayerInfo* p = client.GetPlayer(victim);
            if (!target || !p || Int(p->customProperties, "PlayerHP", 100) <= 0 || target->playerKilled) {
                if (target && target->playerKilled) victim = 0;
            } else {
                rt::NetworkView::Of(*target->GetGameObject())
                    ->RPC("DamageRemote", rt::RpcTarget::All, std::array<int, 4>{10, 1, 1, 1}, client.LocalActorNumber(),
                          engine::Vector3{0, 0, 1});
            }
        }
        client.Update();  // the owned avatars' state streams go out, as the game's host sends them each frame
        runtime.Step(0.02);
        watch.Check(client);
        next += std::chrono::milliseconds(20);
        std::this_thread::sleep_until(next);
    }
    client.RemoveCallbackTarget(&enter);
    NetworkCallbacks::SetClient(nullptr);
    rt::NetObjects::Uninstall();
    client.Disconnect();
    // Until the goodbye is through (a disconnecting client no longer counts as connected).
    for (int i = 0; i < 150 && client.State() != rt::ClientState::Disconnected; ++i) {
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// One game client in its own process, driven by line commands on standard input; prints what it hears
// on standard output. Used by the multi-client tests (game statics are per process).
//
//   netobj_peer <content root> <server port> <nick>
//
// Commands: join <room> | joinkeep <room> (objects stay when their owner leaves) | inst <template> <int> |
// roominst <template> | rpc <view> <All|Others|AllBuffered|OthersBuffered|MasterClient> <text> |
// rpcto <view> <actor> <text> | flood <count> <bytes> (that many Crates, each with a buffered call) | bad <view> | badarity <view> | hp <view> <n> | destroy <view> | views |
// pause | resume | load <scene> | leave | master <actor> | offline | quit
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/engine/Engine.h"
#include "tests/platform/netobj/NetTestSupport.h"

namespace {

// Runs one client as a frame loop on the main thread, fed by a second thread that reads standard
// input. Input lines pass through a locked queue; each frame takes the whole queue, runs its
// commands, updates the client and then steps the engine. Command results, client callbacks, log
// entries above the plain kind and the notes of the test components all leave through Print as
// whole lines, so a driving program can wait for a given line. A join is held over between frames
// until the client can enter a room. After the loop the program disconnects, waits a bounded time
// and exits without unwinding.
std::mutex g_outMutex;
// The lock covers text, newline and flush together, so lines from different threads cannot mix.
// The flush is needed because output to a pipe is buffered, and the reader at the other end would
// otherwise wait for a line already written.
void Print(const std::string& line) {
    std::lock_guard lock(g_outMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The client pointer must be set before the object is registered as a callback target, since
// OnJoinedRoom uses it unchecked.
struct Events : rt::ClientCallbacks {
    rt::Client* client = nullptr;
    void OnJoinedRoom() override {
        Print("joined " + std::to_string(client->LocalActorNumber()) + " master " +
              std::to_string(client->MasterClientActor()));
    }
    void OnMasterClientSwitched(const rt::PlayerInfo& p) override { Print("master " + std::to_string(p.actorNumber)); }
    void OnPlayerEnteredRoom(const rt::PlayerInfo& p) override { Print("entered " + std::to_string(p.actorNumber)); }
    void OnPlayerLeftRoom(const rt::PlayerInfo& p) override { Print("left " + std::to_string(p.actorNumber)); }
    void OnLeftRoom() override { Print("leftroom"); }
};

// A name that is not listed, "All" included, maps to All, so a misspelt target still sends a call.
rt::RpcTarget TargetByName(const std::string& n) {
    if (n == "Others") return rt::RpcTarget::Others;
    if (n == "AllBuffered") return rt::RpcTarget::AllBuffered;
    if (n == "OthersBuffered") return rt::RpcTarget::OthersBuffered;
    if (n == "MasterClient") return rt::RpcTarget::MasterClient;
    return rt::RpcTarget::All;
}

// Null both when no view has the id and when the view's object carries no Target, so callers need
// one check.
nettest::Target* TargetOf(int viewId) {
    rt::NetworkView* v = rt::NetworkView::Find(viewId);
    return v ? v->GetComponent<nettest::Target>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    engine::SetLogToStderr(false);
    engine::AddLogSink([](const engine::LogEntry& e) {
        if (e.type != engine::LogType::Log) Print("log " + e.message);
    });
    // Set before a scene is loaded, so notes from the first component on are printed and not just
    // stored in its events.
    nettest::g_echo = &Print;

    engine::RuntimeOptions options;
    options.contentRoot = argv[1];
    options.memoryPrefs = true;
    engine::Runtime runtime(options);
    rt::ClientSettings settings;
    settings.regions["eu"] = std::string("127.0.0.1:") + argv[2];
    settings.preferredRegion = "eu";
    rt::Client client(settings);
    client.SetNickName(argv[3]);
    Events events;
    events.client = &client;
    client.AddCallbackTarget(&events);
    rt::NetObjects::Install(runtime, client);
    // Registered before the LoadScene call below, so the first scene is reported as well.
    engine::SceneManager::AddSceneLoaded(
        [](engine::Scene s, engine::LoadSceneMode) { Print("loaded " + s.Name()); });
    engine::SceneManager::LoadScene("Lobby");

    std::mutex inMutex;
    std::deque<std::string> commands;
    std::atomic<bool> inputDone{false};
    // getline blocks, so it needs its own thread to keep frames running. The lambda holds
    // references to main's locals, which therefore have to outlive the thread.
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
    bool quit = false, inRoomLastFrame = false;
    while (!quit) {
        std::deque<std::string> batch;
        {
            std::lock_guard lock(inMutex);
            // Swapping keeps the lock short: the reader can queue more lines while this batch
            // runs.
            batch.swap(commands);
        }
        if (batch.empty() && inputDone) break;
        for (const std::string& line : batch) {
            std::istringstream in(line);
            std::string cmd;
            in >> cmd;
            int view = 0;
            if (cmd == "join" || cmd == "joinkeep") {
                in >> pendingRoom;
                // Reset first, so that nothing set by an earlier join or joinkeep carries over.
                roomOptions = {};
                roomOptions.cleanupCacheOnLeave = cmd == "join";
                // Connecting takes more than this call, so the room name just waits in
                // pendingRoom; a client that is already connected keeps its connection.
                if (!client.IsConnected()) client.ConnectUsingSettings();
            } else if (cmd == "inst" || cmd == "roominst") {
                std::string name;
                int data = 0;
                in >> name >> data;
                engine::GameObject* go =
                    cmd == "inst" ? rt::NetObjects::Instantiate(name, {1, 2, 3}, engine::Quaternion(), {rt::Value(data)})
                                  : rt::NetObjects::InstantiateRoomObject(name, {}, engine::Quaternion());
                // A failed instantiation gives null and is printed as id 0.
                Print("inst " + std::to_string(go ? rt::NetworkView::Of(*go)->ViewID() : 0));
            } else if (cmd == "flood") {
                int count = 0, bytes = 0;
                in >> count >> bytes;
                std::vector<rt::Value> data;  // in strings of at most 4000 bytes
                // For 9000 bytes this adds strings of 4000, 4000 and 1000; for 0 it adds none.
                for (int left = bytes; left > 0; left -= 4000) data.emplace_back(std::string(std::min(left, 4000), 'x'));
                for (int i = 0; i < count; ++i) {
                    engine::GameObject* go = rt::NetObjects::Instantiate("Crate", {}, engine::Quaternion(), data);
                    if (go) rt::NetworkView::Of(*go)->RPC("Tag", rt::RpcTarget::AllBuffered, std::to_string(i));
                }
                Print("flooded");
            } else if (cmd == "rpc") {
                std::string target, text;
                in >> view >> target >> text;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                // With an unknown view the && stops before the call, so "failed" covers both a
                // missing view and a refused send.
                Print(std::string("sent ") + (v && v->RPC("Tag", TargetByName(target), text) ? "ok" : "failed"));
            } else if (cmd == "rpcto") {
                int actor = 0;
                std::string text;
                in >> view >> actor >> text;
                rt::NetworkView* v = rt::NetworkView::Find(view);
                Print(std::string("sent ") + (v && v->RPCToPlayer("Tag", actor, text) ? "ok" : "failed"));
            } else if (cmd == "bad") {
                in >> view;
                // Goes through the client and not a view, which lets it send an integer where Tag
                // declares a string.
                client.Rpc(view, "Tag", rt::RpcTarget::Others, {rt::Value(5)});
            } else if (cmd == "badarity") {
                in >> view;
                // Sends one argument where Damage declares three besides the call's record.
                client.Rpc(view, "Damage", rt::RpcTarget::Others, {rt::Value(std::vector<int>{1, 2, 3, 4})});
            } else if (cmd == "hp") {
                int hp = 0;
                in >> view >> hp;
                // Target serializes hp, so a peer that reads a state with a different value prints
                // a "state hp=" note.
                if (auto* t = TargetOf(view)) t->hp = hp;
            } else if (cmd == "destroy") {
                in >> view;
                Print(std::string("destroy ") + (rt::NetObjects::Destroy(rt::NetworkView::Find(view)) ? "ok" : "refused"));
            } else if (cmd == "views") {
                std::string out = "views";
                std::vector<rt::NetworkView*> all = engine::FindObjectsOfType<rt::NetworkView>(true);
                // Sorted by id so the printed order does not depend on the search order. An entry
                // reads like "1001:1:mine:state": id, owner, ownership, state.
                std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->ViewID() < b->ViewID(); });
                for (auto* v : all)
                    out += " " + std::to_string(v->ViewID()) + ":" + std::to_string(v->OwnerActorNr()) +
                           (v->IsMine() ? ":mine" : ":theirs") + (v->HasReceivedState() ? ":state" : ":nostate");
                Print(out);
            } else if (cmd == "pause") {
                client.SetMessageQueueRunning(false);
                Print("paused");
            } else if (cmd == "resume") {
                client.SetMessageQueueRunning(true);
            } else if (cmd == "load") {
                std::string scene;
                in >> scene;
                engine::SceneManager::LoadScene(scene);
            } else if (cmd == "leave") {
                client.LeaveRoom();
            } else if (cmd == "master") {
                int actor = 0;
                in >> actor;
                client.SetMasterClient(actor);
            } else if (cmd == "offline") {
                client.SetOfflineMode(true);
            } else if (cmd == "quit") {
                quit = true;
            }
        }
        // Offline mode is tested separately from the lobby because either one allows the join.
        // Clearing the name afterwards makes it one request per command.
        if (!pendingRoom.empty() && (client.InLobby() || client.OfflineMode())) {
            client.JoinOrCreateRoom(pendingRoom, roomOptions);
            pendingRoom.clear();
        }
        client.Update();
        runtime.Step(1.0 / 60);
        // The right-hand side stores the new value and also tests it. Going from false to true
        // runs the block; going from true to false only stores false, so a later join reports
        // again.
        if (client.InRoom() != inRoomLastFrame && (inRoomLastFrame = client.InRoom())) {
            // What game code sees after its first frame in the room.
            int views = 0, tags = 0;
            for (auto* t : engine::FindObjectsOfType<nettest::Target>(true)) {
                // Ids from 1000 up leave out the fixed views of the scenes, 7 and 100.
                views += t->View() && t->View()->ViewID() >= 1000;
                // rfind from position 0 is a prefix test: "Tag 3 from 1 peer" counts, "Ping" does
                // not.
                for (const auto& e : t->events) tags += e.rfind("Tag ", 0) == 0;
            }
            Print("firstframe views " + std::to_string(views) + " tags " + std::to_string(tags));
        }
        // A pass sleeps 2 ms but steps the engine by about 16.7 ms, so engine time can run up to
        // roughly eight times faster than the clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    rt::NetObjects::Uninstall();
    client.Disconnect();
    // Let the goodbye leave before the process ends: a disconnecting client no longer counts as connected, so
    // wait for the disconnected state itself.
    for (int i = 0; i < 300 && client.State() != rt::ClientState::Disconnected; ++i) {
        // 300 passes of 5 ms bound the wait to about 1.5 seconds plus the steps; then the process
        // ends whatever the state.
        runtime.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Print("bye");
    // No destructors run, so the mutex and queue the detached reader refers to stay valid until
    // the process is gone.
    std::_Exit(0);  // the reader thread may still block on input
}

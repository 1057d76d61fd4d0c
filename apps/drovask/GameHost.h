#pragma once
// Everything the running game stands on besides the engine: the backend and room server (embedded on loopback
// unless addresses are given), the client services, the backend and realtime clients, and the game's hooks into
// them.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Runtime.h"

namespace backend {
class Client;
}
namespace rt {
class Client;
}
class SavedUserData;

struct GameHostOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    std::string backendUrl;  // empty: an embedded backend on loopback
    std::string roomsAddress;  // "host:port"; empty: an embedded room server on loopback
};

class GameHost {
public:
    explicit GameHost(GameHostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Starts the services; false (with a message) when one can't start.
    bool Start(std::string& error);
    // Hooks into a runtime, before the start-up scene loads.
    void Attach(engine::Runtime& rt);
    // Once per frame, on the main thread.
    void Update();
    // The game's backend and realtime clients (null before Start).
    backend::Client* Backend() const;
    rt::Client* Rooms() const;
    // What the game's saves have written to the backend so far (null before Start).
    const SavedUserData* SavedData() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

#pragma once
// A forged realtime client for tests: raw ENet and the wire format, with a real account's ticket, sending what
// an honest client library never would (master-only calls, damage in another player's name, writes to other
// players' and the room's properties, streams on views it does not own, a master grab, templates the game never
// instantiates over the network, another player's nick in its hello). What the server does
// with them is what the honest clients of the room must never see.
#include <enet/enet.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/realtime/Wire.h"

namespace playmatch {

class ForgedClient {
  public:
    ForgedClient();
    ~ForgedClient();
    ForgedClient(const ForgedClient&) = delete;
    ForgedClient& operator=(const ForgedClient&) = delete;

    // Connects and says hello with the ticket (and a nick of its choosing); true once welcomed.
    bool Connect(const std::string& host, int port, const std::string& appVersion, const std::string& region,
                 const std::string& ticket, std::string& error, double seconds = 10, const std::string& nick = "");
    // Joins an existing room; true once in it (Actor() is then set).
    bool JoinRoom(const std::string& name, std::string& error, double seconds = 10);

    // Creates a room with these options (its properties as given, whatever their types); true once in it.
    bool CreateRoom(const std::string& name, const rt::RoomOptions& options, std::string& error, double seconds = 10);

    void Send(const rt::wire::Message& m, bool reliable = true);
    void Rpc(int viewId, const std::string& method, std::vector<rt::Value> args,
             rt::RpcTarget target = rt::RpcTarget::All);
    void SetProperties(int actor, rt::Properties properties);  // actor 0: the room
    void Stream(std::vector<rt::wire::StreamEntry> entries);
    void SetMaster(int actor);
    // Instantiates `templateName` with one view id of its own block (n: the n-th id of it).
    void Instantiate(const std::string& templateName, int n, bool roomOwned = false);

    // Services the connection until `done` holds or the time is up; what arrives is kept in `received`.
    bool Pump(const std::function<bool()>& done, double seconds);
    int Actor() const { return actor_; }
    int Master() const { return master_; }
    // The nick the server gave it, as the room lists it.
    const std::string& Nick() const { return nick_; }
    std::vector<rt::wire::Decoded> received;

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false, welcomed_ = false, refused_ = false, disconnected_ = false;
    std::string refusal_, nick_;
    int actor_ = 0, master_ = 0;
    bool joinFailed_ = false;
};

}  // namespace playmatch

#pragma once
// The game's backend client as the web relay and push delivery reach it. Every session the client holds is
// handed to push delivery (a log-out hands it ""), so messages reach the player who is logged in.
#include <memory>

namespace backend {
class Client;
}

class BackendSession {
public:
    // Null detaches the current client.
    static void Install(std::shared_ptr<backend::Client> client);
    static backend::Client* Client();
};

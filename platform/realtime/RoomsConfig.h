#pragma once
// Settings of the room server program: a JSON config file and the ticket key's sources.
#include <functional>
#include <string>
#include <vector>

#include "platform/realtime/RoomServer.h"

namespace rt {

struct RoomsOptions {
    std::string listen = "0.0.0.0";
    int port = 5055;
    std::vector<std::string> regions = {"eu"};
    bool noAuth = false;
    std::string ticketKeyFile;                          // a file holding the key as 64 hex digits
    std::string ticketKeyEnv = "DROVASK_TICKET_KEY";    // or this environment variable
    std::string logLevel = "info";
    ServerConfig server;                                // limits and metrics
};

// Reads a JSON config file over the defaults in `out`; false with a message on bad input.
bool LoadRoomsConfig(const std::string& path, RoomsOptions& out, std::string* error);

// Checks the options and turns them into a server config; the key comes from the file or else the
// environment (looked up through `getenv`). Authentication on without a key is an error.
bool ResolveRoomsOptions(const RoomsOptions& in, ServerConfig& out, const std::function<const char*(const char*)>& getenv,
                         std::string* error);

}  // namespace rt

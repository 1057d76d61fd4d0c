// drovask-rooms: the realtime room server as a program.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/realtime/RoomServer.h"
#include "platform/realtime/RoomsConfig.h"

namespace {
// Polled by main every 100 ms, so the shutdown starts shortly after the signal and runs on the
// main thread, not inside the handler.
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }
}  // namespace

// Exit codes tell a script what failed: 2 for a config file or options that can't be used, 1 for a
// server that did not start, 0 after a stop by signal. Errors in the command line itself return
// through CLI11_PARSE with its own codes.
int main(int argc, char** argv) {
    CLI::App app{"Drovask room server: lobbies, rooms and match traffic over UDP"};
    rt::RoomsOptions opt;
    std::string configFile;
    app.add_option("--config", configFile, "JSON config file (flags override its values)")->check(CLI::ExistingFile);
    // The option pointers are kept for their count(), which tells whether a flag was given at all.
    // The value can't tell: a flag given with its default value looks the same as one left out.
    auto* listen = app.add_option("--listen", opt.listen, "address to listen on");
    auto* port = app.add_option("--port", opt.port, "UDP port (0: any free port)");
    auto* regions = app.add_option("--region", opt.regions, "region served (repeatable)");
    auto* noAuth = app.add_flag("--no-auth", opt.noAuth, "accept plain names instead of signed tickets");
    auto* keyFile = app.add_option("--ticket-key-file", opt.ticketKeyFile, "file holding the ticket key (64 hex digits)");
    auto* keyEnv = app.add_option("--ticket-key-env", opt.ticketKeyEnv, "environment variable holding the ticket key");
    auto* maxClients = app.add_option("--max-clients", opt.server.maxClients, "connected clients at most");
    auto* maxRooms = app.add_option("--max-rooms", opt.server.maxRooms, "rooms at most");
    auto* maxPlayers = app.add_option("--max-players", opt.server.maxPlayersPerRoom, "players per room at most");
    auto* rate = app.add_option("--max-msg-rate", opt.server.maxMessagesPerSecond, "messages per second per client");
    auto* bytes = app.add_option("--max-bytes-rate", opt.server.maxBytesPerSecond, "bytes per second per client");
    auto* size = app.add_option("--max-msg-bytes", opt.server.maxMessageBytes, "largest message in bytes");
    auto* takeover = app.add_option("--takeover-seconds", opt.server.masterTakeoverSeconds,
                                    "master silence after which another player may take over");
    auto* peerTimeout = app.add_option("--peer-timeout-seconds", opt.server.peerTimeoutSeconds,
                                       "drop a client that acknowledges nothing this long (0: the transport's default)")
                            ->check(CLI::NonNegativeNumber);
    auto* maxProps = app.add_option("--max-properties", opt.server.maxPropertiesPerSet, "property keys per room or player");
    auto* level = app.add_option("--log-level", opt.logLevel, "debug, info, warning or error");
    auto* interval = app.add_option("--metrics-interval", opt.server.metricsIntervalSeconds,
                                    "seconds between metrics lines (0: none)");
    auto* metricsFile = app.add_option("--metrics-file", opt.server.metricsFile, "file rewritten with the metrics JSON");
    CLI11_PARSE(app, argc, argv);

    // Config file first, then the flags that were given on top.
    rt::RoomsOptions flags = opt;
    if (!configFile.empty()) {
        std::string error;
        rt::RoomsOptions fromFile;
        if (!rt::LoadRoomsConfig(configFile, fromFile, &error)) {
            std::cerr << "drovask-rooms: " << error << "\n";
            return 2;
        }
        // Replaces every option at once, including those the command line had set, which is why
        // they were copied to flags first. The lines below put back just the ones that were given.
        opt = fromFile;
        // With port 7000 in the file, --port 7100 gives 7100, and no --port leaves 7000. An option
        // added above needs its own line here too, or its flag would be lost whenever --config is
        // used.
        if (listen->count()) opt.listen = flags.listen;
        if (port->count()) opt.port = flags.port;
        // The list is replaced, not extended: a file with eu and us, started with --region asia,
        // serves asia alone.
        if (regions->count()) opt.regions = flags.regions;
        if (noAuth->count()) opt.noAuth = flags.noAuth;
        // The key file and the key variable are overridden separately. A file that names one and a
        // flag that names the other leave both set for ResolveRoomsOptions.
        if (keyFile->count()) opt.ticketKeyFile = flags.ticketKeyFile;
        if (keyEnv->count()) opt.ticketKeyEnv = flags.ticketKeyEnv;
        if (maxClients->count()) opt.server.maxClients = flags.server.maxClients;
        if (maxRooms->count()) opt.server.maxRooms = flags.server.maxRooms;
        if (maxPlayers->count()) opt.server.maxPlayersPerRoom = flags.server.maxPlayersPerRoom;
        if (rate->count()) opt.server.maxMessagesPerSecond = flags.server.maxMessagesPerSecond;
        if (bytes->count()) opt.server.maxBytesPerSecond = flags.server.maxBytesPerSecond;
        if (size->count()) opt.server.maxMessageBytes = flags.server.maxMessageBytes;
        if (takeover->count()) opt.server.masterTakeoverSeconds = flags.server.masterTakeoverSeconds;
        if (peerTimeout->count()) opt.server.peerTimeoutSeconds = flags.server.peerTimeoutSeconds;
        if (maxProps->count()) opt.server.maxPropertiesPerSet = flags.server.maxPropertiesPerSet;
        if (level->count()) opt.logLevel = flags.logLevel;
        if (interval->count()) opt.server.metricsIntervalSeconds = flags.server.metricsIntervalSeconds;
        if (metricsFile->count()) opt.server.metricsFile = flags.server.metricsFile;
    }

    rt::ServerConfig cfg;
    std::string error;
    // Works on the merged options, so overrides have to be finished by now: the server is built
    // from cfg and no longer looks at opt. The environment lookup is passed in as a function.
    if (!rt::ResolveRoomsOptions(opt, cfg, std::getenv, &error)) {
        std::cerr << "drovask-rooms: " << error << "\n";
        return 2;
    }

    rt::RoomServer server(cfg);
    // A failure from here on is about running the server, not about its settings, hence the
    // different exit code.
    if (!server.Start(&error)) {
        std::cerr << "drovask-rooms: " << error << "\n";
        return 1;
    }
    // The address comes from cfg but the port from the server, since a configured port of 0 gets
    // its real number only in Start.
    std::cout << "drovask-rooms: listening on " << cfg.listenAddress << ":" << server.Port() << std::endl;
    // Installed only once the server is up; until then a signal has its default effect and ends
    // the process directly.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The metrics are read before Stop, so they describe the server while it is still running.
    std::cout << "drovask-rooms: stopping; " << server.MetricsJson() << std::endl;
    server.Stop();
    return 0;
}

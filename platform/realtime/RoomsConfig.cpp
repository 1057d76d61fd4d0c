/*
 * Turns the room server program's settings into the ServerConfig that RoomServer takes, in two
 * steps. LoadRoomsConfig lays a JSON file over a RoomsOptions that already holds defaults;
 * ResolveRoomsOptions then checks the result and builds the config, ticket key included. A caller
 * can still change the options between the two, so the range checks sit in the second step, where
 * they see the final values. Both report failure by returning false, with a message when error is
 * not null.
 */
#include "platform/realtime/RoomsConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace rt {

// Fields are assigned as they are read, so after a false return `out` may hold part of the file
// and should not be used.
bool LoadRoomsConfig(const std::string& path, RoomsOptions& out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read config file " + path;
        return false;
    }
    nlohmann::json j;
    try {
        in >> j;
        if (!j.is_object()) throw std::runtime_error("the config must be a JSON object");
        // Tested before the list of known keys, which lacks ticketKey too, so that the message
        // says where the key belongs instead of calling it unknown.
        if (j.contains("ticketKey")) throw std::runtime_error("the ticket key belongs in a file or the environment");
        static const std::vector<std::string> known = {
            "listen", "port", "regions", "auth", "ticketKeyFile", "ticketKeyEnv", "logLevel", "maxClients", "maxRooms",
            "maxPlayersPerRoom", "maxMessagesPerSecond", "maxBytesPerSecond", "maxMessageBytes",
            "masterTakeoverSeconds", "metricsIntervalSeconds", "metricsFile", "masterOnlyCalls", "maxPropertiesPerSet",
            "maxConnectionsPerAddress", "maxPendingConnections", "maxPendingPerAddress", "maxAppVersions", "maxRegions", "peerTimeoutSeconds",
            "instantiableTemplates", "maxObjectsPerPlayer", "maxInstantiationsPerSecond", "maxRefusedInstantiations"};
        // A misspelt key stops the load; otherwise the limit it was meant to set would silently
        // keep its default.
        for (auto& [k, v] : j.items())
            if (std::find(known.begin(), known.end(), k) == known.end()) throw std::runtime_error("unknown key \"" + k + "\"");
        // An absent key leaves the field as the caller set it. A value of the wrong JSON type
        // throws and ends in the catch below. The decay strips the reference from field's type,
        // since get needs a plain value type.
        auto get = [&](const char* key, auto& field) {
            if (j.contains(key)) field = j.at(key).get<std::decay_t<decltype(field)>>();
        };
        get("listen", out.listen);
        get("port", out.port);
        get("regions", out.regions);
        // The sense is reversed: "auth": false gives noAuth = true.
        if (j.contains("auth")) out.noAuth = !j.at("auth").get<bool>();
        get("ticketKeyFile", out.ticketKeyFile);
        get("ticketKeyEnv", out.ticketKeyEnv);
        get("logLevel", out.logLevel);
        get("maxClients", out.server.maxClients);
        get("maxRooms", out.server.maxRooms);
        get("maxPlayersPerRoom", out.server.maxPlayersPerRoom);
        get("maxMessagesPerSecond", out.server.maxMessagesPerSecond);
        get("maxBytesPerSecond", out.server.maxBytesPerSecond);
        get("maxMessageBytes", out.server.maxMessageBytes);
        get("masterTakeoverSeconds", out.server.masterTakeoverSeconds);
        get("metricsIntervalSeconds", out.server.metricsIntervalSeconds);
        get("metricsFile", out.server.metricsFile);
        get("masterOnlyCalls", out.server.masterOnlyCalls);
        get("maxPropertiesPerSet", out.server.maxPropertiesPerSet);
        get("maxConnectionsPerAddress", out.server.maxConnectionsPerAddress);
        get("maxPendingConnections", out.server.maxPendingConnections);
        get("maxPendingPerAddress", out.server.maxPendingPerAddress);
        get("maxAppVersions", out.server.maxAppVersions);
        get("maxRegions", out.server.maxRegions);
        get("peerTimeoutSeconds", out.server.peerTimeoutSeconds);
        get("maxObjectsPerPlayer", out.server.maxObjectsPerPlayer);
        get("maxInstantiationsPerSecond", out.server.maxInstantiationsPerSecond);
        get("maxRefusedInstantiations", out.server.maxRefusedInstantiations);
        if (j.contains("instantiableTemplates")) {
            // The whole set: {"PlayerAvatar": "owner", "Bot": "master"}; a template not named may not be.
            out.server.instantiableTemplates.clear();
            // The defaults are gone by now, so an empty object leaves no template that may be
            // instantiated.
            for (auto& [name, rule] : j.at("instantiableTemplates").items()) {
                auto r = InstantiationRuleFromName(rule.get<std::string>());
                if (!r) throw std::runtime_error("instantiableTemplates: \"" + name + "\" must be \"owner\" or \"master\"");
                out.server.instantiableTemplates[name] = *r;
            }
        }
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return false;
    }
    return true;
}

bool ResolveRoomsOptions(const RoomsOptions& in, ServerConfig& out,
                         const std::function<const char*(const char*)>& getenv, std::string* error) {
    auto bad = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    out = in.server;
    out.listenAddress = in.listen;
    // Checked while still an int: cast first, 70000 would become port 4464. 0 passes and lets the
    // server pick a free port.
    if (in.port < 0 || in.port > 65535) return bad("port out of range: " + std::to_string(in.port));
    out.port = static_cast<std::uint16_t>(in.port);
    if (in.regions.empty()) return bad("no region to serve");
    out.regions = in.regions;
    auto level = LogLevelFromName(in.logLevel);
    if (!level) return bad("unknown log level \"" + in.logLevel + "\"");
    out.logLevel = *level;
    if (out.maxClients < 1 || out.maxRooms < 1 || out.maxPlayersPerRoom < 1 || out.maxMessagesPerSecond < 1 ||
        out.maxBytesPerSecond < 1 || out.maxMessageBytes < 64 || out.maxConnectionsPerAddress < 1 ||
        out.maxPendingConnections < 1 || out.maxPendingPerAddress < 1 || out.maxAppVersions < 1 || out.maxRegions < 1 ||
        out.maxObjectsPerPlayer < 1 || out.maxInstantiationsPerSecond < 1 || out.maxRefusedInstantiations < 0)
        return bad("limits must be positive (and messages at least 64 bytes)");
    // A key already present in in.server is discarded: it comes from the sources below or, with
    // noAuth, stays unset and clients need no ticket.
    out.ticketKey.reset();
    if (in.noAuth) return true;
    std::string hex;
    std::string source;
    // A named file wins over the environment, and one that cannot be read is an error, with no
    // fall-back to the variable.
    if (!in.ticketKeyFile.empty()) {
        std::ifstream f(in.ticketKeyFile);
        if (!f) return bad("cannot read ticket key file " + in.ticketKeyFile);
        std::stringstream ss;
        ss << f.rdbuf();
        hex = ss.str();
        source = "file " + in.ticketKeyFile;
    } else if (const char* v = getenv(in.ticketKeyEnv.c_str())) {
        hex = v;
        source = "environment variable " + in.ticketKeyEnv;
    } else {
        return bad("authentication is on but no ticket key was given (--ticket-key-file, or the environment variable " +
                   in.ticketKeyEnv + "; --no-auth to run without)");
    }
    while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.back()))) hex.pop_back();
    auto key = ticket::KeyFromHex(hex);
    // Trailing white space, such as a text file's last newline, has been cut by now; leading white
    // space has not. The message names the source but not the content.
    if (!key) return bad("the ticket key in the " + source + " is not 64 hex digits");
    out.ticketKey = key;
    return true;
}

}  // namespace rt

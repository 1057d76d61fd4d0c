// drovask-backend: the game's backend service (accounts, player data, friend functions, push relay,
// social-network stand-in, store page, remote settings, analytics, room tickets, metrics).
#include <signal.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/backend/Server.h"
#include "platform/backend/Store.h"
#include "platform/engine/Log.h"
#include "platform/ticket/RoomTicket.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Gives false only when the file cannot be opened, and out is then left as it was. An empty file
// is a success with empty text.
bool ReadText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Takes off the line end that usually closes a key file, and spaces on both sides. Tabs, and line
// breaks at the front, stay in the text.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// A 32-byte secret: from a file named by a flag, else from an environment variable, else from the data folder,
// where one is generated (mode 0600) on first start. Never printed.
bool LoadSecret(const std::string& what, const std::string& file, const char* env, const fs::path& dataFile,
                ticket::Key& key, std::string& error, bool* ownCopy = nullptr) {
    std::string text;
    std::string from;
    if (!file.empty()) {
        // A named file that cannot be read ends the search here. It does not fall back to the
        // environment or the data folder, so a mistyped path cannot quietly lead to a different
        // key.
        if (!ReadText(file, text)) {
            error = "cannot read the " + what + " file " + file;
            return false;
        }
        from = file;
        struct stat st{};
        // 077 masks the group and other bits: mode 0640 leaves 040 and warns, mode 0600 leaves 0.
        // The warning does not stop the load.
        if (stat(file.c_str(), &st) == 0 && (st.st_mode & 077))
            std::cerr << "drovask-backend: warning: " << file << " is readable by others; use mode 0600\n";
    } else if (const char* v = std::getenv(env); v && *v) {
        // A variable that is set but empty counts as unset and leads to the data folder instead.
        text = v;
        from = std::string("$") + env;
    } else {
        bool created = false;
        auto kept = ticket::LoadOrCreateKeyFile(dataFile, &error, &created);
        if (!kept) {
            // error already holds the reason from the key file call, and the name of the secret is
            // put in front of it.
            error = "the " + what + ": " + error;
            return false;
        }
        if (created) std::cerr << "drovask-backend: generated a new " << what << " in " << dataFile.string() << "\n";
        // Set for a key kept from an earlier start as well as for a new one. The other two sources
        // leave the flag untouched, so the caller has to begin with false.
        if (ownCopy) *ownCopy = true;
        key = *kept;
        return true;
    }
    // Text from a named file and from the environment meets here and passes the same check. The
    // message below names the source but not the text, which may be most of a real key.
    auto parsed = ticket::KeyFromHex(Trim(text));
    if (!parsed) {
        error = "the " + what + " from " + from + " is not 64 hex digits";
        return false;
    }
    key = *parsed;
    return true;
}

// An absent or null setting keeps the value already in the target, which is how defaults survive.
// A value that cannot be converted to T throws a json exception, which main turns into a message.
template <class T>
void Take(const json& j, const char* name, T& into) {
    if (auto it = j.find(name); it != j.end() && !it->is_null()) into = it->get<T>();
}

}  // namespace

// Gathers the settings, checks them, prepares the data folder and the secrets, then runs the
// server until a signal comes. Apart from CLI11's own exit codes, 2 means a bad configuration, 1
// means that the folder, a secret or the server start failed, and 0 means an ordinary stop.
int main(int argc, char** argv) {
    CLI::App app{"Drovask game backend"};
    std::string configFile, host = "127.0.0.1", storage, schema, dataDir = "drovask-backend-data", tlsCert, tlsKey,
                            ticketKeyFile, socialSecretFile, logLevel = "info", settingsFile, storeVersion,
                            storePackage, socialAppId, socialAppLink;
    // For threads and connections 0 stands for not given, so the configured value is kept further
    // down.
    int port = 8080, threads = 0, connections = 0;
    bool socialStandIn = false;
    app.add_option("--config", configFile, "JSON configuration file (flags given as well win)");
    app.add_option("--host", host, "address to listen on")->capture_default_str();
    app.add_option("--port", port, "port to listen on (0: any free port)")->capture_default_str();
    app.add_option("--data", dataDir, "data folder: SQLite file and generated secrets")->capture_default_str();
    app.add_option("--storage", storage,
                   "SQLite file path, or a PostgreSQL connection string (default: DATA/backend.db)");
    app.add_option("--storage-schema", schema, "PostgreSQL schema to use");
    app.add_option("--storage-connections", connections, "database connections");
    app.add_option("--threads", threads, "request threads (each long poll holds one)");
    app.add_option("--tls-cert", tlsCert, "TLS certificate (PEM); with --tls-key serves https");
    app.add_option("--tls-key", tlsKey, "TLS private key (PEM)");
    app.add_option("--ticket-key-file", ticketKeyFile,
                   "room-ticket signing key, 64 hex digits (else $DROVASK_TICKET_KEY, else DATA/ticket.key)");
    app.add_option("--social-secret-file", socialSecretFile,
                   "social stand-in app secret, 64 hex digits (else $DROVASK_SOCIAL_SECRET, else DATA/social.key)");
    app.add_option("--settings", settingsFile, "remote settings document (JSON: {\"version\", \"values\"})");
    app.add_option("--store-version", storeVersion, "version shown on the store page");
    app.add_option("--store-package", storePackage, "package id of the store page");
    app.add_flag("--social-stand-in", socialStandIn,
                 "offer the social-network stand-in (its login dialog and graph) and the social login");
    app.add_option("--social-app-id", socialAppId, "application id of the social stand-in");
    app.add_option("--social-app-link", socialAppLink, "application link of the social stand-in");
    app.add_option("--log-level", logLevel, "debug, info, warning or error")->capture_default_str();
    // The macro returns from main by itself after --help or a bad flag, so nothing below runs in
    // those cases.
    CLI11_PARSE(app, argc, argv);

    backend::ServerConfig cfg;
    json file = json::object();
    if (!configFile.empty()) {
        std::string text;
        if (!ReadText(configFile, text)) {
            std::cerr << "drovask-backend: cannot read " << configFile << "\n";
            return 2;
        }
        // The last two arguments turn exceptions off and allow comments in the file. Text that
        // does not parse gives a discarded value, which is not an object, so the one check below
        // catches both broken JSON and JSON of another shape.
        file = json::parse(text, nullptr, false, true);
        if (!file.is_object()) {
            std::cerr << "drovask-backend: " << configFile << " is not a JSON object\n";
            return 2;
        }
    }
    // Each Take may throw on a wrong type, so one handler serves the whole list. The message
    // carries the library's text, as the handler does not know which setting failed.
    try {
        // The file first, then the flags that were given.
        Take(file, "host", cfg.host);
        Take(file, "port", cfg.port);
        Take(file, "data", dataDir);
        Take(file, "storage", cfg.storageUrl);
        Take(file, "storageSchema", cfg.storageSchema);
        Take(file, "storageConnections", cfg.storageConnections);
        Take(file, "threads", cfg.threads);
        Take(file, "headerSeconds", cfg.headerSeconds);
        Take(file, "connectionsPerAddress", cfg.connectionsPerAddress);
        Take(file, "tlsCert", cfg.tlsCertFile);
        Take(file, "tlsKey", cfg.tlsKeyFile);
        Take(file, "ticketKeyFile", ticketKeyFile);
        Take(file, "socialSecretFile", socialSecretFile);
        Take(file, "logLevel", logLevel);
        Take(file, "storeVersion", cfg.storeVersion);
        Take(file, "storePackage", cfg.storePackage);
        Take(file, "socialStandIn", cfg.socialStandIn);
        Take(file, "socialAppId", cfg.socialAppId);
        Take(file, "socialAppName", cfg.socialAppName);
        Take(file, "socialAppLink", cfg.socialAppLink);
        Take(file, "remoteSettingsFile", settingsFile);
        Take(file, "remoteSettings", cfg.remoteSettings);
        Take(file, "roomServers", cfg.roomServers);
        Take(file, "sessionSeconds", cfg.sessionSeconds);
        Take(file, "ticketSeconds", cfg.ticketSeconds);
        Take(file, "friendLimit", cfg.friendLimit);
        Take(file, "maxBodyBytes", cfg.maxBodyBytes);
        Take(file, "maxValueBytes", cfg.maxValueBytes);
        Take(file, "relayPerMinute", cfg.relayPerMinute);
        Take(file, "analyticsPerMinute", cfg.analyticsPerMinute);
        Take(file, "guestTicketsPerMinute", cfg.guestTicketsPerMinute);
        Take(file, "accountSlowAfter", cfg.accountSlowAfter);
        Take(file, "accountLockAfter", cfg.accountLockAfter);
        Take(file, "addressSlowAfter", cfg.addressSlowAfter);
        Take(file, "addressLockAfter", cfg.addressLockAfter);
        Take(file, "lockSeconds", cfg.lockSeconds);
    } catch (const json::exception& e) {
        std::cerr << "drovask-backend: " << configFile << ": a setting has the wrong type (" << e.what() << ")\n";
        return 2;
    }
    // host and port start with defaults, so their values cannot tell whether the flag was given;
    // the count can. The string options copied below start empty and need only the empty test.
    if (app.count("--host")) cfg.host = host;
    if (app.count("--port")) cfg.port = port;
    // With no port in the file or on the command line, the 8080 shown in the help is used rather
    // than whatever default ServerConfig has.
    if (!file.contains("port") && !app.count("--port")) cfg.port = port;
    if (!storage.empty()) cfg.storageUrl = storage;
    if (!schema.empty()) cfg.storageSchema = schema;
    // Zero and negative numbers are passed over here, so they never replace the configured count;
    // the same goes for threads.
    if (connections > 0) cfg.storageConnections = connections;
    if (threads > 0) cfg.threads = threads;
    if (!tlsCert.empty()) cfg.tlsCertFile = tlsCert;
    if (!tlsKey.empty()) cfg.tlsKeyFile = tlsKey;
    if (!storeVersion.empty()) cfg.storeVersion = storeVersion;
    if (!storePackage.empty()) cfg.storePackage = storePackage;
    if (socialStandIn) cfg.socialStandIn = true;
    if (!socialAppId.empty()) cfg.socialAppId = socialAppId;
    if (!socialAppLink.empty()) cfg.socialAppLink = socialAppLink;
    auto level = backend::LogLevelFromName(logLevel);
    if (!level) {
        std::cerr << "drovask-backend: unknown log level " << logLevel << "\n";
        return 2;
    }
    cfg.logLevel = *level;
    if (!settingsFile.empty()) {
        std::string text;
        if (!ReadText(settingsFile, text)) {
            std::cerr << "drovask-backend: cannot read " << settingsFile << "\n";
            return 2;
        }
        // A settings document in its own file replaces an inline remoteSettings as a whole; the
        // two are not merged. Broken JSON gives a discarded value that the next check refuses.
        cfg.remoteSettings = json::parse(text, nullptr, false);
    }
    // Runs for every source, the built-in default included. The object test has to come first
    // because value() throws on anything else. A missing member becomes null and fails its type
    // test, and {"version": "3", "values": {}} fails because "3" is a string.
    if (!cfg.remoteSettings.is_object() || !cfg.remoteSettings.value("version", json()).is_number_integer() ||
        !cfg.remoteSettings.value("values", json()).is_object()) {
        std::cerr << "drovask-backend: remote settings must be {\"version\": <integer>, \"values\": {...}}\n";
        return 2;
    }

    for (const auto& [region, address] : cfg.roomServers) {
        // A region code has 1 to 16 letters or digits: "eu1" passes, "eu-1" fails on the hyphen.
        // The characters are taken as unsigned because isalnum is undefined for negative values.
        bool plain = !region.empty() && region.size() <= 16 &&
                     std::all_of(region.begin(), region.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
        // Allows 1 to 255 visible ASCII characters, which shuts out spaces, line breaks and
        // control characters. Only length and characters are tested here, not the form of the
        // address.
        bool printable = !address.empty() && address.size() <= 255 &&
                         std::all_of(address.begin(), address.end(), [](unsigned char c) { return c > ' ' && c < 0x7F; });
        if (!plain || !printable) {
            std::cerr << "drovask-backend: roomServers must map region codes (letters and digits) to \"host:port\"\n";
            return 2;
        }
    }

    std::error_code ec;
    // The folder holds the database and the secrets: the owner's alone when we make it.
    if (fs::create_directories(dataDir, ec))
        fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
    // Covers both calls above. For a folder that already exists create_directories returns false
    // with ec clear, so its permissions stay as they were and the start goes on.
    if (ec) {
        std::cerr << "drovask-backend: cannot create the data folder " << dataDir << ": " << ec.message() << "\n";
        return 1;
    }
    // Comes after dataDir is settled, since the default database lies inside it: with no settings
    // at all that is drovask-backend-data/backend.db.
    if (cfg.storageUrl.empty()) cfg.storageUrl = (fs::path(dataDir) / "backend.db").string();
    std::string error;
    ticket::Key ticketKey{}, socialKey{};
    bool ticketOwn = false, socialOwn = false;
    // The second secret is not tried once the first has failed, so error still describes the
    // failure that stopped the start.
    if (!LoadSecret("room-ticket key", ticketKeyFile, "DROVASK_TICKET_KEY", fs::path(dataDir) / "ticket.key", ticketKey,
                    error, &ticketOwn) ||
        !LoadSecret("social app secret", socialSecretFile, "DROVASK_SOCIAL_SECRET", fs::path(dataDir) / "social.key",
                    socialKey, error, &socialOwn)) {
        std::cerr << "drovask-backend: " << error << "\n";
        return 1;
    }
    // Instances sharing one PostgreSQL database must share these secrets; ones kept in this data folder were
    // generated here unless copied.
    if (backend::IsPostgresUrl(cfg.storageUrl)) {
        if (ticketOwn)
            engine::LogWarning("backend: PostgreSQL storage with the room-ticket key of this data folder (generated, "
                               "not shared): give every instance the same --ticket-key-file or $DROVASK_TICKET_KEY");
        if (socialOwn && cfg.socialStandIn)
            engine::LogWarning("backend: PostgreSQL storage with the social stand-in secret of this data folder "
                               "(generated, not shared): give every instance the same --social-secret-file or "
                               "$DROVASK_SOCIAL_SECRET");
    }
    cfg.ticketKey = ticketKey;
    cfg.socialAppSecret = socialKey;

    // Signals are taken by this thread only; the server's threads start with them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Has to come before the server starts, because a thread inherits the mask of the thread that
    // creates it. If a thread had these signals unblocked, SIGTERM could take its default action
    // there and end the process before Stop runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    backend::Server server(cfg);
    if (!server.Start(&error)) {
        std::cerr << "drovask-backend: " << error << "\n";
        return 1;
    }
    // endl flushes, so a script reading this output through a pipe sees the line at once.
    std::cout << "drovask-backend listening on " << server.BaseUrl() << std::endl;
    int sig = 0;
    // Sleeps until one of the two signals is pending and takes it. The code after it runs as
    // ordinary code, not in a signal handler, so it may log, lock and join threads.
    sigwait(&signals, &sig);
    engine::Log("backend: stopping");
    server.Stop();
    return 0;
}

/*
 * Brings up what the game runs on and takes it down in a fixed order. Start settles on a backend
 * and a room server, each either given by address or embedded on loopback, then builds the
 * services and clients on those addresses and publishes the clients through process-wide slots.
 * Attach ties them to a runtime afterwards, and Update drives the rooms client. With a separate
 * backend and no fixed rooms address, a helper also replaces the client's region table with the
 * one the backend names. The destructor empties the slots before it lets go of the clients behind
 * them.
 */
#include "apps/drovask/GameHost.h"

#include <cstdlib>

#include "apps/drovask/RoomRegions.h"
#include "apps/drovask/SavedUserData.h"

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/NetworkCallbacks.h"
#include "match/MatchProtocol.h"
#include "match/MatchTypes.h"
#include "menu/MenuTypes.h"
#include "online/BackendSession.h"
#include "online/OnlineTypes.h"
#include "online/PlayFabClientBackend.h"
#include "online/PlayFabManager.h"
#include "platform/backend/Client.h"
#include "platform/backend/Server.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/netobj/NetObjects.h"
#include "platform/realtime/Client.h"
#include "platform/realtime/Network.h"
#include "platform/realtime/RoomServer.h"
#include "platform/sdk/EngineBridge.h"
#include "platform/sdk/Services.h"
#include "platform/ticket/RoomTicket.h"
#include "platform/ui/UISystem.h"

namespace fs = std::filesystem;

namespace {

// The regions the menu offers; an embedded room server answers for all of them.
const std::vector<std::string> kRegions = {"eu", "us", "asia", "au", "jp"};

// Keeps the room client's regions as the backend names them: asked at start and again after a failed
// connection; the last good answer is kept in the data folder. With none named, the built-in list stands.
class RegionSource : public rt::ClientCallbacks, public std::enable_shared_from_this<RegionSource> {
public:
    // Holds plain references, so both clients must outlive this object. The request for fresh
    // regions is left to the owner, because Refresh needs a shared_ptr that does not exist yet
    // during construction.
    RegionSource(backend::Client& backendClient, rt::Client& rooms, roomregions::RegionMap builtIn, fs::path keptFile)
        : backend_(backendClient), rooms_(rooms), builtIn_(std::move(builtIn)), keptFile_(std::move(keptFile)) {
        if (auto kept = roomregions::LoadKept(keptFile_, backend_.BaseUrl())) {
            rooms_.Settings().regions = *kept;
            engine::Log("[regions] using the room servers kept from the last start until the backend answers");
        }
        rooms_.AddCallbackTarget(this);
    }
    // Calls into the rooms client, so this object has to be destroyed before it; GameHost's
    // destructor keeps that order.
    ~RegionSource() override { rooms_.RemoveCallbackTarget(this); }

    // Allows one request at a time: several connection failures during a pending request lead to
    // no further ones. Answered clears the flag on success and failure alike, so a later failure
    // can ask again.
    void Refresh() {
        if (asking_) return;
        asking_ = true;
        // The weak pointer lets an answer that arrives after destruction be dropped. It also means
        // the object must be owned by a shared_ptr; otherwise the lock fails and asking_ stays
        // set.
        backend_.GetRoomRegions([weak = weak_from_this()](bool ok, const backend::Error& error, const nlohmann::json& data) {
            if (auto self = weak.lock()) self->Answered(ok, error, data);
        });
    }

    void OnFailedToConnect(rt::DisconnectCause) override { Refresh(); }
    void OnConnectionFail(rt::DisconnectCause) override { Refresh(); }

private:
    // A failed request or an unusable answer returns early and leaves the region table and the
    // kept file as they were.
    void Answered(bool ok, const backend::Error& error, const nlohmann::json& data) {
        asking_ = false;
        if (!ok) return engine::LogWarning("[regions] the backend did not name the room servers: " + error.message);
        std::string why;
        auto regions = roomregions::FromAnswer(data, &why);
        if (!regions) return engine::LogWarning("[regions] the backend's room servers are unusable: " + why);
        std::error_code ec;
        // An empty map is a valid answer that names no servers. The built-in table returns, and
        // the kept file is removed so that the next start does not load servers the backend no
        // longer names. With ec, a file that isn't there raises no exception.
        if (regions->empty()) {
            rooms_.Settings().regions = builtIn_;
            fs::remove(keptFile_, ec);
            return;
        }
        // The table is in use before it is saved, so a failed save costs only the copy for the
        // next start.
        rooms_.Settings().regions = *regions;
        if (!roomregions::SaveKept(keptFile_, backend_.BaseUrl(), *regions, &why))
            engine::LogWarning("[regions] " + why);
        std::string names;
        for (const auto& [region, address] : *regions) names += " " + region + "=" + address;
        engine::Log("[regions] room servers from the backend:" + names);
    }

    backend::Client& backend_;
    rt::Client& rooms_;
    roomregions::RegionMap builtIn_;
    fs::path keptFile_;
    bool asking_ = false;
};

}  // namespace

// Declared in order of dependence: servers, then services and clients, then what uses them. What
// the destructor does not reset itself is freed after its body, in reverse order.
struct GameHost::Impl {
    GameHostOptions options;
    std::unique_ptr<backend::Server> backendServer;
    std::unique_ptr<rt::RoomServer> roomServer;
    std::unique_ptr<sdk::Services> services;
    std::shared_ptr<backend::Client> backendClient;
    std::shared_ptr<SavedUserData> savedUserData;
    std::unique_ptr<rt::Client> roomsClient;
    std::shared_ptr<RegionSource> regionSource;
    std::unique_ptr<sdk::EngineBridge> bridge;
    engine::Runtime* runtime = nullptr;
};

GameHost::GameHost(GameHostOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// Also runs after a Start that failed halfway, so members may still be null. The bridge goes first
// because it was built on the services, and the slots are cleared while their clients still exist.
GameHost::~GameHost() {
    auto& m = *impl_;
    m.bridge.reset();
    NetworkCallbacks::SetClient(nullptr);
    // Uninstalls only when the installed client is this host's own; one installed by someone else
    // stays.
    if (m.roomsClient && rt::NetObjects::CurrentClient() == m.roomsClient.get()) rt::NetObjects::Uninstall();
    PlayFabManager::SetBackend(nullptr);
    BackendSession::Install(nullptr);
    rt::Network::SetInstance(nullptr);
    m.regionSource.reset();
    m.roomsClient.reset();
    m.backendClient.reset();
    m.services.reset();
    // The embedded servers stop last, after the clients that talk to them have been released.
    if (m.roomServer) m.roomServer->Stop();
    if (m.backendServer) m.backendServer->Stop();
}

// On false, whatever was already started stays in impl_ and is taken down by the destructor. The
// order is fixed by the addresses: both servers must be settled before the services and clients
// that are built on them.
bool GameHost::Start(std::string& error) {
    auto& m = *impl_;
    RegisterFoundationTypes();
    RegisterEconomyTypes();
    RegisterAiTypes();
    RegisterMenuTypes();
    RegisterOnlineTypes();
    RegisterMatchTypes();

    // The backend: --backend, else DROVASK_BACKEND_URL, else one embedded on loopback.
    sdk::SdkConfig config = sdk::LoadSdkConfig(m.options.contentDir, m.options.dataDir);
    std::string backendUrl = m.options.backendUrl;
    // The key that signs room tickets: the embedded backend signs with it and the embedded room server checks
    // it. A separate backend used with the embedded room server must be given the same key file.
    fs::path ticketKeyFile = m.options.dataDir / "backend" / "ticket.key";
    // The variable is only tested for being set; the address itself is read from the loaded
    // config. A config address without the variable is therefore not used, and the embedded
    // backend starts.
    if (const char* env = std::getenv("DROVASK_BACKEND_URL"); backendUrl.empty() && env && *env)
        backendUrl = config.backendUrl;
    if (backendUrl.empty()) {
        fs::path dir = m.options.dataDir / "backend";
        std::error_code ec;
        fs::create_directories(dir, ec);
        // Leaves access to the owner alone, since the folder holds the key files and the database.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        backend::ServerConfig cfg;
        cfg.host = "127.0.0.1";
        // Port 0 takes any free port, so the address is known only after Start, through BaseUrl().
        cfg.port = 0;
        cfg.storageUrl = (dir / "backend.db").string();
        cfg.ticketKey = ticket::LoadOrCreateKeyFile(ticketKeyFile, &error);
        if (!cfg.ticketKey) return false;
        cfg.socialStandIn = true;  // the embedded default offers the social-network stand-in
        cfg.storeVersion = engine::Application::Version();  // its store page publishes the running version
        cfg.socialAppSecret = ticket::LoadOrCreateKeyFile(dir / "social.key", &error);
        if (!cfg.socialAppSecret) return false;
        m.backendServer = std::make_unique<backend::Server>(cfg);
        std::string why;
        if (!m.backendServer->Start(&why)) {
            error = "the embedded backend did not start: " + why;
            return false;
        }
        backendUrl = m.backendServer->BaseUrl();
        engine::Log("Embedded backend at " + backendUrl);
    }

    std::string rooms = m.options.roomsAddress;
    if (rooms.empty()) {
        rt::ServerConfig cfg;
        cfg.listenAddress = "127.0.0.1";
        cfg.port = 0;
        cfg.regions = kRegions;
        cfg.masterOnlyCalls = match::MasterOnlyCalls();
        std::error_code ec;
        // With a separate backend the block above was skipped, so the folder may not exist yet.
        // When the embedded backend did run, the key file is already there and the call below
        // loads the same key.
        fs::create_directories(ticketKeyFile.parent_path(), ec);
        cfg.ticketKey = ticket::LoadOrCreateKeyFile(ticketKeyFile, &error);
        if (!cfg.ticketKey) return false;
        m.roomServer = std::make_unique<rt::RoomServer>(cfg);
        std::string why;
        if (!m.roomServer->Start(&why)) {
            error = "the embedded room server did not start: " + why;
            return false;
        }
        rooms = "127.0.0.1:" + std::to_string(m.roomServer->Port());
        engine::Log("Embedded room server at " + rooms);
    }

    // Overwrites whatever the config held, so the services and the backend client use the same
    // backend whichever way it was chosen.
    config.backendUrl = backendUrl;
    sdk::ServicesOptions so;
    so.contentRoot = m.options.contentDir;
    so.dataFolder = m.options.dataDir;
    so.queue = &engine::MainThreadQueue::Default();
    m.services = std::make_unique<sdk::Services>(so, config);

    m.backendClient = std::make_shared<backend::Client>(config.backendUrl, engine::MainThreadQueue::Default());
    // Stands between the game and the backend client: PlayFabManager gets this wrapper, and
    // SavedData() later reports from the same object.
    m.savedUserData = std::make_shared<SavedUserData>(m.backendClient);
    PlayFabManager::SetBackend(m.savedUserData);
    // The relay signs its posts with this client's session, and each of its logins reaches push delivery.
    BackendSession::Install(m.backendClient);

    rt::ClientSettings rs;
    for (const auto& region : kRegions) rs.regions[region] = rooms;
    m.roomsClient = std::make_unique<rt::Client>(rs, engine::MainThreadQueue::Default());
    // A separate backend names the room servers of its regions, unless --rooms fixed one for all.
    if (m.options.roomsAddress.empty() && !m.backendServer) {
        // Passes the table just built as the fallback for a backend that names no servers. No
        // rooms address was given here, so that table points at the embedded room server.
        m.regionSource = std::make_shared<RegionSource>(*m.backendClient, *m.roomsClient, rs.regions,
                                                        m.options.dataDir / "room-regions.json");
        m.regionSource->Refresh();
    }
    // Every connect asks the backend for a fresh room ticket (they expire after 300 s): the account's when
    // logged in, else a guest's (an id the backend draws).
    m.roomsClient->SetTicketSource(
        [backendClient = std::weak_ptr<backend::Client>(m.backendClient)](const std::string& region,
                                                                         std::function<void(const std::string&)> done) {
            // The source does not keep the backend client alive. Each path still calls done, with
            // an empty string for no ticket, so the connect is not left waiting for an answer.
            auto b = backendClient.lock();
            if (!b) return done("");
            auto answer = [done](bool ok, const backend::Error& error, const nlohmann::json& result) {
                if (!ok) engine::LogWarning("[realtime] no room ticket: " + error.message);
                // The result is read only on success, and an answer without a "ticket" field also
                // gives the empty string.
                done(ok ? result.value("ticket", std::string()) : std::string());
            };
            if (b->IsLoggedIn()) b->GetRoomTicket(region, answer);
            else b->GetGuestRoomTicket(region, answer);
        });
    // Published only after the ticket source is set. These slots get bare pointers, which is why
    // the destructor has to clear them.
    rt::Network::SetInstance(m.roomsClient.get());
    NetworkCallbacks::SetClient(m.roomsClient.get());

    return true;
}

// Meant to follow Start: without the clients and services it installs only the UI system. The
// bridge is built on the runtime, so the runtime should outlive this host.
void GameHost::Attach(engine::Runtime& rt) {
    auto& m = *impl_;
    m.runtime = &rt;
    ui::UISystem::Install(rt);
    // Network views and calls by name ride on the rooms client.
    if (m.roomsClient) rt::NetObjects::Install(rt, *m.roomsClient);
    if (m.services) {
        m.bridge = std::make_unique<sdk::EngineBridge>(*m.services, rt);
    }
}

// Does nothing until Start has made the rooms client.
void GameHost::Update() {
    auto& m = *impl_;
    if (m.roomsClient) m.roomsClient->Update();
}

// This and the two getters below lend pointers that the host owns; they must not be deleted or
// kept beyond its lifetime.
backend::Client* GameHost::Backend() const {
    return impl_->backendClient.get();
}

rt::Client* GameHost::Rooms() const {
    return impl_->roomsClient.get();
}

const SavedUserData* GameHost::SavedData() const {
    return impl_->savedUserData.get();
}

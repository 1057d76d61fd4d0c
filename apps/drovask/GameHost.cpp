#include "apps/drovask/GameHost.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ai/AiTypes.h"
#include "economy/AdPlacements.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/NetworkCallbacks.h"
#include "menu/MenuTypes.h"
#include "online/PlayFabClientBackend.h"
#include "online/PlayFabManager.h"
#include "platform/backend/Client.h"
#include "platform/backend/Server.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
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

// A 32-byte secret kept in the data folder (mode 0600), made on first start.
bool LoadOrCreateKey(const fs::path& file, ticket::Key& key, std::string& error) {
    std::ifstream in(file);
    if (in) {
        std::string hex;
        in >> hex;
        if (auto k = ticket::KeyFromHex(hex)) {
            key = *k;
            return true;
        }
        error = file.string() + " does not hold 64 hex digits";
        return false;
    }
    key = ticket::RandomKey();
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    ::chmod(tmp.c_str(), 0600);
    std::ofstream out(tmp, std::ios::trunc);
    out << ticket::KeyToHex(key) << "\n";
    out.flush();
    if (!out) {
        error = "cannot write " + tmp.string();
        return false;
    }
    out.close();
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

struct GameHost::Impl {
    GameHostOptions options;
    std::unique_ptr<backend::Server> backendServer;
    std::unique_ptr<rt::RoomServer> roomServer;
    std::unique_ptr<sdk::Services> services;
    std::shared_ptr<backend::Client> backendClient;
    std::unique_ptr<rt::Client> roomsClient;
    std::unique_ptr<sdk::EngineBridge> bridge;
    engine::Runtime* runtime = nullptr;
};

GameHost::GameHost(GameHostOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

GameHost::~GameHost() {
    auto& m = *impl_;
    m.bridge.reset();
    AdPlacements::SetAdLayer(nullptr);
    NetworkCallbacks::SetClient(nullptr);
    PlayFabManager::SetBackend(nullptr);
    rt::Network::SetInstance(nullptr);
    m.roomsClient.reset();
    m.backendClient.reset();
    m.services.reset();
    if (m.roomServer) m.roomServer->Stop();
    if (m.backendServer) m.backendServer->Stop();
}

bool GameHost::Start(std::string& error) {
    auto& m = *impl_;
    RegisterFoundationTypes();
    RegisterEconomyTypes();
    RegisterAiTypes();
    RegisterMenuTypes();

    // The backend: --backend, else DROVASK_BACKEND_URL, else one embedded on loopback.
    sdk::SdkConfig config = sdk::LoadSdkConfig(m.options.contentDir, m.options.dataDir);
    std::string backendUrl = m.options.backendUrl;
    if (const char* env = std::getenv("DROVASK_BACKEND_URL"); backendUrl.empty() && env && *env)
        backendUrl = config.backendUrl;
    if (backendUrl.empty()) {
        fs::path dir = m.options.dataDir / "backend";
        std::error_code ec;
        fs::create_directories(dir, ec);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        backend::ServerConfig cfg;
        cfg.host = "127.0.0.1";
        cfg.port = 0;
        cfg.storageUrl = (dir / "backend.db").string();
        ticket::Key ticketKey{}, socialKey{};
        if (!LoadOrCreateKey(dir / "ticket.key", ticketKey, error) ||
            !LoadOrCreateKey(dir / "social.key", socialKey, error))
            return false;
        cfg.ticketKey = ticketKey;
        cfg.socialAppSecret = socialKey;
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
        m.roomServer = std::make_unique<rt::RoomServer>(cfg);
        std::string why;
        if (!m.roomServer->Start(&why)) {
            error = "the embedded room server did not start: " + why;
            return false;
        }
        rooms = "127.0.0.1:" + std::to_string(m.roomServer->Port());
        engine::Log("Embedded room server at " + rooms);
    }

    config.backendUrl = backendUrl;
    sdk::ServicesOptions so;
    so.contentRoot = m.options.contentDir;
    so.dataFolder = m.options.dataDir;
    so.queue = &engine::MainThreadQueue::Default();
    m.services = std::make_unique<sdk::Services>(so, config);

    m.backendClient = std::make_shared<backend::Client>(config.backendUrl, engine::MainThreadQueue::Default());
    PlayFabManager::SetBackend(std::make_shared<PlayFabClientBackend>(m.backendClient));

    rt::ClientSettings rs;
    for (const auto& region : kRegions) rs.regions[region] = rooms;
    m.roomsClient = std::make_unique<rt::Client>(rs, engine::MainThreadQueue::Default());
    rt::Network::SetInstance(m.roomsClient.get());
    NetworkCallbacks::SetClient(m.roomsClient.get());

    AdPlacements::SetAdLayer(std::make_shared<MediationAdLayer>(m.services->Ads(), config.interstitialAdUnitId,
                                                                config.rewardedAdUnitId));
    return true;
}

void GameHost::Attach(engine::Runtime& rt) {
    auto& m = *impl_;
    m.runtime = &rt;
    ui::UISystem::Install(rt);
    if (m.services) {
        m.bridge = std::make_unique<sdk::EngineBridge>(*m.services, rt);
    }
}

void GameHost::Update() {
    auto& m = *impl_;
    if (m.roomsClient) m.roomsClient->Update();
}

#include "platform/sdk/Services.h"

#include <atomic>

#include "platform/backend/HttpClient.h"

namespace sdk {

namespace {
std::atomic<Services*> g_instance{nullptr};
}

Services* Services::Instance() { return g_instance.load(); }

Services::Services(ServicesOptions options) : Services(options, LoadSdkConfig(options.contentRoot, options.dataFolder)) {}

Services::Services(ServicesOptions options, SdkConfig config) : config_(std::move(config)) {
    const auto& data = options.dataFolder;
    if (!config_.trustedCaFile.empty()) backend::SetDefaultCaFile(config_.trustedCaFile);
    auto* queue = options.queue;
    credentials_ = std::make_unique<CredentialStore>(options.credentials ? *options.credentials
                                                                         : CredentialStore::DefaultOptions(data));

    OsBridgeOptions os;
    os.dataFolder = data;
    os.installedApplications = {config_.installedApplications.begin(), config_.installedApplications.end()};
    os.storeDetailsUrl = config_.storeDetailsUrl;
    os.opener = config_.opener;
    os_ = std::make_unique<OsBridge>(std::move(os));

    ReachabilityOptions ro;
    ro.baseUrl = config_.backendUrl;
    ro.queue = queue;
    ro.whenReachable = config_.whenReachable;
    reachability_ = std::make_unique<Reachability>(ro);
    if (options.probeReachabilityAtStart) reachability_->ProbeAndWait();
    Reachability* reach = reachability_.get();
    auto report = [reach](bool reached) { reach->Report(reached); };

    RemoteSettingsOptions rs;
    rs.baseUrl = config_.backendUrl;
    rs.dataFolder = data;
    rs.queue = queue;
    rs.onBackendAnswer = report;
    settings_ = std::make_unique<RemoteSettings>(rs);

    AnalyticsOptions an;
    an.baseUrl = config_.backendUrl;
    an.dataFolder = data;
    an.queue = queue;
    an.deviceId = os_->DeviceUniqueIdentifier();
    an.batchSize = config_.analyticsBatchSize;
    an.flushIntervalSeconds = config_.analyticsFlushIntervalSeconds;
    an.onBackendAnswer = report;
    analytics_ = std::make_unique<Analytics>(an);

    PushMessagingOptions po;
    po.baseUrl = config_.backendUrl;
    po.dataFolder = data;
    po.queue = queue;
    po.waitSeconds = config_.pushWaitSeconds;
    po.onBackendAnswer = report;
    push_ = std::make_unique<PushMessaging>(po);

    SocialNetworkOptions so;
    so.baseUrl = config_.backendUrl;
    so.appId = config_.socialAppId;
    so.queue = queue;
    so.credentials = credentials_.get();
    so.answers = config_.socialAnswers;
    so.onBackendAnswer = report;
    social_ = std::make_unique<SocialNetwork>(so);

    AdMediationOptions ao;
    ao.clock = options.frameClock;
    ao.defaults = config_.adNetwork;
    if (!config_.interstitialAdUnitId.empty()) ao.units[config_.interstitialAdUnitId] = AdFormat::Interstitial;
    if (!config_.rewardedAdUnitId.empty()) ao.units[config_.rewardedAdUnitId] = AdFormat::Rewarded;
    ads_ = std::make_unique<AdMediation>(ao);

    Services* expected = nullptr;
    g_instance.compare_exchange_strong(expected, this);
}

Services::~Services() {
    Services* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

void Services::Update() { ads_->Update(); }

}  // namespace sdk

#pragma once
// Configuration of the client services: defaults from content/sdk/sdk.json, overridden by "sdk.json" in the
// data folder, then by the environment. The ad account's SDK key is never part of these files' defaults: it
// comes from DROVASK_AD_SDK_KEY or the data folder's "ad-sdk-key" (made there, mode 0600, when neither has one).
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Reachability.h"
#include "platform/sdk/SocialNetwork.h"

namespace sdk {

struct SdkConfig {
    std::string backendUrl;
    std::string trustedCaFile;  // certificate authorities for https; "" uses the system's
    std::string socialAppId;
    SocialDialogAnswers socialAnswers;
    std::string adSdkKey;  // never logged
    std::string interstitialAdUnitId, rewardedAdUnitId;
    AdNetworkDefaults adNetwork;
    std::vector<std::string> installedApplications;
    std::string storeDetailsPath;  // below the backend, when no full address is given
    std::string storeDetailsUrl;
    std::string opener;
    NetworkReachability whenReachable = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::size_t analyticsBatchSize = 50;
    double analyticsFlushIntervalSeconds = 30;
    int pushWaitSeconds = 25;
};

// Reads the configuration; problems (an unreadable file, a bad value) are logged and the defaults kept.
SdkConfig LoadSdkConfig(const std::filesystem::path& contentRoot, const std::filesystem::path& dataFolder);
// The same from JSON documents already read (defaults, then the data folder's override).
SdkConfig SdkConfigFromJson(const nlohmann::json& defaults, const nlohmann::json& overrides);

}  // namespace sdk

#include "platform/sdk/SdkConfig.h"

#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/sdk/Common.h"

namespace sdk {

namespace {
SocialDialogAnswers::Answer AnswerFrom(const nlohmann::json& j, const char* key, SocialDialogAnswers::Answer def) {
    if (!j.contains(key) || !j[key].is_string()) return def;
    std::string v = j[key];
    if (v == "accept") return SocialDialogAnswers::Answer::Accept;
    if (v == "cancel") return SocialDialogAnswers::Answer::Cancel;
    if (v == "fail") return SocialDialogAnswers::Answer::Fail;
    engine::LogWarning(std::string("SDK configuration: ") + key + " is accept, cancel or fail; kept the default");
    return def;
}

template <typename T>
void Take(const nlohmann::json& j, const char* key, T& out) {
    if (!j.is_object() || !j.contains(key)) return;
    try {
        out = j[key].get<T>();
    } catch (const std::exception&) {
        engine::LogWarning(std::string("SDK configuration: ") + key + " has the wrong type; kept the default");
    }
}

nlohmann::json ReadJson(const std::filesystem::path& path) {
    auto text = ReadFile(path);
    if (!text) return nlohmann::json::object();
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        engine::LogError("SDK configuration: " + path.string() + " is not a JSON object; ignored");
        return nlohmann::json::object();
    }
    return doc;
}
}  // namespace

SdkConfig SdkConfigFromJson(const nlohmann::json& defaults, const nlohmann::json& overrides) {
    nlohmann::json j = defaults.is_object() ? defaults : nlohmann::json::object();
    if (overrides.is_object()) j.merge_patch(overrides);
    SdkConfig c;
    Take(j, "backendUrl", c.backendUrl);
    Take(j, "trustedCaFile", c.trustedCaFile);
    auto sub = [&](const char* k) { return j.contains(k) && j[k].is_object() ? j[k] : nlohmann::json::object(); };
    auto social = sub("social");
    Take(social, "appId", c.socialAppId);
    Take(social, "loginUser", c.socialAnswers.loginUser);
    Take(social, "loginSecret", c.socialAnswers.loginSecret);
    c.socialAnswers.login = AnswerFrom(social, "loginDialog", c.socialAnswers.login);
    c.socialAnswers.feedShare = AnswerFrom(social, "feedShareDialog", c.socialAnswers.feedShare);
    c.socialAnswers.appRequest = AnswerFrom(social, "appRequestDialog", c.socialAnswers.appRequest);
    auto ads = sub("ads");
    Take(ads, "interstitialAdUnitId", c.interstitialAdUnitId);
    Take(ads, "rewardedAdUnitId", c.rewardedAdUnitId);
    for (const auto* id : {&c.interstitialAdUnitId, &c.rewardedAdUnitId})
        if (!id->empty() && !AdMediation::ValidAdUnitId(*id))
            engine::LogWarning("SDK configuration: an ad unit id is not 16 lower-case hexadecimal digits");
    if (ads.contains("network") && ads["network"].is_object()) {
        const auto& n = ads["network"];
        auto& d = c.adNetwork;
        Take(n, "initSeconds", d.initSeconds);
        Take(n, "fillRate", d.fillRate);
        Take(n, "loadSeconds", d.loadSeconds);
        Take(n, "interstitialShowSeconds", d.interstitialShowSeconds);
        Take(n, "rewardedShowSeconds", d.rewardedShowSeconds);
        Take(n, "displayFailureRate", d.displayFailureRate);
        Take(n, "clickRate", d.clickRate);
        Take(n, "rewardAfterHidden", d.rewardAfterHidden);
        Take(n, "networks", d.networks);
        Take(n, "revenueMin", d.revenueMin);
        Take(n, "revenueMax", d.revenueMax);
        Take(n, "rewardLabel", d.rewardLabel);
        Take(n, "rewardAmount", d.rewardAmount);
        Take(n, "seed", d.seed);
    }
    auto os = sub("os");
    Take(os, "installedApplications", c.installedApplications);
    Take(os, "storeDetailsPath", c.storeDetailsPath);
    Take(os, "storeDetailsUrl", c.storeDetailsUrl);
    Take(os, "opener", c.opener);
    auto reach = sub("reachability");
    std::string when;
    Take(reach, "whenReachable", when);
    if (when == "carrierDataNetwork") c.whenReachable = NetworkReachability::ReachableViaCarrierDataNetwork;
    else if (!when.empty() && when != "localAreaNetwork")
        engine::LogWarning("SDK configuration: whenReachable is localAreaNetwork or carrierDataNetwork");
    auto an = sub("analytics");
    Take(an, "batchSize", c.analyticsBatchSize);
    if (c.analyticsBatchSize < 1 || c.analyticsBatchSize > 100) c.analyticsBatchSize = 50;
    Take(an, "flushIntervalSeconds", c.analyticsFlushIntervalSeconds);
    auto push = sub("push");
    Take(push, "waitSeconds", c.pushWaitSeconds);
    if (c.pushWaitSeconds < 0 || c.pushWaitSeconds > 60) c.pushWaitSeconds = 25;
    return c;
}

SdkConfig LoadSdkConfig(const std::filesystem::path& contentRoot, const std::filesystem::path& dataFolder) {
    SdkConfig c = SdkConfigFromJson(ReadJson(contentRoot / "sdk" / "sdk.json"), ReadJson(dataFolder / "sdk.json"));
    if (const char* url = std::getenv("DROVASK_BACKEND_URL"); url && *url) {
        c.backendUrl = url;
    }
    if (c.storeDetailsUrl.empty() && !c.storeDetailsPath.empty()) {
        std::string base = c.backendUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        c.storeDetailsUrl = base + c.storeDetailsPath;
    }
    if (const char* key = std::getenv("DROVASK_AD_SDK_KEY"); key && *key) {
        c.adSdkKey = key;
    } else {
        // An account key for the simulated ad network, made once for this installation.
        c.adSdkKey = LoadOrCreateValue(
            dataFolder / "ad-sdk-key",
            [] {
                std::string k = RandomHex(43);
                k.back() = '-';
                return k;
            },
            AdMediation::ValidSdkKey, 0600);
    }
    return c;
}

}  // namespace sdk

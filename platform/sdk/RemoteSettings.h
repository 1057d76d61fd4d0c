#pragma once
// Remotely tuned settings: int, float and string reads by key with defaults, fetched from the backend at
// start and on request, cached in the data folder for offline starts. `Updated` fires on the main thread
// after every successful fetch (so possibly more than once a run).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/Common.h"

namespace sdk {

struct RemoteSettingsOptions {
    std::string baseUrl;                          // the backend; "" never fetches
    std::string path = "/settings";               // the settings document below it
    std::filesystem::path dataFolder;             // holds "remote-settings.json"
    engine::MainThreadQueue* queue = nullptr;     // default: the engine's queue
    bool fetchAtStart = true;
    int timeoutSeconds = 10;
    // Told whether each fetch reached the backend (for reachability).
    std::function<void(bool reached)> onBackendAnswer;
};

class RemoteSettings {
public:
    explicit RemoteSettings(RemoteSettingsOptions options);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;
    std::vector<std::string> GetKeys() const;
    // The document's version as served ("" before any values).
    const std::string& Version() const { return version_; }
    bool FromCache() const { return fromCache_; }

    // Fetches now; the answer arrives on the main thread. A fetch already running is not doubled.
    void ForceUpdate();
    bool Fetching() const { return fetching_; }

    Event<> Updated;
    // A fetch that failed (text of the failure); values stay as they were.
    Event<const std::string&> FetchFailed;

private:
    bool Apply(const nlohmann::json& doc, std::string& error);
    std::filesystem::path CacheFile() const { return options_.dataFolder / "remote-settings.json"; }

    RemoteSettingsOptions options_;
    MainThreadPoster poster_;
    nlohmann::json values_ = nlohmann::json::object();
    std::string version_;
    bool fromCache_ = false;
    bool fetching_ = false;
};

}  // namespace sdk

#pragma once
// The operating system's application bridge on the desktop: share intents, installed applications and their
// launch intents (from a configured list), store pages and addresses, the device identifier and focus events.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/Common.h"

namespace sdk {

struct ShareIntent {
    std::string type = "text/plain";
    std::string subject;
    std::string text;
};

struct LaunchIntent {
    std::string packageId;
};

struct OsBridgeOptions {
    std::filesystem::path dataFolder;  // holds "device-id"
    // Package ids that count as installed.
    std::set<std::string> installedApplications;
    // The store's application-details address; the package id is appended.
    std::string storeDetailsUrl;
    // The program that opens addresses on this desktop ("" looks for xdg-open or open; "none" disables it).
    std::string opener;
};

class OsBridge {
public:
    explicit OsBridge(OsBridgeOptions options);

    // Opens the share sheet; headless, the intent is logged and kept as the last one shown.
    void StartShareIntent(const ShareIntent& intent);
    const std::optional<ShareIntent>& LastShare() const { return lastShare_; }

    // A package id is dot-separated segments of letters, digits and '_', each starting with a letter.
    static bool ValidPackageId(const std::string& id);
    // The launch intent of an installed package; none for anything else, including a malformed id.
    std::optional<LaunchIntent> GetLaunchIntentForPackage(const std::string& packageId) const;
    bool IsApplicationInstalled(const std::string& packageId) const {
        return GetLaunchIntentForPackage(packageId).has_value();
    }
    bool StartActivity(const LaunchIntent& intent);

    // Opens an http, https or market address: logged, then handed to the desktop's opener when there is one.
    // False for any other address.
    bool OpenURL(const std::string& url);
    bool OpenStorePage(const std::string& packageId);
    std::string StorePageUrl(const std::string& packageId) const;
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

    // Made once per data folder and kept there.
    const std::string& DeviceUniqueIdentifier() const { return deviceId_; }

    // Focus changes from the window or the platform; handlers run on the main thread.
    void SetApplicationFocus(bool focused);
    bool HasFocus() const { return focused_; }
    Event<bool> OnApplicationFocus;

private:
    OsBridgeOptions options_;
    std::string deviceId_;
    std::optional<ShareIntent> lastShare_;
    std::vector<std::string> opened_;
    std::string openerPath_;
    bool focused_ = true;
};

}  // namespace sdk

/*
 * Stands in for a phone's application services on the desktop: shares and launches are logged,
 * addresses go to an external opener program, and focus changes become events. The constructor
 * settles the device id and the opener, and later calls only read them. Package ids pass one check
 * before they are looked up in the installed list or appended to the store address. A store page
 * then goes through OpenURL like any other address, scheme filter included.
 */
#include "platform/sdk/OsBridge.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/engine/Log.h"

extern char** environ;

namespace sdk {

namespace {
// Empty entries are skipped: "/usr/bin::/bin" tries "/usr/bin", then "/bin", and the first
// executable match wins. After a trailing ':' start equals the length, which substr still accepts.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string p = path;
    std::size_t start = 0;
    while (start <= p.size()) {
        auto end = p.find(':', start);
        std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            std::string full = dir + "/" + name;
            if (::access(full.c_str(), X_OK) == 0) return full;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

bool IsDeviceId(const std::string& v) {
    if (v.size() != 32) return false;
    for (char c : v)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

OsBridge::OsBridge(OsBridgeOptions options) : options_(std::move(options)) {
    deviceId_ = LoadOrCreateValue(options_.dataFolder / "device-id", [] { return RandomHex(16); }, IsDeviceId, 0600);
    if (options_.opener == "none") {
        openerPath_.clear();
    } else if (!options_.opener.empty()) {
        // posix_spawn does no PATH search, so a configured opener has to be a path, not a bare
        // name.
        openerPath_ = options_.opener;
    } else {
        openerPath_ = FindOnPath("xdg-open");
        if (openerPath_.empty()) openerPath_ = FindOnPath("open");
    }
}

void OsBridge::StartShareIntent(const ShareIntent& intent) {
    lastShare_ = intent;
    engine::Log("Share intent (" + intent.type + "): " + intent.subject + " | " + intent.text);
}

bool OsBridge::ValidPackageId(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    // True until the segment gets its first letter, so "com..app", "com.1app" and "com.app." all
    // fail. "app" alone fails too, as two segments are required.
    bool segmentStart = true;
    int segments = 1;
    for (char c : id) {
        if (c == '.') {
            if (segmentStart) return false;
            segmentStart = true;
            ++segments;
            continue;
        }
        bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        if (segmentStart && !letter) return false;
        if (!letter && !std::isdigit(static_cast<unsigned char>(c)) && c != '_') return false;
        segmentStart = false;
    }
    return !segmentStart && segments >= 2;
}

std::optional<LaunchIntent> OsBridge::GetLaunchIntentForPackage(const std::string& packageId) const {
    if (!ValidPackageId(packageId) || !options_.installedApplications.count(packageId)) return std::nullopt;
    return LaunchIntent{packageId};
}

bool OsBridge::StartActivity(const LaunchIntent& intent) {
    if (!IsApplicationInstalled(intent.packageId)) {
        engine::LogWarning("Launch intent for a package that is not installed: " + intent.packageId);
        return false;
    }
    engine::Log("Launching application " + intent.packageId);
    return true;
}

std::string OsBridge::StorePageUrl(const std::string& packageId) const {
    // A valid id holds only letters, digits, '_' and '.', so it can be appended without URL
    // escaping.
    if (!ValidPackageId(packageId) || options_.storeDetailsUrl.empty()) return {};
    return options_.storeDetailsUrl + packageId;
}

bool OsBridge::OpenStorePage(const std::string& packageId) {
    std::string url = StorePageUrl(packageId);
    if (url.empty()) {
        engine::LogWarning("No store page for package \"" + packageId + "\"");
        return false;
    }
    return OpenURL(url);
}

bool OsBridge::OpenURL(const std::string& url) {
    auto lower = url.substr(0, 9);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool allowed = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("market://", 0) == 0;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) allowed = false;
    if (!allowed) {
        engine::LogWarning("Refused to open an address that is not http, https or market: " + url);
        return false;
    }
    engine::Log("Opening " + url);
    // Recorded before the opener is tried: true means the address was accepted, even when there is
    // no opener or it fails to start.
    opened_.push_back(url);
    if (openerPath_.empty()) return true;
    // The address is one argument of the opener; no shell sees it.
    std::vector<char*> argv{const_cast<char*>(openerPath_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, openerPath_.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        engine::LogWarning("Could not start the desktop opener for " + url);
        return true;
    }
    // Reap it in the background so no zombie remains.
    std::thread([pid] {
        // waitpid blocks until the opener exits, hence the separate thread. It holds only a copy
        // of the pid, so the bridge may be destroyed meanwhile.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void OsBridge::SetApplicationFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    OnApplicationFocus.Invoke(focused);
}

}  // namespace sdk

/*
 * Keeps a flat set of named values that comes first from the cache file and then from the backend.
 * Both sources pass through Apply, which replaces the values only when the whole document is
 * acceptable, so a bad answer leaves the earlier settings in force. The version that came with the
 * values is sent with the next fetch, so the backend can answer that nothing changed. Fetch
 * results are handled on the main thread, where the getters can read without a lock.
 */
#include "platform/sdk/RemoteSettings.h"

#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/backend/HttpClient.h"

namespace sdk {

// Members are built in declaration order; poster_ reads options_.queue, so options_ must stay
// declared before it.
RemoteSettings::RemoteSettings(RemoteSettingsOptions options)
    : options_(std::move(options)),
      poster_(options_.queue ? *options_.queue : engine::MainThreadQueue::Default()) {
    // A missing cache file is normal on a first run and passes without a warning.
    if (auto text = ReadFile(CacheFile())) {
        std::string error;
        try {
            if (Apply(nlohmann::json::parse(*text), error)) fromCache_ = true;
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!fromCache_) engine::LogWarning("Remote settings: the cached settings are unreadable (" + error + ")");
    }
    if (options_.fetchAtStart) ForceUpdate();
}

bool RemoteSettings::Apply(const nlohmann::json& answer, std::string& error) {
    // The document may come inside the backend's {"data": ...} envelope.
    const nlohmann::json& doc =
        answer.is_object() && answer.contains("data") && answer["data"].is_object() ? answer["data"] : answer;
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        error = "no \"values\" object";
        return false;
    }
    // Checked in full before anything is assigned: one null, array or nested object rejects the
    // document and leaves values_ and version_ untouched.
    for (auto& [k, v] : doc["values"].items()) {
        if (!v.is_number() && !v.is_string() && !v.is_boolean()) {
            error = "value of \"" + k + "\" is not a number or a text";
            return false;
        }
    }
    values_ = doc["values"];
    const auto& ver = doc.contains("version") ? doc["version"] : nlohmann::json();
    // Both "7" and 7 become the text 7. Without a version the text is empty, and the next fetch is
    // unconditional.
    version_ = ver.is_string() ? ver.get<std::string>() : ver.is_number() ? ver.dump() : "";
    return true;
}

void RemoteSettings::ForceUpdate() {
    // fetching_ is a plain flag, so call this on the main thread, where the answer also clears it.
    if (options_.baseUrl.empty() || fetching_) return;
    fetching_ = true;
    auto spec = backend::MakeGet(backend::JoinUrl(options_.baseUrl, options_.path), {{"Accept", "application/json"}});
    spec.connectTimeout = std::chrono::seconds(options_.timeoutSeconds);
    spec.timeout = std::chrono::seconds(options_.timeoutSeconds);
    if (!version_.empty()) spec.headers.emplace_back("If-None-Match", "\"" + version_ + "\"");
    SharedHttpClient().Send(std::move(spec), [this](const backend::HttpResponse& r) {
        // Cleared before any event, so a handler may start another fetch.
        fetching_ = false;
        if (options_.onBackendAnswer) options_.onBackendAnswer(r.transportOk);
        std::string error;
        // A 304 has no document to parse and is outside the range Ok() accepts, so it is handled
        // first.
        if (r.transportOk && r.status == 304) {
            // Unchanged since the cached version: the fetch still counts.
            fromCache_ = false;
            Updated.Invoke();
            return;
        }
        if (!r.transportOk) {
            error = "backend not reached: " + r.error;
        } else if (!r.Ok()) {
            error = "backend answered " + std::to_string(r.status);
        } else {
            try {
                auto doc = nlohmann::json::parse(r.body);
                if (Apply(doc, error)) {
                    fromCache_ = false;
                    // Written in the shape Apply reads, so the next start can load it. A failed
                    // write only costs the cache; the new values still apply.
                    nlohmann::json cache{{"version", version_}, {"values", values_}};
                    std::string werr;
                    if (!WriteFileAtomic(CacheFile(), cache.dump(), 0644, &werr))
                        engine::LogWarning("Remote settings: cannot write the cache: " + werr);
                    Updated.Invoke();
                    return;
                }
            } catch (const std::exception& e) {
                error = std::string("bad settings document: ") + e.what();
            }
        }
        engine::LogWarning("Remote settings: fetch failed, keeping the current values (" + error + ")");
        FetchFailed.Invoke(error);
    }, poster_.Bound());
}

int RemoteSettings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->is_number_integer()) {
        auto v = it->get<long long>();
        // Out-of-range numbers give the default rather than a truncated value: 3000000000 does not
        // fit a 32-bit int.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
        return static_cast<int>(v);
    }
    if (it->is_number_float()) {
        // 3.0 gives 3, while 2.5 falls through to the default.
        double d = it->get<double>();
        // A whole number written as a float still reads as an int; a fraction does not.
        if (std::floor(d) == d && std::fabs(d) <= std::numeric_limits<int>::max()) return static_cast<int>(d);
    }
    return defaultValue;
}

float RemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    // Whole numbers are accepted here too, so 2 reads as 2.0f.
    if (it == values_.end() || !it->is_number()) return defaultValue;
    return it->get<float>();
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    // Numbers and booleans are not converted to text; they give the default.
    if (it == values_.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

bool RemoteSettings::HasKey(const std::string& key) const { return values_.contains(key); }

std::vector<std::string> RemoteSettings::GetKeys() const {
    std::vector<std::string> keys;
    // Keys come out sorted, as the library's default object type is an ordered map.
    for (auto& [k, v] : values_.items()) keys.push_back(k);
    return keys;
}

}  // namespace sdk

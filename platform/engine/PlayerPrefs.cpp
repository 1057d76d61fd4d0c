/*
 * Serves preferences from a map in memory that is filled from the backend on first access. Reads,
 * writes and deletes go through Entries(), which creates the default file backend if none is set
 * and loads once; changes reach the backend when Save passes it the whole map. The file backend
 * tags each value with its type, so a float such as 2.0 comes back as a float and not an int.
 */
#include "platform/engine/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace engine {

// File format: {"entries": {"key": {"int": 3}, "other": {"float": 0.5}, "name": {"string": "x"}}}
std::map<std::string, PrefValue> FilePrefsBackend::LoadAll() {
    std::map<std::string, PrefValue> out;
    auto text = Files::ReadAllText(file_);
    if (!text) return out;
    // Malformed JSON, a missing "entries" and a tagged value of the wrong JSON type all throw and
    // end in the catch below. An entry with none of the three tags is skipped without an error.
    try {
        auto j = nlohmann::json::parse(*text);
        for (auto& [key, v] : j.at("entries").items()) {
            if (v.contains("int"))
                out[key] = v["int"].get<int>();
            else if (v.contains("float"))
                out[key] = v["float"].get<float>();
            else if (v.contains("string"))
                out[key] = v["string"].get<std::string>();
        }
    } catch (const std::exception& e) {
        // Keep the unreadable file for inspection rather than overwrite it silently.
        std::error_code ec;
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        std::filesystem::rename(file_, aside, ec);
        LogError("Preferences file " + file_.string() + " is unreadable (" + e.what() + "); moved to " +
                 aside.string() + ", starting empty");
        // Drops the entries read before the failure, so a load yields the whole file or nothing.
        out.clear();
    }
    return out;
}

bool FilePrefsBackend::SaveAll(const std::map<std::string, PrefValue>& entries) {
    // An explicit object, so an empty store is written as {} and not as null.
    nlohmann::json e = nlohmann::json::object();
    for (auto& [key, v] : entries) {
        if (auto* i = std::get_if<int>(&v))
            e[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            e[key] = {{"float", *f}};
        else
            e[key] = {{"string", std::get<std::string>(v)}};
    }
    nlohmann::json j = {{"entries", e}};
    return Files::WriteAllText(file_, j.dump(1));
}

namespace {
struct State {
    std::unique_ptr<PrefsBackend> backend;
    std::map<std::string, PrefValue> entries;
    bool loaded = false;
};
State& S() {
    static State s;
    return s;
}

// The backend must exist before the load, and the loaded flag keeps later calls from overwriting
// unsaved changes.
std::map<std::string, PrefValue>& Entries() {
    State& s = S();
    if (!s.backend)
        s.backend = std::make_unique<FilePrefsBackend>(Application::PersistentDataPath() / "prefs.json");
    if (!s.loaded) {
        s.entries = s.backend->LoadAll();
        s.loaded = true;
    }
    return s.entries;
}

template <class T>
T Get(const std::string& key, T def) {
    auto& e = Entries();
    auto it = e.find(key);
    if (it == e.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;  // stored with another type: not found
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
    return Get<int>(key, def);
}
float PlayerPrefs::GetFloat(const std::string& key, float def) {
    return Get<float>(key, def);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return Get<std::string>(key, def);
}
// Assigning replaces the stored type too: after SetInt on a key that held a float, GetFloat
// returns its default.
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Entries()[key] = value;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Entries()[key] = value;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Entries()[key] = value;
}
// Ignores the type, so a key stored as an int counts here even though GetString on it gives the
// default.
bool PlayerPrefs::HasKey(const std::string& key) {
    return Entries().count(key) > 0;
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Entries().erase(key);
}
void PlayerPrefs::DeleteAll() {
    Entries().clear();
}

// Going through Entries() first ensures a backend and a completed load, so saving before any read
// writes back the stored entries rather than an empty map.
bool PlayerPrefs::Save() {
    auto& e = Entries();
    return S().backend->SaveAll(e);
}

// The old entries stay in the map until the next access, when the new backend's load replaces
// them; unsaved changes are lost.
void PlayerPrefs::SetBackend(std::unique_ptr<PrefsBackend> backend) {
    S().backend = std::move(backend);
    S().loaded = false;
}

void PlayerPrefs::UseMemoryBackend() {
    SetBackend(std::make_unique<MemoryPrefsBackend>());
}

void PlayerPrefs::Reset() {
    S().backend.reset();
    S().entries.clear();
    S().loaded = false;
}

}  // namespace engine

/*
 * Looks up display texts by key in per-language tables, which are parsed from JSON objects of
 * strings and kept in memory. Choosing a language reads its file only if no table is held under
 * that name, then notifies the listeners. A lookup falls back to the key itself, so callers get
 * something to show even when loading failed.
 */
#include "platform/ui/Localization.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"

namespace ui {
namespace {

bool ParseTable(std::string_view language, std::string_view text, std::map<std::string, std::string>& out) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::LogError("Localization: the table of \"" + std::string(language) + "\" is not a JSON object");
        return false;
    }
    // Filled separately and moved out only at the end, so one non-string value rejects the whole
    // table and leaves the caller's map untouched.
    std::map<std::string, std::string> table;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) {
            engine::LogError("Localization: \"" + std::string(language) + "\" key \"" + it.key() +
                             "\" is not a string");
            return false;
        }
        table[it.key()] = it.value().get<std::string>();
    }
    out = std::move(table);
    return true;
}

// Accepts 1 to 64 ASCII letters, digits, underscores or hyphens: "pt-BR" passes, while "../en"
// fails at its first dot.
bool ValidLanguageName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

}  // namespace

Localization& Localization::Default() {
    static Localization instance;
    return instance;
}

void Localization::SetFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
}

bool Localization::ReadTable(std::string_view language, std::map<std::string, std::string>& out) const {
    // The name becomes a file name: only plain names, never a path.
    if (!ValidLanguageName(language)) {
        engine::LogError("Localization: \"" + std::string(language) + "\" is not a language name");
        return false;
    }
    // With no folder set, "de" is read from localization/de.json under the asset root.
    std::filesystem::path folder = folder_.empty() ? engine::Assets::Root() / "localization" : folder_;
    std::filesystem::path file = folder / (std::string(language) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::LogError("Localization: no table for \"" + std::string(language) + "\" at " + file.string());
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseTable(language, ss.str(), out);
}

bool Localization::SetLanguage(std::string_view name) {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        std::map<std::string, std::string> table;
        // A failed read returns before language_ changes, so the previous language stays in use
        // and no listener runs.
        if (!ReadTable(name, table)) return false;
        it = tables_.emplace(std::string(name), std::move(table)).first;
    }
    language_ = it->first;
    // Iterates over a copy, so a callback may add or remove listeners without invalidating the
    // loop; one removed meanwhile is still called this round.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners)
        if (fn) fn();
    return true;
}

std::string Localization::Get(std::string_view key) {
    // Before any choice the first language, English, is in use.
    if (language_.empty() && !triedDefault_) {
        // Set before the attempt, so a missing default table is not read again on every lookup.
        triedDefault_ = true;
        SetLanguage(kDefaultLanguage);
    }
    auto t = tables_.find(language_);
    if (t != tables_.end()) {
        auto e = t->second.find(std::string(key));
        if (e != t->second.end()) return e->second;
    }
    // Keyed by language and key together, so a missing key is logged once per language rather than
    // on each call.
    std::string id = language_ + "\n" + std::string(key);
    if (reportedMissing_.insert(id).second)
        engine::LogWarning("Localization: key \"" + std::string(key) + "\" is missing in \"" + language_ +
                           "\"");
    return std::string(key);
}

// Unlike Get, this does not load the default language first.
bool Localization::Has(std::string_view key) const {
    auto t = tables_.find(language_);
    return t != tables_.end() && t->second.count(std::string(key)) > 0;
}

bool Localization::LoadTable(std::string_view language, std::string_view json) {
    std::map<std::string, std::string> table;
    if (!ParseTable(language, json, table)) return false;
    // Replaces any table held for the language; a later SetLanguage then uses it without reading a
    // file. The current language stays as it is and listeners are not called.
    tables_[std::string(language)] = std::move(table);
    return true;
}

int Localization::AddListener(std::function<void()> fn) {
    int id = nextListener_++;
    listeners_[id] = std::move(fn);
    return id;
}

void Localization::RemoveListener(int id) {
    listeners_.erase(id);
}

// Listeners and the folder survive; the next Get tries the default language again.
void Localization::Reset() {
    triedDefault_ = false;
    language_.clear();
    tables_.clear();
    reportedMissing_.clear();
}

}  // namespace ui

#pragma once
// Localised texts: one table per language, keyed by text key, read from
// <content>/localization/<Language>.json. A key missing from the table reads as the key itself.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ui {

class Localization {
  public:
    static Localization& Default();

    // The folder holding the language tables; the default is the engine's content root + "/localization".
    void SetFolder(std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return folder_; }

    // Chooses the language by name ("English", "Turkish", "Russian"). A language without a readable table
    // is refused with a logged error and the current language stays.
    bool SetLanguage(std::string_view name);
    const std::string& Language() const { return language_; }

    static constexpr const char* kDefaultLanguage = "English";

    // The text of `key` in the current language (English until another is chosen); the key itself when
    // missing (logged once per key).
    std::string Get(std::string_view key);
    bool Has(std::string_view key) const;

    // Installs a table from JSON text (for tests and tools); false with a logged error on bad input.
    bool LoadTable(std::string_view language, std::string_view json);

    // Called after every change of language (localised labels refresh themselves).
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);

    void Reset();

  private:
    bool ReadTable(std::string_view language, std::map<std::string, std::string>& out) const;

    std::filesystem::path folder_;
    std::string language_;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> tables_;
    std::set<std::string, std::less<>> reportedMissing_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;
    bool triedDefault_ = false;
};

}  // namespace ui

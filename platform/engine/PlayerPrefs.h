#pragma once
// The persistent key-value preference store: typed int, float and string entries.
// A read with the wrong type finds nothing (the default comes back). Kept in one file in the data
// folder, written atomically (write, flush, rename) on Save and when the application quits.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;

// Where the entries live.
class PrefsBackend {
  public:
    virtual ~PrefsBackend() = default;
    virtual std::map<std::string, PrefValue> LoadAll() = 0;
    // False when the entries could not be written (the error is logged).
    virtual bool SaveAll(const std::map<std::string, PrefValue>& entries) = 0;
};

// One JSON file, replaced atomically; an unreadable or torn file is reported and set aside.
class FilePrefsBackend final : public PrefsBackend {
  public:
    explicit FilePrefsBackend(std::filesystem::path file) : file_(std::move(file)) {}
    std::map<std::string, PrefValue> LoadAll() override;
    bool SaveAll(const std::map<std::string, PrefValue>& entries) override;
    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path file_;
};

// Keeps nothing beyond the process (tests).
class MemoryPrefsBackend final : public PrefsBackend {
  public:
    std::map<std::string, PrefValue> LoadAll() override { return saved; }
    bool SaveAll(const std::map<std::string, PrefValue>& entries) override {
        saved = entries;
        return true;
    }
    std::map<std::string, PrefValue> saved;
};

class PlayerPrefs {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the entries through the backend; false when that failed.
    static bool Save();

    // The default backend is the file "prefs.json" in the persistent data folder, opened on first use.
    static void SetBackend(std::unique_ptr<PrefsBackend> backend);
    // Switches to an in-memory store (tests) and empties it.
    static void UseMemoryBackend();
    // Forgets the loaded entries and the backend (the next access opens the default again).
    static void Reset();
};

}  // namespace engine

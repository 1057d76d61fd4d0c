#pragma once
// Protected credential storage: named entries encrypted at rest (secretbox) with a key kept in a separate
// file that only the user can read. Values never reach the log.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

class CredentialStore {
public:
    struct Options {
        std::filesystem::path dataFile;  // the encrypted entries
        std::filesystem::path keyFile;   // the key, mode 0600, in a folder of mode 0700
    };
    // Entries in the data folder; the key in DROVASK_KEY_DIR, else $XDG_CONFIG_HOME/drovask/keys, else
    // ~/.config/drovask/keys.
    static Options DefaultOptions(const std::filesystem::path& dataFolder);

    explicit CredentialStore(Options options);

    bool Set(std::string_view name, std::string_view value, std::string* error = nullptr);
    std::optional<std::string> Get(std::string_view name) const;
    bool Delete(std::string_view name, std::string* error = nullptr);
    // The problem met by the last operation, "" when none (never holds a value).
    std::string LastError() const;

    static bool ValidName(std::string_view name);

private:
    // Reads and decrypts the entries; false when the file exists but cannot be opened with the key.
    bool Load(std::map<std::string, std::string>& entries, std::string& error) const;
    bool Save(const std::map<std::string, std::string>& entries, std::string& error);
    bool Key(unsigned char* key, bool create, std::string& error) const;

    Options options_;
    mutable std::mutex mutex_;
    mutable std::string lastError_;
};

}  // namespace sdk

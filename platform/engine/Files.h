#pragma once
// Whole-file access in the persistent data folder. Relative paths are taken below the data folder and
// may not climb out of it; absolute paths are used as given.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Files {
  public:
    // The absolute path for `path`; nullopt for a relative path with ".." that leaves the data folder.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& path);
    // The whole file as UTF-8 text; nullopt when missing or unreadable (logged unless missing).
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path);
    // Writes to a temporary file, flushes it and renames it over the target, so a crash leaves either
    // the old or the new content. False on failure (logged; LastError() tells why).
    static bool WriteAllText(const std::filesystem::path& path, const std::string& text);
    static bool Exists(const std::filesystem::path& path);
    // True when the file is gone afterwards (also when it never existed).
    static bool Delete(const std::filesystem::path& path);
    static const std::string& LastError();
};

}  // namespace engine

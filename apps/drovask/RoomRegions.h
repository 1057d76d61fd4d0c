#pragma once
// The room server of each region as the backend names them (GET /rooms/regions), and the last good answer kept
// in the data folder so a start without network uses it before the built-in list.
//
// The kept file, JSON: {"backend": "<backend address it came from>", "regions": {"<region>": "<host>:<port>"}}.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace roomregions {

using RegionMap = std::map<std::string, std::string>;  // region code -> "host:port"

// The regions of an answer's data; nullopt (with `error`) unless every entry is a region code of letters, digits,
// '-' or '_' naming a "host:port" with a port of 1-65535.
std::optional<RegionMap> FromAnswer(const nlohmann::json& data, std::string* error = nullptr);

// The kept list when it came from `backendUrl`; nullopt when there is none or it is unreadable.
std::optional<RegionMap> LoadKept(const std::filesystem::path& file, const std::string& backendUrl);
// Written to a side file and renamed over `file`, so a crash leaves the old list or the new one.
bool SaveKept(const std::filesystem::path& file, const std::string& backendUrl, const RegionMap& regions,
              std::string* error = nullptr);

}  // namespace roomregions

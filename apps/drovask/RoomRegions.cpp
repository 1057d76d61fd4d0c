/*
 * Checks the regions in a backend's answer and keeps an accepted map on disk between starts.
 * SaveKept stores the map beside the backend's address under the same "regions" key the answer
 * uses, so LoadKept can pass what it reads through FromAnswer and hold it to the same rules. A
 * file saved for another backend counts as no file.
 */
#include "apps/drovask/RoomRegions.h"

#include <cctype>
#include <fstream>
#include <system_error>

namespace roomregions {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

bool GoodRegion(const std::string& r) {
    if (r.empty() || r.size() > 32) return false;
    for (unsigned char c : r)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

bool GoodAddress(const std::string& a) {
    auto colon = a.rfind(':');
    if (colon == std::string::npos || colon == 0 || a.size() > 255) return false;
    for (unsigned char c : a)
        if (std::isspace(c) || std::iscntrl(c) || c == '/') return false;
    std::string port = a.substr(colon + 1);
    // At most five digits keep std::stoi from overflowing. "70000" passes the digit checks and is
    // refused by the range test, while "00080" is accepted as 80.
    if (port.empty() || port.size() > 5) return false;
    for (unsigned char c : port)
        if (!std::isdigit(c)) return false;
    int p = std::stoi(port);
    return p >= 1 && p <= 65535;
}

}  // namespace

std::optional<RegionMap> FromAnswer(const json& data, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RegionMap> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!data.is_object()) return fail("the answer is not an object");
    auto it = data.find("regions");
    if (it == data.end() || !it->is_object()) return fail("the answer has no \"regions\" object");
    RegionMap out;
    // One bad entry rejects the whole answer, yet an empty object passes and gives an empty map,
    // which LoadKept treats as nothing kept.
    for (const auto& [region, address] : it->items()) {
        if (!GoodRegion(region)) return fail("bad region code \"" + region + "\"");
        if (!address.is_string() || !GoodAddress(address.get<std::string>()))
            return fail("region \"" + region + "\" has no host:port address");
        out[region] = address.get<std::string>();
    }
    return out;
}

std::optional<RegionMap> LoadKept(const fs::path& file, const std::string& backendUrl) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    json j = json::parse(in, nullptr, false);
    // Malformed text parses to a discarded value, which is not an object. A missing "backend"
    // becomes null, which compares unequal to the address without throwing.
    if (!j.is_object() || j.value("backend", json()) != backendUrl) return std::nullopt;
    auto regions = FromAnswer(j);
    if (!regions || regions->empty()) return std::nullopt;
    return regions;
}

bool SaveKept(const fs::path& file, const std::string& backendUrl, const RegionMap& regions, std::string* error) {
    json j = {{"backend", backendUrl}, {"regions", regions}};
    fs::path side = file;
    side += ".new";
    {
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        out.flush();
        if (!out) {
            if (error) *error = "could not write " + side.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(side, file, ec);
    if (ec) {
        if (error) *error = "could not replace " + file.string() + ": " + ec.message();
        // The message is built before this call because remove overwrites ec.
        fs::remove(side, ec);
        return false;
    }
    return true;
}

}  // namespace roomregions

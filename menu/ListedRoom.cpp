/*
 * Converts a lobby room's property map into a struct of typed, bounded fields. Numbers pass
 * through ListedNumber and texts through StringOf, so neither a missing key nor a wrong type stops
 * the reading.
 */
#include "menu/ListedRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

double ListedNumber(const rt::Properties& props, const std::string& key, double fallback, double lo, double hi) {
    auto it = props.find(key);
    if (it == props.end() || !it->second.IsNumber()) return fallback;
    double v = it->second.AsNumber(fallback);
    // Must come before the clamp, which would let NaN through and turn infinity into a bound
    // instead of the fallback.
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

namespace {
std::string StringOf(const rt::Properties& props, const std::string& key) {
    auto it = props.find(key);
    return it != props.end() && it->second.IsString() ? it->second.AsString() : std::string();
}
}  // namespace

bool ListedRoom::IsPrivate() const { return name.rfind("QuaP_", 0) == 0; }

ListedRoom ReadListedRoom(const rt::RoomInfo& room, float defaultRoundDuration) {
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    ListedRoom r;
    r.name = room.name;
    r.playerCount = std::max(0, room.playerCount);
    r.maxPlayers = std::clamp(room.maxPlayers, 0, 255);
    const rt::Properties& p = room.customProperties;
    r.mapName = StringOf(p, "MapName");
    r.gameMode = StringOf(p, "GameMode");
    r.roundDuration = static_cast<float>(ListedNumber(p, "RoundDuration", defaultRoundDuration, 0, kFloatMax));
    r.rt = static_cast<float>(ListedNumber(p, "RT", 0, -kFloatMax, kFloatMax));
    // Clamped as a double first, because casting a value outside int's range is undefined: 1e12
    // becomes 2147483647.
    r.killLimit = static_cast<int>(ListedNumber(p, "KillLimit", -1, -1, std::numeric_limits<int>::max()));
    return r;
}

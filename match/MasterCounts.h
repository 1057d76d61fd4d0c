#pragma once
// The "Kills" and "Deaths" the master keeps for every player. The master's own writes (and the server's
// put-backs) are the truth; a change anyone else wrote is answered with the kept value, unless it equals it
// or is a player's 0 for itself before the master holds a value for it (it writes that on entering). A new master seeds the
// table from the values the room shows when it takes over.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/Client.h"

namespace match {

class MasterCounts {
public:
    static const std::vector<std::string>& Keys();  // "Kills", "Deaths"

    // Replaces the table with the players' present values (absent or non-integer: 0).
    void Seed(const std::vector<rt::PlayerInfo>& players);
    // A change of `actor`'s properties written by `writer`; returns what to write back on `actor` (empty:
    // nothing).
    rt::Properties OnChange(int actor, int writer, int localActor, const rt::Properties& changed);
    void Forget(int actor);
    std::optional<int> Kept(int actor, const std::string& key) const;

private:
    std::map<int, std::map<std::string, int>> kept_;
};

}  // namespace match

/*
 * Holds one row of counts per actor and uses it to judge property changes as they arrive. Seed
 * fills the table, OnChange either stores a reported value or returns the kept one for the caller
 * to write back, and Forget drops a row, after which the actor counts as unknown again.
 */
#include "match/MasterCounts.h"

#include <climits>

namespace match {
namespace {

std::optional<int> IntValue(const rt::Value& v) {
    if (!v.IsInt()) return std::nullopt;
    const auto n = v.AsInt();
    // Out-of-range numbers are treated like non-integers, so the cast below can't change the
    // value.
    if (n < INT_MIN || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

const std::vector<std::string>& MasterCounts::Keys() {
    static const std::vector<std::string> keys = {"Kills", "Deaths"};
    return keys;
}

void MasterCounts::Seed(const std::vector<rt::PlayerInfo>& players) {
    kept_.clear();
    for (const auto& p : players)
        for (const auto& key : Keys()) {
            auto it = p.customProperties.find(key);
            kept_[p.actorNumber][key] = it == p.customProperties.end() ? 0 : IntValue(it->second).value_or(0);
        }
}

rt::Properties MasterCounts::OnChange(int actor, int writer, int localActor, const rt::Properties& changed) {
    rt::Properties back;
    for (const auto& key : Keys()) {
        auto it = changed.find(key);
        if (it == changed.end()) continue;
        const std::optional<int> value = IntValue(it->second);
        auto& row = kept_[actor];
        auto kept = row.find(key);
        const bool trusted = writer == localActor || writer == 0;
        // Holds only while no value is kept: with Kills kept at 7, the same player's 0 is refused
        // and 7 goes back.
        const bool entering = writer == actor && value == 0 && kept == row.end();
        const bool same = kept != row.end() && value == kept->second;
        // An empty value fails here whoever wrote it, so a non-integer is answered even when the
        // local actor sent it.
        if (value && (trusted || entering || same)) {
            row[key] = *value;
        } else {
            // A refused first report, say 3 with nothing kept, is answered with 0, and that 0
            // becomes the kept value.
            const int truth = kept == row.end() ? 0 : kept->second;
            back[key] = truth;
            row[key] = truth;
        }
    }
    return back;
}

void MasterCounts::Forget(int actor) { kept_.erase(actor); }

std::optional<int> MasterCounts::Kept(int actor, const std::string& key) const {
    auto row = kept_.find(actor);
    if (row == kept_.end()) return std::nullopt;
    auto it = row->second.find(key);
    if (it == row->second.end()) return std::nullopt;
    return it->second;
}

}  // namespace match

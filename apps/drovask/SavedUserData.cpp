/*
 * Sends user-data writes to the backend and, from each successful answer, merges the stored
 * entries into a shared record and counts the write.
 */
#include "apps/drovask/SavedUserData.h"

#include <set>

void SavedUserData::UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) {
    // The same write the game's facade makes, reading the answer's list of stored keys.
    client_->UpdateUserData(
        entries, backend::Permission::Public,
        [entries, done = std::move(done), saved = saved_, accepted = accepted_](bool ok, const backend::Error& error,
                                                                              const nlohmann::json& result) {
            if (ok) {
                std::set<std::string> updated;
                if (result.contains("updated") && result["updated"].is_array())
                    for (const auto& k : result["updated"])
                        if (k.is_string()) updated.insert(k.get<std::string>());
                // Only keys the answer lists are merged: after writing A and B with A alone in
                // "updated", the record keeps its earlier B.
                for (const auto& [key, value] : entries)
                    if (updated.count(key)) (*saved)[key] = value;
                ++*accepted;
            }
            // Runs last, so the callback already finds the new record and count.
            if (done) done(ok, error);
        });
}

#include "apps/drovask/SavedUserData.h"

void SavedUserData::UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) {
    inner_->UpdateUserData(entries, [entries, done = std::move(done), saved = saved_, accepted = accepted_](
                                        bool ok, const ServerError& error) {
        if (ok) {
            for (const auto& [key, value] : entries) (*saved)[key] = value;
            ++*accepted;
        }
        if (done) done(ok, error);
    });
}

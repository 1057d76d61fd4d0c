#include "foundation/UserPrefs.h"

#include "foundation/SaveManager.h"
#include "platform/engine/PlayerPrefs.h"

namespace {
// Moves the entry `from`, with its type, to `to` when `to` has none.
void MoveEntry(const std::string& from, const std::string& to) {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::HasKey(from) || PlayerPrefs::HasKey(to)) return;
    // A read with another type gives the default back: two defaults tell the stored type.
    if (PlayerPrefs::GetInt(from, 0) == PlayerPrefs::GetInt(from, 1))
        PlayerPrefs::SetInt(to, PlayerPrefs::GetInt(from));
    else if (PlayerPrefs::GetFloat(from, 0) == PlayerPrefs::GetFloat(from, 1))
        PlayerPrefs::SetFloat(to, PlayerPrefs::GetFloat(from));
    else
        PlayerPrefs::SetString(to, PlayerPrefs::GetString(from));
    PlayerPrefs::DeleteKey(from);
}
// The name an account's entries are kept under: its first name, whatever it has been renamed to since.
std::string OwnerOf(const std::string& name) {
    const std::string owner = engine::PlayerPrefs::GetString("PrefsOwner/" + name, "");
    return owner.empty() ? name : owner;
}
}  // namespace

void KeepUserPrefsOnRename(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || from == to) return;
    engine::PlayerPrefs::SetString("PrefsOwner/" + to, OwnerOf(from));
}

std::string UserPrefKey(std::string_view key) {
    SaveManager* sm = SM::sm();
    if (!sm || !sm->profile) return std::string(key);
    const auto& name = sm->profile->username();
    if (!name || name->empty()) return std::string(key);
    std::string out = OwnerOf(*name);
    out += '/';
    out += key;
    // An entry kept under the plain key (before purchases were kept per account) becomes this account's when
    // it has none of its own, so an update loses no purchase; the next account finds it gone.
    MoveEntry(std::string(key), out);
    return out;
}

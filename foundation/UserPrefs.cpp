#include "foundation/UserPrefs.h"

#include "foundation/SaveManager.h"

std::string UserPrefKey(std::string_view key) {
    SaveManager* sm = SM::sm();
    if (!sm || !sm->profile) return std::string(key);
    const auto& name = sm->profile->username();
    if (!name || name->empty()) return std::string(key);
    std::string out = *name;
    out += '/';
    out += key;
    return out;
}

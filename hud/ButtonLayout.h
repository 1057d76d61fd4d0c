#pragma once
// The saved touch-button layout: world positions under "<Button>X/Y/Z" float preferences, shared by the
// menu's layout editor and the match HUD.
#include <optional>
#include <string>

#include "platform/engine/Math.h"

namespace layout {

struct ButtonKey {
    const char* prefix;                 // "Fire" gives "FireX", "FireY", "FireZ"
    std::optional<engine::Vector3> def;  // the defaults button's position when nothing is stored
};

inline constexpr const char* kSavedKey = "Kayitli";
extern const ButtonKey kFire, kAim, kReload, kWeapon, kJump, kHealth;

// The stored position; a missing axis reads as 0.
engine::Vector3 Stored(const ButtonKey& k);
// The stored position with the button's default for missing axes (the default's own axis, else 0).
engine::Vector3 StoredOrDefault(const ButtonKey& k);
void Store(const ButtonKey& k, engine::Vector3 p);

}  // namespace layout

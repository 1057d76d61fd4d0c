/*
 * Keeps each button's position as three float preferences, one per axis, whose keys are built from
 * the button's prefix. Store writes them; Stored and StoredOrDefault differ only in what a missing
 * axis yields.
 */
#include "hud/ButtonLayout.h"

#include "platform/engine/PlayerPrefs.h"

namespace layout {

const ButtonKey kFire{"Fire", engine::Vector3{1.140583f, -0.525f, 0}};
const ButtonKey kAim{"Aim", engine::Vector3{0.7f, -0.3739111f, 0}};
const ButtonKey kReload{"Reload", engine::Vector3{0.9931046f, -0.1004891f, 0}};
const ButtonKey kWeapon{"Weapon", engine::Vector3{1.395863f, 0.006219989f, 0}};
// The lower-case prefix is part of the stored key, jumpX; changing it would orphan saved
// positions.
const ButtonKey kJump{"jump", engine::Vector3{0.5735822f, -0.7266245f, 0}};
const ButtonKey kHealth{"Health", std::nullopt};

namespace {
std::string Key(const ButtonKey& k, char axis) { return std::string(k.prefix) + axis; }
}  // namespace

engine::Vector3 Stored(const ButtonKey& k) {
    using engine::PlayerPrefs;
    return {PlayerPrefs::GetFloat(Key(k, 'X'), 0), PlayerPrefs::GetFloat(Key(k, 'Y'), 0),
            PlayerPrefs::GetFloat(Key(k, 'Z'), 0)};
}

engine::Vector3 StoredOrDefault(const ButtonKey& k) {
    using engine::PlayerPrefs;
    // The fallback is per axis: with only FireX stored, as 2, the result is (2, -0.525, 0).
    engine::Vector3 d = k.def.value_or(engine::Vector3{0, 0, 0});
    return {PlayerPrefs::GetFloat(Key(k, 'X'), d.x), PlayerPrefs::GetFloat(Key(k, 'Y'), d.y),
            PlayerPrefs::GetFloat(Key(k, 'Z'), d.z)};
}

void Store(const ButtonKey& k, engine::Vector3 p) {
    using engine::PlayerPrefs;
    PlayerPrefs::SetFloat(Key(k, 'X'), p.x);
    PlayerPrefs::SetFloat(Key(k, 'Y'), p.y);
    PlayerPrefs::SetFloat(Key(k, 'Z'), p.z);
}

}  // namespace layout

#pragma once
// Preference keys of things a player buys (heroes, perks, skins, armour, upgrade boosts). One device may be
// used by several accounts; each account sees its own purchases. Every writer and reader of those keys takes
// the stored key from here.
#include <string>
#include <string_view>

// The stored key of `key` for the current account: `key` itself while no account is loaded (no save manager,
// or a record without a user name), else "<user name>/" + `key`. An entry still under the plain key moves to
// the account's key when the account has none.
std::string UserPrefKey(std::string_view key);
// Called before an account's user name changes from `from` to `to`: its entries stay its own under the new
// name (they remain stored under its first name).
void KeepUserPrefsOnRename(const std::string& from, const std::string& to);

#pragma once
// A content folder for test runs that differs from the game's own only in the menu's tables: every entry of
// the game's content links to the original, and the "Menu" scene is a copy whose controller offers the round
// lengths and kill limits a run asks for (so a scripted match picks them with the menu's own buttons).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace playmatch {

struct MenuTables {
    std::optional<std::vector<int>> roundDurations;  // per game mode: "TDM", "FFA"
    std::optional<std::vector<int>> killLimits;      // the create screen's kill-limit steps
};

// Makes `dest` (which must not exist) from the content folder `source`; false with `error` when it can't.
bool MakeTestContent(const std::filesystem::path& source, const std::filesystem::path& dest, const MenuTables& tables,
                     std::string& error);

}  // namespace playmatch

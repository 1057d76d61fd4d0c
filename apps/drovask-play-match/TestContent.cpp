#include "apps/drovask-play-match/TestContent.h"

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

namespace playmatch {

namespace fs = std::filesystem;

namespace {

// Sets the tables on every "ConnectMenu" component of the scene; how many it found.
int PatchMenu(nlohmann::ordered_json& node, const MenuTables& tables) {
    int found = 0;
    if (node.is_object()) {
        if (node.contains("type") && node["type"] == "ConnectMenu") {
            nlohmann::ordered_json& fields = node["fields"];
            if (tables.roundDurations) fields["roundDurations"] = *tables.roundDurations;
            if (tables.killLimits) fields["killLimits"] = *tables.killLimits;
            ++found;
        }
        for (auto& [key, value] : node.items()) found += PatchMenu(value, tables);
    } else if (node.is_array()) {
        for (auto& value : node) found += PatchMenu(value, tables);
    }
    return found;
}

bool LinkEntries(const fs::path& from, const fs::path& to, const fs::path& except, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return error = "can't make " + to.string() + ": " + ec.message(), false;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        const fs::path name = e.path().filename();
        if (e.path() == except) continue;
        fs::create_symlink(fs::absolute(e.path()), to / name, ec);
        if (ec) return error = "can't link " + (to / name).string() + ": " + ec.message(), false;
    }
    if (ec) return error = "can't read " + from.string() + ": " + ec.message(), false;
    return true;
}

}  // namespace

bool MakeTestContent(const fs::path& source, const fs::path& dest, const MenuTables& tables, std::string& error) {
    const fs::path scenes = source / "scenes", menu = scenes / "Menu.json";
    std::ifstream in(menu);
    nlohmann::ordered_json scene = in ? nlohmann::ordered_json::parse(in, nullptr, false) : nlohmann::ordered_json();
    if (scene.is_discarded() || scene.is_null()) return error = "can't read " + menu.string(), false;
    if (PatchMenu(scene, tables) != 1) return error = menu.string() + " holds no single ConnectMenu", false;
    if (fs::exists(dest)) return error = dest.string() + " exists already", false;
    if (!LinkEntries(source, dest, scenes, error) || !LinkEntries(scenes, dest / "scenes", menu, error)) return false;
    std::ofstream out(dest / "scenes" / "Menu.json");
    out << scene.dump(2) << "\n";
    if (!out.flush()) return error = "can't write " + (dest / "scenes" / "Menu.json").string(), false;
    return true;
}

}  // namespace playmatch

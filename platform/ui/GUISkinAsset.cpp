/*
 * Reads a skin from JSON text and registers the loader that finds skin files by asset name.
 * FromJson copies the built-in skin, lays the file's changes over it, then builds the custom
 * styles in file order so that later ones can start from earlier ones. The Load helpers share one
 * contract: a missing key leaves the target alone and returns true, while a bad value writes a
 * message with its path and returns false. The first failure ends the parse with a null result, so
 * a half-loaded skin is not handed out.
 */
#include "platform/ui/GUISkinAsset.h"

#include <nlohmann/json.hpp>

#include <array>
#include <initializer_list>
#include <utility>

#include "platform/engine/Log.h"

namespace ui::imgui {
namespace {

using Json = nlohmann::json;

constexpr std::array<std::pair<const char*, TextAnchor>, 9> kAnchors{{
    {"UpperLeft", TextAnchor::UpperLeft},
    {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter},
    {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},
    {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
}};

// Returns false in every case so that a helper can report and leave in one statement. The message
// reads like "styles.button.font: expected a string".
bool Fail(std::string& error, const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
}

// Makes a misspelled key an error instead of a setting that silently does nothing. `j` must
// already be known to be an object, because it.key() throws for other JSON types.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& where,
              std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) return Fail(error, where + "." + it.key(), "unknown key");
    }
    return true;
}

bool LoadString(const Json& j, const char* key, std::string& out, const std::string& where, std::string& error) {
    // Only an absent key counts as left out; an explicit null is present and fails the type check
    // below.
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return Fail(error, where + "." + key, "expected a string");
    out = j[key].get<std::string>();
    return true;
}

bool LoadNumber(const Json& j, const char* key, float& out, const std::string& where, std::string& error) {
    if (!j.contains(key)) return true;
    // The sign is tested before `out` is written, so a rejected number leaves the old value. Zero
    // is accepted.
    if (!j[key].is_number() || j[key].get<double>() < 0) return Fail(error, where + "." + key, "expected a number >= 0");
    out = j[key].get<float>();
    return true;
}

bool LoadOffset(const Json& j, const char* key, RectOffset& out, const std::string& where, std::string& error) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 4) return Fail(error, where + "." + key, "expected [left, right, top, bottom]");
    // A number written as 4.0 is a floating-point value in JSON and is rejected; negative whole
    // numbers pass.
    for (const Json& n : v)
        if (!n.is_number_integer()) return Fail(error, where + "." + key, "expected whole numbers");
    out = {v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v[3].get<int>()};
    return true;
}

// Keys are merged one by one: a "hover" object with only "textColor" keeps the background that the
// starting style had.
bool LoadState(const Json& j, const char* key, GUIStyleState& out, const std::string& where, std::string& error) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    std::string here = where + "." + key;
    if (!v.is_object()) return Fail(error, here, "expected an object");
    if (!OnlyKeys(v, {"background", "textColor"}, here, error)) return false;
    if (!LoadString(v, "background", out.background, here, error)) return false;
    if (v.contains("textColor")) {
        // The colour loader reports into its own string, which is then prefixed with the path like
        // the other messages.
        engine::LoadContext none;
        std::string e;
        if (!engine::FieldTraits<engine::Color>::Load(out.textColor, v["textColor"], none, e))
            return Fail(error, here + ".textColor", e);
    }
    return true;
}

// Loads `j` over `style` (which holds the starting values).
bool LoadStyle(const Json& j, GUIStyle& style, const std::string& where, std::string& error, bool custom) {
    if (!j.is_object()) return Fail(error, where, "expected an object");
    // "name" and "base" are allowed only for custom entries. FromJson has used both before this
    // call, so here they are accepted but not read.
    if (custom ? !OnlyKeys(j, {"name", "base", "font", "fontSize", "alignment", "normal", "hover", "active",
                               "padding", "margin", "fixedWidth", "fixedHeight"},
                           where, error)
               : !OnlyKeys(j, {"font", "fontSize", "alignment", "normal", "hover", "active", "padding", "margin",
                               "fixedWidth", "fixedHeight"},
                           where, error))
        return false;
    if (!LoadString(j, "font", style.font, where, error)) return false;
    if (j.contains("fontSize")) {
        if (!j["fontSize"].is_number_integer() || j["fontSize"].get<int>() < 0)
            return Fail(error, where + ".fontSize", "expected a whole number >= 0");
        style.fontSize = j["fontSize"].get<int>();
    }
    if (j.contains("alignment")) {
        const Json& a = j["alignment"];
        bool found = false;
        // A value that is not a string matches nothing and so ends in the same error as an unknown
        // name.
        for (auto& [n, v] : kAnchors)
            if (a.is_string() && a.get<std::string>() == n) {
                style.alignment = v;
                found = true;
            }
        if (!found) return Fail(error, where + ".alignment", "expected a name such as \"MiddleCenter\"");
    }
    // The chain stops at the first failure, so `error` names one key. The style may be partly
    // changed by then, which is harmless because FromJson drops the whole skin.
    return LoadState(j, "normal", style.normal, where, error) && LoadState(j, "hover", style.hover, where, error) &&
           LoadState(j, "active", style.active, where, error) && LoadOffset(j, "padding", style.padding, where, error) &&
           LoadOffset(j, "margin", style.margin, where, error) &&
           LoadNumber(j, "fixedWidth", style.fixedWidth, where, error) &&
           LoadNumber(j, "fixedHeight", style.fixedHeight, where, error);
}

// Unlike FindStyle this gives a writable style and ignores the custom list, so "styles" can change
// built-in styles only. The pointer leads into `s`.
GUIStyle* BuiltInStyle(GUISkin& s, std::string_view name) {
    for (GUIStyle* st : {&s.box, &s.button, &s.label, &s.window, &s.horizontalSlider, &s.horizontalSliderThumb,
                         &s.scrollView, &s.horizontalScrollbar, &s.verticalScrollbar})
        if (st->name == name) return st;
    return nullptr;
}

}  // namespace

std::unique_ptr<GUISkinAsset> GUISkinAsset::FromJson(std::string_view json, std::string& error) {
    // The last argument turns exceptions off; bad syntax gives a discarded value, which is tested
    // next.
    Json j = Json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    // Works on a copy, because BuiltIn() returns one shared skin that other users see. Clearing
    // the custom list leaves only the names this file defines.
    auto skin = std::make_shared<GUISkin>(GUISkin::BuiltIn());
    skin->custom.clear();
    if (!OnlyKeys(j, {"font", "styles", "custom"}, "skin", error)) return nullptr;
    if (!LoadString(j, "font", skin->font, "skin", error)) return nullptr;
    // Built-in styles are changed before custom ones are read. If this section sets the button's
    // fontSize to 20, a custom style based on "button" starts with 20 as well.
    if (j.contains("styles")) {
        // The comma operator drops the false from Fail and returns null, while `error` stays
        // filled.
        if (!j["styles"].is_object()) return Fail(error, "styles", "expected an object"), nullptr;
        for (auto it = j["styles"].begin(); it != j["styles"].end(); ++it) {
            GUIStyle* st = BuiltInStyle(*skin, it.key());
            if (!st) return Fail(error, "styles." + it.key(), "no such built-in style"), nullptr;
            if (!LoadStyle(it.value(), *st, "styles." + it.key(), error, false)) return nullptr;
        }
    }
    if (j.contains("custom")) {
        if (!j["custom"].is_array()) return Fail(error, "custom", "expected a list"), nullptr;
        for (std::size_t i = 0; i < j["custom"].size(); ++i) {
            const Json& c = j["custom"][i];
            std::string where = "custom[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string() ||
                c["name"].get<std::string>().empty())
                return Fail(error, where, "a custom style needs a \"name\""), nullptr;
            std::string name = c["name"].get<std::string>();
            // The search covers built-in names and earlier custom ones, so a custom style called
            // "button" and a repeated name both fail.
            if (skin->FindStyle(name)) return Fail(error, where, "the name \"" + name + "\" is taken"), nullptr;
            GUIStyle st(name);
            if (c.contains("base")) {
                const GUIStyle* base = c["base"].is_string() ? skin->FindStyle(c["base"].get<std::string>()) : nullptr;
                if (!base) return Fail(error, where + ".base", "no earlier style of that name"), nullptr;
                // The copy brings the base's name along, so the style's own name has to be put
                // back or FindStyle would not find it.
                st = *base;
                st.name = name;
            }
            if (!LoadStyle(c, st, where, error, true)) return nullptr;
            // Adding to the list may move its elements. `base` can point into that list, so it
            // must not be used after this step.
            skin->custom.push_back(std::move(st));
        }
    }
    auto asset = std::make_unique<GUISkinAsset>();
    asset->skin = std::move(skin);
    return asset;
}

namespace detail {
bool RegisterGUISkinLoader() {
    // The static local registers the loader on the first call; later calls just return the stored
    // result.
    static const bool done = [] {
        engine::Assets::RegisterLoader<GUISkinAsset>(
            [](const std::string& name, const std::filesystem::path&) -> std::unique_ptr<engine::Asset> {
                // The location comes from the asset name alone, so "Main" is read from
                // ui/skins/Main.json, and the path argument is ignored.
                const std::string file = "ui/skins/" + name + ".json";
                auto text = engine::Assets::ReadContentFile(file);
                // A file that cannot be read gives null without a log entry here; one that fails
                // to parse is logged with its file name and the key.
                if (!text) return nullptr;
                std::string error;
                auto asset = GUISkinAsset::FromJson(*text, error);
                if (!asset) engine::LogError(file + ": " + error);
                return asset;
            });
        return true;
    }();
    return done;
}
}  // namespace detail

}  // namespace ui::imgui

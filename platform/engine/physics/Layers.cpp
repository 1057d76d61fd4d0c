/*
 * Keeps the layer names, the matrix of layer pairs that collide and the default query mask, and
 * reads them from JSON. The matrix holds one 32-bit row per layer, and SetCollides writes both
 * halves so that Collides can read just one. Loading fills a separate table and copies it over at
 * the end, so a failed load changes nothing.
 */
#include "platform/engine/physics/Layers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"

namespace engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
    collides_.fill(0xffffffffu);
}

int LayerTable::NameToLayer(const std::string& name) const {
    // Unused slots have empty names, so without this test an empty string would match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

std::string LayerTable::LayerToName(int layer) const {
    return layer >= 0 && layer < kCount ? names_[layer] : std::string();
}

uint32_t LayerTable::GetMask(std::initializer_list<std::string> names) const {
    uint32_t mask = 0;
    for (const auto& n : names) {
        const int l = NameToLayer(n);
        // Unknown names are skipped without an error. Layers 3 and 5 give 8 + 32 = 40.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

bool LayerTable::Collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (collides_[a] >> b) & 1u;
}

void LayerTable::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    if (collide) {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    } else {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    }
}

bool LayerTable::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadJson(ss.str(), error);
}

bool LayerTable::LoadJson(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "layer table: " + why;
        return false;
    };
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].size() > kCount)
        return fail("\"layers\" must be an array of at most 32 names");
    // Starts from the defaults, not from the current table, so a setting the file omits returns to
    // its default. The names are then cleared so that "Default" does not linger in slot 0.
    LayerTable next;
    next.names_.fill("");
    for (size_t i = 0; i < j["layers"].size(); ++i) {
        if (!j["layers"][i].is_string()) return fail("layer " + std::to_string(i) + " is not a string");
        const std::string name = j["layers"][i];
        // Empty names may repeat; they leave a slot unnamed while keeping later layers at their
        // index.
        if (!name.empty() && next.NameToLayer(name) >= 0)
            return fail("layer name \"" + name + "\" is used twice");
        next.names_[i] = name;
    }
    auto layerOf = [&](const nlohmann::json& v, int* out) {
        if (!v.is_string()) return false;
        *out = next.NameToLayer(v.get<std::string>());
        return *out >= 0 || v.get<std::string>() == "*";
    };
    if (j.contains("ignoreRaycast")) {
        if (!j["ignoreRaycast"].is_array()) return fail("\"ignoreRaycast\" must be an array of names");
        for (auto& v : j["ignoreRaycast"]) {
            int l = -1;
            // layerOf accepts "*" but leaves the index at -1, so the second test rejects the
            // wildcard here.
            if (!layerOf(v, &l) || l < 0) return fail("unknown layer in \"ignoreRaycast\"");
            next.defaultQueryMask_ &= ~(1u << l);
        }
    }
    if (j.contains("ignoreCollision")) {
        if (!j["ignoreCollision"].is_array()) return fail("\"ignoreCollision\" must be an array of pairs");
        for (auto& pair : j["ignoreCollision"]) {
            int a = -1, b = -1;
            if (!pair.is_array() || pair.size() != 2 || !layerOf(pair[0], &a) || !layerOf(pair[1], &b))
                return fail("\"ignoreCollision\" entries must be pairs of layer names or \"*\"");
            // An index of -1 stands for "*" and matches every layer: "*" paired with layer 3 stops
            // layer 3 from colliding with all layers, itself included.
            for (int x = 0; x < kCount; ++x)
                for (int y = 0; y < kCount; ++y)
                    if ((a < 0 || a == x) && (b < 0 || b == y)) next.SetCollides(x, y, false);
        }
    }
    *this = next;
    return true;
}

LayerTable LayerTable::FromContent() {
    LayerTable t;
    // Without a content root the defaults are returned silently; a file that fails to load also
    // leaves them, but logs a warning.
    if (Assets::Root().empty()) return t;
    const std::string path = (Assets::Root() / "layers.json").string();
    std::string error;
    if (!t.LoadFile(path, &error)) LogWarning(error);
    return t;
}

}  // namespace engine

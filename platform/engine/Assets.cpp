/*
 * Loads named assets and object templates from the content folder and keeps them in one
 * process-wide store. Load looks in the cache, then tries a loader registered for the exact type,
 * then a JSON file under assets/. LoadTemplate builds a GameObject from a file under templates/,
 * and InstantiateTemplate makes its copies from that. Results are registered before their fields
 * are filled in, so content that refers back to itself finds the entry already there. The store
 * has no lock.
 */
#include "platform/engine/Assets.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/RuntimeInternal.h"

namespace engine {

Asset::~Asset() = default;

namespace {
struct AssetStore {
    std::filesystem::path root;
    std::map<std::type_index, Assets::Loader> loaders;
    // Owns the assets. A multimap, because one name may hold assets of several types.
    std::multimap<std::string, std::unique_ptr<Asset>> cache;
    // An entry whose Ref gives null counts as missing, and LoadTemplate builds it anew.
    std::map<std::string, Ref<GameObject>> templates;
    std::set<std::string> templatesLoading;  // guards against a template that places itself
};

AssetStore& Store() {
    static AssetStore s;
    return s;
}

// Names are relative paths without "..", so a name can never reach outside the content folder.
bool ValidName(const std::string& name) {
    // A backslash is a separator on Windows, so it is refused everywhere. "ui/star" passes, while
    // "/ui/star", "ui/../star" and "ui/./star" do not.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::filesystem::path p(name);
    for (auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}
}  // namespace

void Assets::SetRoot(std::filesystem::path root) {
    Store().root = std::move(root);
}
const std::filesystem::path& Assets::Root() {
    return Store().root;
}

void Assets::RegisterLoader(std::type_index type, Loader loader) {
    Store().loaders[type] = std::move(loader);
}

std::optional<std::string> Assets::ReadContentFile(const std::string& relativePath) {
    // Without a root nothing is read, since the path would otherwise be relative to the working
    // directory.
    if (Store().root.empty() || !ValidName(relativePath)) return std::nullopt;
    std::ifstream in(Store().root / relativePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file is not an error and gives an empty string, so callers can tell it from a
    // missing one.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

Asset* Assets::Load(const std::string& name, const TypeInfo& type) {
    auto& s = Store();
    // The cache is searched before the name is checked, so assets put there by Add are found under
    // any name. An entry of another type is passed over and loading goes on.
    auto range = s.cache.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        if (type.isInstance(it->second.get())) return it->second.get();
    if (!ValidName(name)) {
        LogError("Asset name '" + name + "' is not a plain relative name");
        return nullptr;
    }
    // A loader for the exact type wins; data assets come from their JSON file.
    auto lit = s.loaders.find(type.type);
    if (lit != s.loaders.end()) {
        std::unique_ptr<Asset> a;
        try {
            a = lit->second(name, s.root);
        } catch (const std::exception& e) {
            // A loader that throws leaves a null, so it takes the same failure path as one that
            // returns null. Failures are not cached, so the next call tries again.
            LogError(type.name + " '" + name + "': " + e.what());
        }
        if (!a) {
            LogWarning(type.name + " '" + name + "' couldn't be loaded");
            return nullptr;
        }
        // The asset is named after the last part of the path, "ui/star" giving "star", while the
        // cache key stays the full name.
        a->SetName(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
        Asset* p = a.get();
        s.cache.emplace(name, std::move(a));
        return p;
    }
    auto text = ReadContentFile("assets/" + name + ".json");
    if (!text) {
        LogWarning("Asset '" + name + "' of type " + type.name + " not found");
        return nullptr;
    }
    Json j;
    try {
        j = Json::parse(*text);
    } catch (const std::exception& e) {
        LogError("assets/" + name + ".json: " + e.what());
        return nullptr;
    }
    // The file may name its own type, so a request for a base type can produce a derived one.
    // Without "type" the requested type is created.
    std::string typeName = j.is_object() ? j.value("type", type.name) : type.name;
    const TypeInfo* actual = FindType(typeName);
    if (!actual || actual->category != TypeCategory::Asset || !actual->create) {
        LogError("assets/" + name + ".json: unknown asset type '" + typeName + "'");
        return nullptr;
    }
    std::unique_ptr<Object> o = actual->create();
    if (!type.isInstance(o.get())) {
        LogError("assets/" + name + ".json holds a " + typeName + ", not a " + type.name);
        return nullptr;
    }
    // The cast relies on the category check above, which lets only asset types through.
    std::unique_ptr<Asset> a(static_cast<Asset*>(o.release()));
    a->SetName(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
    Asset* p = a.get();
    // Cached before its fields load, so assets that refer to each other resolve.
    s.cache.emplace(name, std::move(a));
    if (j.contains("fields")) {
        LoadContext ctx;
        ctx.source = "assets/" + name + ".json";
        std::string error;
        // A field failure is logged, but the asset stays cached and is returned with whatever was
        // loaded.
        if (!LoadFields(*actual, static_cast<Object*>(p), j["fields"], ctx, error))
            LogError(ctx.source + ": " + error);
    }
    return p;
}

bool Assets::Exists(const std::string& name) {
    // Any cached type counts. Beyond the cache only the JSON file is looked for; registered
    // loaders are not asked.
    if (Store().cache.count(name)) return true;
    if (Store().root.empty() || !ValidName(name)) return false;
    std::error_code ec;
    // With the error code argument a file system failure gives false instead of an exception.
    return std::filesystem::exists(Store().root / "assets" / (name + ".json"), ec);
}

bool Assets::TemplateExists(const std::string& name) {
    auto& s = Store();
    if (auto it = s.templates.find(name); it != s.templates.end() && it->second.get()) return true;
    if (s.root.empty() || !ValidName(name)) return false;
    std::error_code ec;
    return std::filesystem::exists(s.root / "templates" / (name + ".json"), ec);
}

// Takes ownership. Adding a name twice keeps both assets, and Load returns the earlier one that
// fits the requested type.
Asset* Assets::Add(const std::string& name, std::unique_ptr<Asset> asset) {
    if (!asset) return nullptr;
    if (asset->Name().empty()) asset->SetName(name);
    Asset* p = asset.get();
    Store().cache.emplace(name, std::move(asset));
    return p;
}

std::string Assets::NameOf(const Asset* asset) {
    // Walks the whole cache and returns the key, so an asset named "star" can come back as
    // "ui/star". An asset that is not cached gives an empty string.
    for (auto& [n, a] : Store().cache)
        if (a.get() == asset) return n;
    return {};
}

GameObject* Assets::LoadTemplate(const std::string& name) {
    auto& s = Store();
    auto it = s.templates.find(name);
    if (it != s.templates.end()) {
        if (GameObject* go = it->second.get()) return go;
        s.templates.erase(it);
    }
    // Building needs a current runtime, whereas a template that is still alive was already
    // returned above.
    Runtime::Impl* rt = CurrentImpl();
    if (!rt) return nullptr;
    if (!ValidName(name)) {
        LogError("Template name '" + LogSafe(name) + "' is not a plain relative name");
        return nullptr;
    }
    auto text = ReadContentFile("templates/" + name + ".json");
    if (!text) {
        LogWarning("Template '" + LogSafe(name) + "' not found");
        return nullptr;
    }
    Json j;
    try {
        j = Json::parse(*text);
    } catch (const std::exception& e) {
        LogError("templates/" + name + ".json: " + e.what());
        return nullptr;
    }
    LoadContext ctx;
    ctx.source = "templates/" + name + ".json";
    // The name stays in the set while its object is being built, so meeting it again means a
    // cycle, such as A placing B and B placing A. Stopping here prevents endless recursion.
    if (!s.templatesLoading.insert(name).second) {
        LogError(ctx.source + ": the template places itself (directly or through another template)");
        return nullptr;
    }
    // Collects components with their JSON for LoadBuiltFields, so j must stay alive and unchanged
    // until that call.
    std::vector<std::pair<Component*, const Json*>> fields;
    GameObject* go = BuildObject(j, nullptr, nullptr, true, ctx, fields);
    // Removed before the null check, so a failed build can be tried again later.
    s.templatesLoading.erase(name);
    if (!go) return nullptr;
    go->SetName(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
    // Stored before the fields load, so a field that refers to this template gets this object
    // instead of starting another build.
    s.templates[name] = go;
    LoadBuiltFields(ctx, fields);
    return go;
}

GameObject* Assets::InstantiateTemplate(const std::string& name) {
    GameObject* t = LoadTemplate(name);
    return t ? Instantiate(t) : nullptr;
}

GameObject* Assets::InstantiateTemplate(const std::string& name, Vector3 position, Quaternion rotation,
                                        Transform* parent) {
    GameObject* t = LoadTemplate(name);
    return t ? Instantiate(t, position, rotation, parent) : nullptr;
}

void Assets::Clear() {
    auto& s = Store();
    // Destroys the cached assets, so pointers from Load and Add must not be used afterwards. The
    // root and the loaders stay.
    s.cache.clear();
    s.templates.clear();
}

}  // namespace engine

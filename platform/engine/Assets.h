#pragma once
// The asset registry: data assets, object templates and the loaders other layers add for their types.
//
// Names are paths below the content root without extension: the data asset "Weapons/AK" is
// content/assets/Weapons/AK.json, the template "DialogSystem" is content/templates/DialogSystem.json.
// A missing asset is not remembered: every later access tries the load again.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {

// Base of every asset (data assets and the types other layers load: clips, materials, textures...).
// Assets are shared: every holder sees the same object and its changes.
class Asset : public Object {
  public:
    ~Asset() override;
};

// A plain record authored as a content file, loaded through its field declaration.
class DataAsset : public Asset {};

class Assets {
  public:
    // Loads an asset of a registered loader's type; gets the name and the content root.
    using Loader =
        std::function<std::unique_ptr<Asset>(const std::string& name, const std::filesystem::path& root)>;

    // The content folder (holding build.json, scenes/, templates/, assets/).
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // Registers how to load assets of `type` (replaces an earlier loader for the same type).
    static void RegisterLoader(std::type_index type, Loader loader);
    template <class T>
    static void RegisterLoader(Loader loader) {
        RegisterLoader(typeid(T), std::move(loader));
    }

    // The asset `name` of type T: cached, else loaded by T's loader or, for data assets, from
    // assets/<name>.json (whose "type" must name T or a type derived from it). Null when missing
    // (logged once per call as a warning), and tried again on the next call.
    template <class T>
    static T* Load(const std::string& name) {
        return dynamic_cast<T*>(Load(name, TypeOf<T>()));
    }
    static Asset* Load(const std::string& name, const TypeInfo& type);
    // Whether an asset of that name is cached or its file exists (no load).
    static bool Exists(const std::string& name);

    // Puts an asset made in code into the cache under a name (tests, generated assets).
    static Asset* Add(const std::string& name, std::unique_ptr<Asset> asset);
    // The name an asset was loaded or added under; empty for unknown ones.
    static std::string NameOf(const Asset* asset);

    // Whether the template `name` is loaded or its file exists (no load, nothing logged).
    static bool TemplateExists(const std::string& name);
    // The object template `name` (never active; clone it with Instantiate). Null when missing; retried.
    static GameObject* LoadTemplate(const std::string& name);
    // Clones the template `name`; null when it is missing.
    static GameObject* InstantiateTemplate(const std::string& name);
    static GameObject* InstantiateTemplate(const std::string& name, Vector3 position, Quaternion rotation,
                                           Transform* parent = nullptr);

    // Drops every cached asset and template (handles to them read null).
    static void Clear();

    // Reads a whole content file below the root (UTF-8); nullopt when missing or unreadable.
    static std::optional<std::string> ReadContentFile(const std::string& relativePath);
};

}  // namespace engine

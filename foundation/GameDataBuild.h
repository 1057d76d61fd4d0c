#pragma once
// The build data asset: game name, scenes, map list, weapon materials, object templates, the combined
// weapon table and the edition switch.
#include <string>
#include <vector>

#include "foundation/WeaponStats.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"

class GameDataBuild : public engine::DataAsset {
public:
    enum class Project { Drovask = 0, Tessik = 1, Pelmora = 2, Ostrin = 3 };

    struct SceneInfo {
        std::string ShowName;
        std::string m_Scene;  // editor reference to the scene asset; not used at run time
        std::string RealSceneName;
        static void Describe(engine::TypeBuilder& t) {
            t.Field("ShowName", &SceneInfo::ShowName);
            t.Field("m_Scene", &SceneInfo::m_Scene);
            t.Field("RealSceneName", &SceneInfo::RealSceneName);
        }
    };

    struct Model_Material {
        std::string ShowName;
        engine::Ref<engine::Material> material;
        engine::Ref<engine::Material> material_decal;
        engine::Ref<engine::Texture2D> texture;
        static void Describe(engine::TypeBuilder& t) {
            t.Field("ShowName", &Model_Material::ShowName);
            t.Field("material", &Model_Material::material);
            t.Field("material_decal", &Model_Material::material_decal);
            t.Field("texture", &Model_Material::texture);
        }
    };

    std::string gameName;
    SceneInfo splashScreen;
    SceneInfo mainMenu;
    SceneInfo tutor;
    std::vector<SceneInfo> AllScenes;
    std::vector<SceneInfo> singlePlayerLevels;
    std::vector<Model_Material> pistolMaterial;
    std::vector<Model_Material> smgMaterial;
    std::vector<Model_Material> rifleMaterial;
    std::vector<Model_Material> shotgunMaterial;
    std::vector<Model_Material> sniperMaterial;
    std::vector<Model_Material> machineGunsMaterial;
    std::vector<Model_Material> scopesMaterial;
    Model_Material fpsHandMaterial;
    std::vector<engine::Ref<engine::GameObject>> resourcePrefabs;
    std::vector<engine::Ref<WeaponStats>> weaponStats;
    Project project = Project::Drovask;

    // Editor operations: SetMaterials gives each weapon-class material and its decal material the
    // element's texture as main texture, then the hands theirs (scopes are left as they are); MoveAssets
    // does nothing.
    void SetMaterials();
    void MoveAssets() {}

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_ASSET(GameDataBuild)

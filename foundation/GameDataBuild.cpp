/*
 * Pushes the textures chosen in the build asset into its materials, and describes the asset's
 * fields to the engine. SetMaterials works on the references that the described fields hold, so it
 * has an effect only on entries that are filled in.
 */
#include "foundation/GameDataBuild.h"

void GameDataBuild::SetMaterials() {
    // The two materials are tested separately, so an element may have either one alone; both share
    // one texture.
    auto apply = [](const Model_Material& m) {
        if (m.material) m.material->SetMainTexture(m.texture.get());
        if (m.material_decal) m.material_decal->SetMainTexture(m.texture.get());
    };
    for (auto* list : {&pistolMaterial, &smgMaterial, &rifleMaterial, &shotgunMaterial, &sniperMaterial,
                       &machineGunsMaterial})
        for (const auto& m : *list) apply(m);
    if (fpsHandMaterial.material) fpsHandMaterial.material->SetMainTexture(fpsHandMaterial.texture.get());
}

void GameDataBuild::Describe(engine::TypeBuilder& t) {
    // The static initialiser registers the enum names once, however often Describe runs. The names
    // and numbers must stay in step with Project.
    static const bool names = [] {
        engine::RegisterEnumNames(typeid(Project), {{"Drovask", 0}, {"Tessik", 1}, {"Pelmora", 2}, {"Ostrin", 3}});
        return true;
    }();
    (void)names;
    using G = GameDataBuild;
    t.Field("gameName", &G::gameName);
    t.Field("splashScreen", &G::splashScreen);
    t.Field("mainMenu", &G::mainMenu);
    t.Field("tutor", &G::tutor);
    t.Field("AllScenes", &G::AllScenes);
    t.Field("singlePlayerLevels", &G::singlePlayerLevels);
    t.Field("pistolMaterial", &G::pistolMaterial);
    t.Field("smgMaterial", &G::smgMaterial);
    t.Field("rifleMaterial", &G::rifleMaterial);
    t.Field("shotgunMaterial", &G::shotgunMaterial);
    t.Field("sniperMaterial", &G::sniperMaterial);
    t.Field("machineGunsMaterial", &G::machineGunsMaterial);
    t.Field("scopesMaterial", &G::scopesMaterial);
    t.Field("fpsHandMaterial", &G::fpsHandMaterial);
    t.Field("resourcePrefabs", &G::resourcePrefabs);
    t.Field("weaponStats", &G::weaponStats);
    t.Field("project", &G::project);
}

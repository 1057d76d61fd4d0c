/*
 * Reads the owner's country from the saved profile and the opponent's from the preferences, once
 * at start; a missing save manager or preference gives 0.
 */
#include "player/RakipSkinChange.h"

#include "foundation/SaveManager.h"
#include "platform/engine/PlayerPrefs.h"

void RakipSkinChange::Describe(engine::TypeBuilder& t) {
    using R = RakipSkinChange;
    t.Field("dostMaterials", &R::dostMaterials);
    t.Field("dusmanMaterials", &R::dusmanMaterials);
    t.Field("dostArmaMaterial", &R::dostArmaMaterial);
    t.Field("dusmanArmaMaterial", &R::dusmanArmaMaterial);
}

void RakipSkinChange::Start() {
    dostInt = SaveManager::Instance() ? SM::Profile()->Country() : 0;
    rakipInt = engine::PlayerPrefs::GetInt("GelenUlke", 0);
}

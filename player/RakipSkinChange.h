#pragma once
// The owner's side and opponent country for the body and badge materials; reads both when it starts.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Material.h"

class RakipSkinChange : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Material>> dostMaterials, dusmanMaterials;  // element 0 is used
    engine::Ref<engine::Material> dostArmaMaterial, dusmanArmaMaterial;
    int dostInt = 0;   // own country (the profile's)
    int rakipInt = 0;  // opponent country: preference "GelenUlke"

    void Start() override;
    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(RakipSkinChange)

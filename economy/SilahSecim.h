#pragma once
// The menu shop's weapon selection, so far the reference the match reads: the SMG-class table, whose sprites
// name the heroes' types in the hero slots. The table is a data asset and stays loaded after the menu.
#include <vector>

#include "foundation/WeaponStats.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class SilahSecim : public engine::Behaviour {
public:
    static inline engine::Ref<SilahSecim> Static;

    std::vector<engine::Ref<WeaponStats>> weaopanStats_SMG;

    void Awake() override { Static = this; }
    static void Describe(engine::TypeBuilder& t) { t.Field("weaopanStats_SMG", &SilahSecim::weaopanStats_SMG); }
};
ENGINE_COMPONENT(SilahSecim)

#pragma once
// A surface label on scene colliders, set in the editor (the weapons tell surfaces apart by tag).
#include "platform/engine/Engine.h"

class MaterialType : public engine::Behaviour {
public:
    enum class MaterialTypeEnum { Plaster, Metall, Folliage, Rock, Wood, Brick, Concrete, Dirt, Glass, Water };

    MaterialTypeEnum TypeOfMaterial = MaterialTypeEnum::Plaster;

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(MaterialType)

/*
 * Registers the surface label's field and the names that belong to its enum values.
 */
#include "player/MaterialType.h"

void MaterialType::Describe(engine::TypeBuilder& t) {
    // The static initialiser runs once, however often Describe is called.
    static const bool names = [] {
        engine::RegisterEnumNames(typeid(MaterialTypeEnum),
                                  {{"Plaster", 0}, {"Metall", 1}, {"Folliage", 2}, {"Rock", 3}, {"Wood", 4},
                                   {"Brick", 5}, {"Concrete", 6}, {"Dirt", 7}, {"Glass", 8}, {"Water", 9}});
        return true;
    }();
    (void)names;
    t.Field("TypeOfMaterial", &MaterialType::TypeOfMaterial);
}

#pragma once
// The elemental type of a weapon, hero or bot in the Tessik edition (PlayerWeapons.TessikType).
#include <array>
#include <string_view>
#include <utility>

enum class TessikType {
    fire, water, electric, grass, ice, fighting, poison, ground,
    flying, psychic, bug, rock, ghost, dark, steel, fairy,
};

void RegisterTessikTypeNames();

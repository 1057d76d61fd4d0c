/*
 * Registers the lower-case TessikType names with the engine, pairing each by hand with its
 * enumerator's position in the header.
 */
#include "foundation/TessikType.h"

#include "platform/engine/Fields.h"

void RegisterTessikTypeNames() {
    // A static initialiser runs once, so repeated calls register nothing again.
    static const bool done = [] {
        engine::RegisterEnumNames(typeid(TessikType),
                                  {{"fire", 0}, {"water", 1}, {"electric", 2}, {"grass", 3}, {"ice", 4},
                                   {"fighting", 5}, {"poison", 6}, {"ground", 7}, {"flying", 8}, {"psychic", 9},
                                   {"bug", 10}, {"rock", 11}, {"ghost", 12}, {"dark", 13}, {"steel", 14},
                                   {"fairy", 15}});
        return true;
    }();
    (void)done;
}

/*
 * Logs that a second living component of a singleton type was refused.
 */
#include "foundation/SingletonComponent.h"

namespace singleton_detail {
void WarnDuplicate(const std::string& typeName) {
    engine::LogWarning("[SingletonComponent] Instance already set for type " + typeName);
}
}  // namespace singleton_detail

/*
 * Looks the settings asset up on each call and hands back copies of its four strings, or logs an
 * error and returns empty strings when the asset is not found.
 */
#include "foundation/FoundationSettings.h"

#include "platform/engine/Log.h"

FoundationSettings::Values FoundationSettings::Get() {
    if (auto* s = engine::Assets::Load<FoundationSettings>("FoundationSettings"))
        return Values{s->saveCipherKey, s->saveCipherIV, s->prefsPassword, s->prefsSalt};
    engine::LogError("FoundationSettings: the settings asset is missing; the cipher and the preference wrapper have no keys");
    return {};
}

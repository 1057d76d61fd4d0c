#pragma once
// Settings of this layer kept out of the code: the save-file cipher's key and IV and the preference
// wrapper's password and salt. Read from the data asset "FoundationSettings".
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class FoundationSettings : public engine::DataAsset {
public:
    std::string saveCipherKey;  // 16 ASCII characters
    std::string saveCipherIV;   // 16 ASCII characters
    std::string prefsPassword;  // 13 characters
    std::string prefsSalt;      // 12 characters

    static void Describe(engine::TypeBuilder& t) {
        t.Field("saveCipherKey", &FoundationSettings::saveCipherKey);
        t.Field("saveCipherIV", &FoundationSettings::saveCipherIV);
        t.Field("prefsPassword", &FoundationSettings::prefsPassword);
        t.Field("prefsSalt", &FoundationSettings::prefsSalt);
    }

    struct Values {
        std::string saveCipherKey, saveCipherIV, prefsPassword, prefsSalt;
    };
    // The asset's values; empty ones (logged) when it is missing.
    static Values Get();
};
ENGINE_ASSET(FoundationSettings)

#pragma once
// The country table: display names and flag sprites by country index.
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class UlkeInfo : public engine::DataAsset {
public:
    std::vector<std::string> name;
    std::vector<std::string> spriteName;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("name", &UlkeInfo::name);
        t.Field("spriteName", &UlkeInfo::spriteName);
    }
};
ENGINE_ASSET(UlkeInfo)

#pragma once
// The names computer-driven opponents of one country bear.
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class Names : public engine::DataAsset {
public:
    std::vector<std::string> names;

    static void Describe(engine::TypeBuilder& t) { t.Field("names", &Names::names); }
};
ENGINE_ASSET(Names)

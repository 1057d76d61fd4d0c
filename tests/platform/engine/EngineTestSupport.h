#pragma once
// Runtime options for tests: preferences in memory unless a data folder is given.
#include <filesystem>

#include "platform/engine/Runtime.h"

inline engine::RuntimeOptions TestOptions(std::filesystem::path contentRoot = {},
                                          std::filesystem::path dataPath = {}) {
    engine::RuntimeOptions o;
    o.contentRoot = std::move(contentRoot);
    o.dataPath = std::move(dataPath);
    o.memoryPrefs = o.dataPath.empty();
    return o;
}

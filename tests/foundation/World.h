#pragma once
// A headless engine runtime on a fake clock with fresh data and content folders, for one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/engine/Engine.h"

namespace testworld {

inline std::filesystem::path FreshDir(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    auto dir = std::filesystem::temp_directory_path() / ("drovask_" + tag + "_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct World {
    std::filesystem::path dir;
    std::filesystem::path data;
    std::filesystem::path content;
    std::unique_ptr<engine::Runtime> rt;

    // `contentRoot` empty: a fresh content folder of the test's own (scenes can be written into it).
    explicit World(const std::string& tag = "fnd", std::filesystem::path contentRoot = {}) {
        dir = FreshDir(tag);
        data = dir / "data";
        content = contentRoot.empty() ? dir / "content" : contentRoot;
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(content);
        engine::RuntimeOptions o;
        o.contentRoot = content;
        o.dataPath = data;
        o.memoryPrefs = true;
        rt = std::make_unique<engine::Runtime>(o);
    }
    ~World() {
        rt->Shutdown();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Step(double dt = 0.1) { rt->Step(dt); }
    // Steps frames of `dt` until `seconds` have passed.
    void Run(double seconds, double dt = 0.1) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }
};

}  // namespace testworld

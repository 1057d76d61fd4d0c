// Bakes the navigation meshes shipped with the content: loads each named scene and writes
// navmesh/<Scene>.navmesh below the content folder from the scene's static marked geometry.
//
//   drovask-navbake [--content-dir DIR] SCENE...
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/AiTypes.h"
#include "economy/EconomyTypes.h"
#include "foundation/FoundationTypes.h"
#include "hud/HudTypes.h"
#include "match/MatchTypes.h"
#include "menu/MenuTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/navigation/Navigation.h"

// A scene that fails is reported and counted, and the rest are still baked. The exit code is 2
// when no scene is named, 1 when at least one failed and 0 when all were written.
int main(int argc, char** argv) {
    std::filesystem::path content = DROVASK_CONTENT_DIR;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The flag may stand before, between or after the scene names and applies to all of them;
        // if it is repeated, the last folder wins.
        if (arg == "--content-dir" && i + 1 < argc) content = argv[++i];
        else scenes.push_back(arg);
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "usage: drovask-navbake [--content-dir DIR] SCENE...\n");
        return 2;
    }
    // Registered once, ahead of the loop, and shared by every runtime made in it.
    RegisterFoundationTypes();
    RegisterEconomyTypes();
    RegisterAiTypes();
    RegisterMenuTypes();
    RegisterMatchTypes();
    RegisterHudTypes();
    engine::SetLogToStderr(false);
    int failed = 0;
    for (const std::string& scene : scenes) {
        engine::RuntimeOptions o;
        o.contentRoot = content;
        // Runtime data goes to the temporary folder, apart from the content folder that receives
        // the meshes.
        o.dataPath = std::filesystem::temp_directory_path() / "drovask-navbake";
        o.memoryPrefs = true;
        // Declared inside the loop, so each scene gets its own runtime, destroyed before the next
        // one is made.
        engine::Runtime rt(o);
        if (!engine::SceneManager::LoadScene(scene)) {
            std::fprintf(stderr, "%s: cannot load the scene\n", scene.c_str());
            ++failed;
            continue;
        }
        rt.Step(0.02);
        auto& world = engine::NavigationWorld::Current();
        if (!world.WriteContentBake()) {
            std::fprintf(stderr, "%s: %s\n", scene.c_str(), world.LastError().c_str());
            ++failed;
            continue;
        }
        std::printf("wrote %s\n", engine::NavigationWorld::ContentBakePath(scene).string().c_str());
        rt.Shutdown();
    }
    return failed ? 1 : 0;
}

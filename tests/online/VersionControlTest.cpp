// The update prompt against the backend's store page: shown only when the published version really differs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "online/VersionControl.h"
#include "platform/backend/Server.h"
#include "platform/engine/Application.h"
#include "platform/sdk/Services.h"
#include "tests/foundation/World.h"

namespace {

TEST(VersionControlTest, StoreVersionIsCutBetweenTheMarkerAndItsDiv) {
    struct Case {
        std::string page;
        std::optional<std::string> version;
    };
    // The first page's text " 1.45 B" must come out as "1.45b", so blanks go, the inner one too,
    // and letters are lowered. The second puts text before the marker and another div after it, so
    // the cut has to end at the first closing tag. An unclosed div, a missing marker and an empty
    // page give nullopt, never a partial or empty version.
    const std::vector<Case> cases = {
        {"<div itemprop=\"softwareVersion\"> 1.45 B</div>", "1.45b"},
        {"a<div itemprop=\"softwareVersion\">2.0</div><div>x</div>", "2.0"},
        {"<div itemprop=\"softwareVersion\">1.45", std::nullopt},
        {"<div>1.45</div>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionControl::StoreVersion(c.page), c.version) << c.page;
}

TEST(VersionControlTest, ThePopUpShowsOnlyForAnotherVersion) {
    struct Case {
        const char* store;
        const char* running;
        bool shown;
    };
    // " 1.45 B" against "1.45b" counts as the same version, while "1.45.1" against "1.45" counts
    // as another one.
    for (const Case& c : {Case{"1.45", "1.45", false}, Case{" 1.45 B", "1.45b", false}, Case{"1.46", "1.45", true},
                          Case{"1.45.1", "1.45", true}}) {
        testworld::World world("version");
        backend::ServerConfig config;
        config.storageUrl = (world.dir / "backend.db").string();
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        config.storeVersion = c.store;
        backend::Server server(config);
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        // Application settings are shared by the whole process, so they are read, changed in one
        // field and set back to defaults when the case ends.
        engine::ApplicationSettings app = engine::Application::Settings();
        app.version = c.running;
        engine::Application::SetSettings(app);

        sdk::ServicesOptions so;
        so.dataFolder = world.data;
        so.probeReachabilityAtStart = false;
        so.credentials = sdk::CredentialStore::Options{world.data / "credentials.bin", world.dir / "keys" / "key"};
        sdk::SdkConfig sc;
        sc.backendUrl = server.BaseUrl();
        sc.storeDetailsUrl = server.BaseUrl() + "/store/apps/details?id=";
        sc.opener = "none";
        sdk::Services services(so, sc);

        auto* popUp = engine::GameObject::Create("UpdatePopUp");
        // Hidden from the start, so an active pop-up can only come from the check.
        popUp->SetActive(false);
        auto* vc = engine::GameObject::Create("VersionControl")->AddComponent<VersionControl>();
        vc->updatePopUp = popUp;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Ends as soon as the pop-up shows. Where none is expected it runs the full three seconds,
        // giving a late answer time to appear.
        while (!popUp->ActiveSelf() && std::chrono::steady_clock::now() < until) {
            world.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        world.Run(0.5, 0.05);
        EXPECT_EQ(popUp->ActiveSelf(), c.shown) << c.store << " / " << c.running;

        // The pop-up's button opens the store page.
        vc->UpdateGame();
        // Asserted first because back() on an empty list is undefined.
        ASSERT_FALSE(services.Os().OpenedUrls().empty());
        EXPECT_EQ(services.Os().OpenedUrls().back(), server.BaseUrl() + "/store/apps/details?id=com.drovask.game");
        server.Stop();
        engine::Application::SetSettings(engine::ApplicationSettings{});
    }
}

}  // namespace

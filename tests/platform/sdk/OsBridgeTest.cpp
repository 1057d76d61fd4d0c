/*
 * Exercises a bridge to the operating system without depending on the real desktop: the opener is
 * turned off or replaced by a script, and the installed applications come from a list in the
 * options. Bridges built one after another on the same data folder stand for separate runs of the
 * program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/sdk/OsBridge.h"
#include "tests/platform/sdk/TestSupport.h"

namespace {

using namespace sdk;

OsBridgeOptions Options(const sdktest::TempDir& dir) {
    OsBridgeOptions o;
    o.dataFolder = dir.Path();
    o.installedApplications = {"com.quarnel.promo", "org.example.tool"};
    o.storeDetailsUrl = "https://store.example/details?id=";
    o.opener = "none";
    return o;
}

TEST(OsBridge, DeviceIdentifierIsMadeOnceAndKeptInTheDataFolder) {
    sdktest::TempDir a, b;
    // Each bridge here is a temporary, so an equal identifier later on must come from the folder.
    std::string first = OsBridge(Options(a)).DeviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(OsBridge(Options(a)).DeviceUniqueIdentifier(), first);
    EXPECT_NE(OsBridge(Options(b)).DeviceUniqueIdentifier(), first);
    // A damaged file is replaced by a fresh identifier.
    { std::ofstream(a / "device-id") << "garbage"; }
    std::string again = OsBridge(Options(a)).DeviceUniqueIdentifier();
    EXPECT_EQ(again.size(), 32u);
    EXPECT_NE(again, "garbage");
}

TEST(OsBridge, InstalledApplicationsAndLaunchIntents) {
    sdktest::TempDir dir;
    OsBridge os(Options(dir));
    struct Case {
        std::string id;
        bool installed;
    };
    // Both calls must agree on every id. Besides an unlisted application, the refused ids have an
    // empty part, shell characters or a leading digit.
    for (const Case& c : std::vector<Case>{{"com.quarnel.promo", true},
                                           {"org.example.tool", true},
                                           {"com.quarnel.other", false},
                                           {"", false},
                                           {"com..promo", false},
                                           {"com.quarnel.promo;rm -rf", false},
                                           {"1com.promo", false}}) {
        EXPECT_EQ(os.IsApplicationInstalled(c.id), c.installed) << c.id;
        EXPECT_EQ(os.StartActivity(LaunchIntent{c.id}), c.installed) << c.id;
    }
    EXPECT_EQ(os.StorePageUrl("com.quarnel.promo"), "https://store.example/details?id=com.quarnel.promo");
    EXPECT_EQ(os.StorePageUrl("not a package"), "");
}

TEST(OsBridge, AddressesGoToTheOpenerAsOneArgumentAndOtherSchemesAreRefused) {
    sdktest::TempDir dir;
    auto script = dir / "opener.sh";
    auto out = dir / "opened.txt";
    {
        // The scope closes the file, so its text is fully written before the script is run.
        std::ofstream s(script);
        // Records the first argument and the number of arguments. The text goes to a .part file
        // that is then renamed, so the waiting test never reads half a result.
        s << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << out.string() << ".part' && mv '" << out.string()
          << ".part' '" << out.string() << "'\n";
    }
    chmod(script.c_str(), 0755);
    auto o = Options(dir);
    o.opener = script.string();
    OsBridge os(o);

    // Holds characters that a shell would act on, so the address comes back unchanged, followed by
    // |1, only if it was passed as one argument.
    const std::string tricky = "https://example.com/a?b=1&c=$(touch%20x);d";
    ASSERT_TRUE(os.OpenURL(tricky));
    ASSERT_TRUE(sdktest::PumpUntil([&] { return std::filesystem::exists(out); }));
    EXPECT_EQ(sdktest::ReadAll(out), tricky + "|1");

    for (std::string bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "-e http://x"})
        EXPECT_FALSE(os.OpenURL(bad)) << bad;
    // Refused addresses are not recorded as opened.
    EXPECT_EQ(os.OpenedUrls(), std::vector<std::string>{tricky});
}

TEST(OsBridge, FocusEventFiresOnChangesOnly) {
    sdktest::TempDir dir;
    OsBridge os(Options(dir));
    std::vector<bool> seen;
    os.OnApplicationFocus.Subscribe([&](bool f) { seen.push_back(f); });
    // The bridge starts out focused, so this call changes nothing, and four calls produce two
    // events.
    os.SetApplicationFocus(true);
    os.SetApplicationFocus(false);
    os.SetApplicationFocus(false);
    os.SetApplicationFocus(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace

/*
 * Checks how the room server's settings go from a JSON file to a usable ServerConfig.
 * LoadRoomsConfig parses the file into RoomsOptions, then ResolveRoomsOptions validates them,
 * finds the ticket key and fills the config; either step may refuse with a reason in `error`. The
 * environment is passed in as a function, so results do not depend on the machine's own variables.
 * The last test compares the built-in template rules with the template files on disk.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "platform/realtime/RoomsConfig.h"

using namespace rt;

namespace {
// Owns a fresh directory for one test and deletes it with its contents at the end, so it must
// outlive every load of a file written in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/drovask-rooms-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Writing the same name again replaces the old content.
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};
// 64 digits, the length the key reader insists on, and in lower case because KeyToHex's output is
// compared with it as text.
const std::string kHex = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
}  // namespace

TEST(RoomsConfig, FileValuesAndKeySources) {
    TempDir dir;
    // The key file ends in a line break, as an editor would leave it, and the key must still read
    // back as exactly kHex.
    std::string cfgPath = dir.Write("rooms.json", R"({"port": 6000, "regions": ["eu", "asia"], "maxRooms": 7,
        "maxPendingPerAddress": 3, "maxAppVersions": 9, "logLevel": "debug", "ticketKeyFile": ")" + dir.Write("key", kHex + "\n") + R"("})");
    RoomsOptions opt;
    std::string error;
    ASSERT_TRUE(LoadRoomsConfig(cfgPath, opt, &error)) << error;
    EXPECT_EQ(opt.port, 6000);
    EXPECT_EQ(opt.server.maxRooms, 7);
    EXPECT_EQ(opt.server.maxPendingPerAddress, 3);
    EXPECT_EQ(opt.server.maxAppVersions, 9);
    ServerConfig cfg;
    // Finds no variable at all, so the key checked below can only have come from the file.
    auto noEnv = [](const char*) -> const char* { return nullptr; };
    ASSERT_TRUE(ResolveRoomsOptions(opt, cfg, noEnv, &error)) << error;
    EXPECT_EQ(cfg.port, 6000);
    EXPECT_EQ(cfg.regions, (std::vector<std::string>{"eu", "asia"}));
    EXPECT_EQ(cfg.logLevel, LogLevel::Debug);
    ASSERT_TRUE(cfg.ticketKey);
    EXPECT_EQ(ticket::KeyToHex(*cfg.ticketKey), kHex);

    // The environment serves when no file is named.
    RoomsOptions envOpt;
    // Answers to this one name only, so a lookup under any other name would leave the server
    // without a key.
    auto env = [](const char* name) -> const char* {
        return std::string(name) == "DROVASK_TICKET_KEY" ? kHex.c_str() : nullptr;
    };
    ASSERT_TRUE(ResolveRoomsOptions(envOpt, cfg, env, &error)) << error;
    EXPECT_TRUE(cfg.ticketKey);
    // Without authentication no key is needed and none is kept.
    envOpt.noAuth = true;
    // The environment still offers a key and cfg still holds the one from the previous call, so
    // resolving has to clear it, not merely skip the lookup.
    ASSERT_TRUE(ResolveRoomsOptions(envOpt, cfg, env, &error));
    EXPECT_FALSE(cfg.ticketKey);
}

TEST(RoomsConfig, BadSettingsAreRefusedWithAReason) {
    TempDir dir;
    auto noEnv = [](const char*) -> const char* { return nullptr; };
    struct Case {
        const char* what;
        std::string json;  // empty: defaults
        const char* expect;
    };
    // Rows about later checks turn authentication off, as they name no key and could otherwise be
    // refused for that instead.
    std::vector<Case> cases = {
        {"no key with authentication on", "", "no ticket key"},
        {"key in the config itself", R"({"ticketKey": ")" + kHex + R"("})", "belongs in a file"},
        {"unknown key", R"({"prot": 5055})", "unknown key \"prot\""},
        {"wrong type", R"({"port": "high"})", "rooms.json"},
        {"bad key file", R"({"ticketKeyFile": ")" + dir.Write("short", "abcd") + R"("})", "not 64 hex digits"},
        {"missing key file", R"({"ticketKeyFile": "/nonexistent/key"})", "cannot read ticket key file"},
        {"bad log level", R"({"auth": false, "logLevel": "loud"})", "unknown log level"},
        {"no regions", R"({"auth": false, "regions": []})", "no region"},
        {"bad port", R"({"auth": false, "port": 70000})", "port out of range"},
        {"no waiting connections", R"({"auth": false, "maxPendingConnections": 0})", "limits must be positive"},
        {"not an object", "[1]", "JSON object"},
        {"unknown instantiation rule", R"({"auth": false, "instantiableTemplates": {"Bot": "anyone"}})",
         "\"Bot\" must be \"owner\" or \"master\""},
        {"no instantiations a second", R"({"auth": false, "maxInstantiationsPerSecond": 0})", "limits must be positive"},
    };
    for (const auto& c : cases) {
        RoomsOptions opt;
        std::string error;
        // An empty text skips loading and leaves opt at its defaults, where authentication is on;
        // the refusal then has to come from resolving.
        bool ok = c.json.empty() || LoadRoomsConfig(dir.Write("rooms.json", c.json), opt, &error);
        if (ok) {
            ServerConfig cfg;
            ok = ResolveRoomsOptions(opt, cfg, noEnv, &error);
        }
        EXPECT_FALSE(ok) << c.what;
        // Matching part of the message ties each refusal to its own cause, so a row that fails for
        // another reason is caught.
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

TEST(RoomsConfig, TheRuleSetIsReadWholeFromTheFile) {
    TempDir dir;
    RoomsOptions opt;
    std::string error;
    ASSERT_TRUE(LoadRoomsConfig(dir.Write("rooms.json", R"({"instantiableTemplates": {"PlayerAvatar": "owner",
        "Bot": "master"}, "maxObjectsPerPlayer": 4, "maxRefusedInstantiations": 3})"), opt, &error)) << error;
    // The whole map is compared, so any rule beyond the two in the file would fail here.
    EXPECT_EQ(opt.server.instantiableTemplates,
              (std::map<std::string, InstantiationRule>{{"Bot", InstantiationRule::Master},
                                                        {"PlayerAvatar", InstantiationRule::Owner}}));
    EXPECT_EQ(opt.server.maxObjectsPerPlayer, 4);
    EXPECT_EQ(opt.server.maxRefusedInstantiations, 3);
}

// The server cannot read templates: its default rule set must be what the shipped templates' root views mark.
TEST(RoomsConfig, TheDefaultRuleSetIsWhatTheShippedTemplatesMark) {
    std::map<std::string, InstantiationRule> marked;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DROVASK_CONTENT_DIR) / "templates")) {
        if (entry.path().extension() != ".json") continue;
        auto j = nlohmann::json::parse(std::ifstream(entry.path()));
        for (const auto& c : j.value("components", nlohmann::json::array())) {
            // A component that is not a NetworkView, or has no instantiation field, says nothing
            // about who may create the template and adds no rule.
            if (c.value("type", "") != "NetworkView" || !c.contains("fields") || !c["fields"].contains("instantiation"))
                continue;
            auto rule = InstantiationRuleFromName(c["fields"]["instantiation"].get<std::string>());
            // A misspelt rule name in a template stops the test here and names the file, instead
            // of being left out of the comparison.
            ASSERT_TRUE(rule) << entry.path();
            // Rules are keyed by file name without extension: PlayerAvatar.json gives
            // "PlayerAvatar".
            marked[entry.path().stem().string()] = *rule;
        }
    }
    // Without this, a scan that found no marks would agree with an empty default set.
    EXPECT_FALSE(marked.empty());
    // Equality works both ways: a marked template missing from the defaults fails, and so does a
    // default that no template marks.
    EXPECT_EQ(marked, ServerConfig::DefaultInstantiableTemplates());
}

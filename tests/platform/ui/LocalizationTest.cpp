/*
 * Checks language tables read from JSON files, first with small ones written to a temporary folder
 * and then with those the program ships. The fixture points its own Localization at the folder, so
 * these tests leave the default instance alone. The last test also parses the shipped files
 * directly to compare their keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "platform/engine/Log.h"
#include "platform/ui/Localization.h"

namespace {

namespace fs = std::filesystem;

class LocalizationFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drovask-loc-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        Write("English.json", R"({"Play": "Play", "Settings": "Settings"})");
        Write("Turkish.json", R"({"Play": "Oyna", "Settings": "Ayarlar"})");
        // Valid JSON, but the value is a number where a text is needed.
        Write("Broken.json", R"({"Play": 3})");
        loc.SetFolder(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
    ui::Localization loc;
};

TEST_F(LocalizationFiles, LanguageByNameAndMissingKeysFallBackToTheKeyLoggedOnce) {
    int changes = 0;
    loc.AddListener([&] { ++changes; });
    ASSERT_TRUE(loc.SetLanguage("Turkish"));
    EXPECT_EQ(loc.Language(), "Turkish");
    EXPECT_EQ(loc.Get("Play"), "Oyna");
    ASSERT_TRUE(loc.SetLanguage("English"));
    EXPECT_EQ(loc.Get("Settings"), "Settings");
    // One notice for Turkish and one for English.
    EXPECT_EQ(changes, 2);

    // Capture starts here so that only the two failed lookups are counted.
    engine::LogCapture log;
    EXPECT_EQ(loc.Get("No such key"), "No such key");
    EXPECT_EQ(loc.Get("No such key"), "No such key");
    EXPECT_EQ(log.Count("No such key"), 1);
}

TEST_F(LocalizationFiles, EnglishIsInUseUntilALanguageIsChosen) {
    // SetFolder has already run, so finding the new text shows that the table is read on first use
    // and not when the folder is set.
    Write("English.json", R"({"Play": "Play now"})");
    EXPECT_EQ(loc.Get("Play"), "Play now");
    EXPECT_EQ(loc.Language(), "English");
}

TEST_F(LocalizationFiles, UnusableLanguagesAreRefusedAndTheCurrentOneStays) {
    ASSERT_TRUE(loc.SetLanguage("English"));
    engine::LogCapture log;
    for (const char* name : {"Russian", "Broken", "../English", "", "English.json"}) {
        EXPECT_FALSE(loc.SetLanguage(name)) << name;
        EXPECT_EQ(loc.Language(), "English") << name;
    }
    // Five names were refused, which makes one log entry for each.
    EXPECT_EQ(log.Entries().size(), 5u);
}

TEST(Localization, ShippedTablesHoldTheSameKeys) {
    fs::path dir = fs::path(DROVASK_SOURCE_DIR) / "content" / "localization";
    std::set<std::string> english;
    for (const char* language : {"English", "Turkish", "Russian"}) {
        ui::Localization loc;
        loc.SetFolder(dir);
        ASSERT_TRUE(loc.SetLanguage(language)) << language;
        // The raw file is read because Get answers a missing key with the key itself, which would
        // hide a gap.
        std::ifstream in(dir / (std::string(language) + ".json"));
        auto table = nlohmann::json::parse(in);
        std::set<std::string> keys;
        for (auto it = table.begin(); it != table.end(); ++it) {
            keys.insert(it.key());
            EXPECT_FALSE(it.value().get<std::string>().empty()) << language << " " << it.key();
        }
        // The first pass stores the English keys, so English must stay first in the list; the
        // later languages are compared with it.
        if (english.empty())
            english = keys;
        else
            EXPECT_EQ(keys, english) << language;
    }
}

}  // namespace

/*
 * Checks how room region lists are accepted from a backend's answer and how they are kept on disk
 * between uses. Both paths work on the same map of region name to "host:port" text, and both
 * refuse a list as a whole instead of dropping its bad entries. The kept file also records which
 * backend it came from, and loading needs that same backend address.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apps/drovask/RoomRegions.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using roomregions::RegionMap;

TEST(RoomRegions, AnAnswerIsTakenWholeOrRefused) {
    // Port 1 passes while 0 and 65536 fail, which pins both ends of the range.
    struct Case {
        const char* answer;
        bool ok;
    } cases[] = {
        {R"({"regions": {}})", true},
        {R"({"regions": {"eu-1": "rooms.example:5055", "us_2": "[::1]:1"}})", true},
        {R"({"regions": {"eu": "rooms.example:5055", "us": "10.0.0.7"}})", false},  // one bad entry spoils all
        {R"({"regions": {"eu": "rooms.example:0"}})", false},
        {R"({"regions": {"eu": "rooms.example:65536"}})", false},
        {R"({"regions": {"eu": ":5055"}})", false},
        {R"({"regions": {"eu": "rooms example:5055"}})", false},
        {R"({"regions": {"eu": 5055}})", false},
        {R"({"regions": {"e u": "rooms.example:5055"}})", false},
        {R"({"regions": {"": "rooms.example:5055"}})", false},
        {R"({"regions": ["eu"]})", false},
        {R"({})", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal can't be taken for this
        // one's.
        std::string error;
        auto regions = roomregions::FromAnswer(json::parse(c.answer), &error);
        EXPECT_EQ(regions.has_value(), c.ok) << c.answer;
        EXPECT_EQ(error.empty(), c.ok) << c.answer;
    }
    EXPECT_EQ(roomregions::FromAnswer(json::parse(R"({"regions": {"eu": "h:1"}})")), (RegionMap{{"eu", "h:1"}}));
}

TEST(RoomRegions, TheKeptListServesOnlyItsOwnBackendAndSurvivesBadFiles) {
    fs::path dir = fs::temp_directory_path() / ("drovask-regions-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "room-regions.json";
    const RegionMap regions = {{"north", "10.0.0.1:5055"}, {"south", "10.0.0.2:5055"}};

    EXPECT_FALSE(roomregions::LoadKept(file, "http://b:1"));  // none yet
    ASSERT_TRUE(roomregions::SaveKept(file, "http://b:1", regions));
    EXPECT_EQ(roomregions::LoadKept(file, "http://b:1"), regions);
    EXPECT_FALSE(roomregions::LoadKept(file, "http://other:1"));
    // No ".new" file may stay beside the list after a successful save.
    EXPECT_FALSE(fs::exists(dir / "room-regions.json.new"));

    // In turn: an entry without a port, an empty list, a file cut off mid-key and an empty file.
    // An empty list is fine as an answer but counts as nothing kept here.
    for (const char* text : {"{\"backend\": \"http://b:1\", \"regions\": {\"north\": \"no port\"}}",
                             "{\"backend\": \"http://b:1\", \"regions\": {}}", "{\"backend\": \"http://b:1\", \"reg",
                             ""}) {
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(roomregions::LoadKept(file, "http://b:1")) << text;
    }
    fs::remove_all(dir);
}

}  // namespace

/*
 * Checks that preferences and files survive on disk as written, using real temporary folders.
 * Preferences are static and held in memory: `Save` writes them to prefs.json in the data folder,
 * and `Reset` forgets the memory so that the next read comes from disk. Tests use that pair to
 * stand in for a restart. File writes must be all or nothing, stay inside the data folder and
 * report failure by their result.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/Engine.h"
#include "tests/platform/engine/EngineTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test its own new data folder and a runtime that uses it.
class DataFolder : public ::testing::Test {
  public:
    static fs::path MakeDirForTest() { return MakeDir(); }

  protected:
    static fs::path MakeDir() {
        // `mkdtemp` replaces the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/engine-data-XXXXXX";
        return mkdtemp(tmpl);
    }
    // This body runs before the members are destroyed, so the runtime still exists while its
    // folder is removed. The `error_code` overload keeps a failed removal from throwing out of a
    // destructor.
    ~DataFolder() override {
        PlayerPrefs::Reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // `dir` must be declared before `rt`: members are initialised in order of declaration, and the
    // runtime is given the folder.
    fs::path dir = MakeDir();
    Runtime rt{TestOptions({}, dir)};
};

TEST_F(DataFolder, ReadsWithTheWrongTypeFindNothing) {
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 0.25f);
    PlayerPrefs::SetString("s", "text");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults are -1, -1.5 and "none": a value only comes back through its own type.
    for (Case c : std::vector<Case>{{"i", 7, -1.5f, "none"},
                                    {"f", -1, 0.25f, "none"},
                                    {"s", -1, -1.5f, "text"},
                                    {"missing", -1, -1.5f, "none"}}) {
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(c.key, -1.5f), c.asFloat) << c.key;
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "none"), c.asString) << c.key;
    }
    EXPECT_TRUE(PlayerPrefs::HasKey("f"));
    PlayerPrefs::SetString("i", "now a string");  // a set replaces the type
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    PlayerPrefs::DeleteKey("i");
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
}

TEST_F(DataFolder, SavedEntriesSurviveARestartExactly) {
    PlayerPrefs::SetInt("Tutor", 1);
    PlayerPrefs::SetFloat("sensitivity_value", 0.1f);
    PlayerPrefs::SetString("Server", "eu \"west\" ü");
    // Written as a subtraction because 2147483648 does not fit an int; the sum is the smallest
    // int, the far end of what must survive.
    PlayerPrefs::SetInt("big", -2147483647 - 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Set after the save, so it lives in memory alone and has to be gone after `Reset`.
    PlayerPrefs::SetInt("unsaved", 1);
    PlayerPrefs::Reset();  // as if the process started again
    EXPECT_EQ(PlayerPrefs::GetInt("Tutor"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("sensitivity_value"), 0.1f);  // bit for bit
    EXPECT_EQ(PlayerPrefs::GetString("Server"), "eu \"west\" ü");
    EXPECT_EQ(PlayerPrefs::GetInt("big"), -2147483647 - 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::GetString("Tutor", "d"), "d");  // the type survives too
}

TEST(Runtimes, EachRuntimeStartsFromItsOwnPreferenceStore) {
    fs::path a = DataFolder::MakeDirForTest(), b = DataFolder::MakeDirForTest();
    {
        // A runtime without a folder keeps its preferences in memory, and the next runtime must
        // not see them.
        Runtime memory{TestOptions()};
        PlayerPrefs::SetString("who", "memory");
    }
    {
        Runtime file{TestOptions({}, a)};
        EXPECT_FALSE(PlayerPrefs::HasKey("who"));
        PlayerPrefs::SetInt("n", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_TRUE(fs::exists(a / "prefs.json"));  // written to its folder, not kept in memory
    }
    {
        Runtime other{TestOptions({}, b)};
        EXPECT_FALSE(PlayerPrefs::HasKey("n"));  // another folder: not the entries loaded before
    }
    {
        // Back in the first folder the entry is found again, so the store follows the folder and
        // not the order of runtimes.
        Runtime again{TestOptions({}, a)};
        EXPECT_EQ(PlayerPrefs::GetInt("n"), 1);
    }
    PlayerPrefs::Reset();
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST_F(DataFolder, QuitSavesPreferences) {
    PlayerPrefs::SetInt("k", 3);
    Application::Quit();
    // The test never calls `Save`. After the step, `Reset` empties the memory, so the 3 read below
    // can come only from what quitting wrote.
    rt.Step(0.02);
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
}

TEST_F(DataFolder, AKilledWriterNeverLeavesATornFile) {
    // A child keeps rewriting the file with one of two large contents; it is killed at random moments.
    std::string a(200000, 'a'), b(300000, 'b');
    for (int round = 0; round < 6; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it does not go on to run the rest of the test
            // program.
            for (int i = 0;; ++i) Files::WriteAllText("save.txt", i % 2 ? a : b);
        }
        // The delay grows by 7 ms each round, from 5 to 40, so the kill lands at different points
        // of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        kill(pid, SIGKILL);
        // Waiting reaps the child and makes sure it is gone before the file is read.
        waitpid(pid, nullptr, 0);
        auto text = Files::ReadAllText("save.txt");
        if (!text) continue;  // killed before the first rename
        EXPECT_TRUE(*text == a || *text == b) << "torn file of " << text->size() << " bytes";
    }
}

TEST_F(DataFolder, AnUnreadablePreferencesFileIsSetAsideNotLost) {
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before the first read below. That read is what loads the file, reports it and moves it
    // aside.
    std::ofstream(dir / "prefs.json") << "{\"entries\": {\"k\": {\"int\": 1}";  // cut short
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("k", 5), 5);
    EXPECT_TRUE(log.Contains("unreadable"));
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
    PlayerPrefs::SetInt("k", 2);
    EXPECT_TRUE(PlayerPrefs::Save());
    // After the broken file is set aside, a save writes a new one that parses and holds just the
    // new entry.
    auto j = nlohmann::json::parse(*Files::ReadAllText("prefs.json"));
    EXPECT_EQ(j["entries"]["k"]["int"], 2);
}

TEST_F(DataFolder, FilesStayInsideTheDataFolderAndReportFailures) {
    EXPECT_TRUE(Files::WriteAllText("sub/UserProfile_x.json", "{}"));
    EXPECT_TRUE(Files::Exists("sub/UserProfile_x.json"));
    EXPECT_EQ(Files::ReadAllText(dir / "sub/UserProfile_x.json"), "{}");  // absolute paths work too
    EXPECT_TRUE(Files::Delete("sub/UserProfile_x.json"));
    EXPECT_FALSE(Files::Exists("sub/UserProfile_x.json"));
    // Deleting a file that is not there counts as success, while reading one gives no value, not
    // an empty text.
    EXPECT_TRUE(Files::Delete("never-there"));
    EXPECT_EQ(Files::ReadAllText("never-there"), std::nullopt);

    LogCapture log;
    EXPECT_FALSE(Files::WriteAllText("../outside.json", "x"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "outside.json"));
    // The path is judged by where it ends up, not by whether it contains "..".
    EXPECT_TRUE(Files::WriteAllText("a/../inside.json", "x"));  // stays inside: allowed
    std::ofstream(dir / "blocker") << "file";
    EXPECT_FALSE(Files::WriteAllText("blocker/child.json", "x"));  // parent is a file
    EXPECT_NE(Files::LastError(), "");
    EXPECT_TRUE(log.Contains("outside the data folder"));
}

}  // namespace

/*
 * Tests a store that keeps named secrets in an encrypted file, with its key in a separate file.
 * Each test has its own temporary folder and reads, damages or removes the files directly to see
 * what the store makes of them. A second store opened on the same paths stands for a later run, so
 * its answers must come from disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/sdk/CredentialStore.h"
#include "tests/platform/sdk/TestSupport.h"

namespace {

using sdk::CredentialStore;

// The data and keys folders are not created here, so the store has to make them.
CredentialStore::Options In(const sdktest::TempDir& dir) {
    return {dir / "data" / "credentials.dat", dir / "keys" / "credentials.key"};
}

// The mask drops the file type bits. If stat fails, st stays zeroed, and the result 0 cannot pass
// for 0600.
unsigned Mode(const std::filesystem::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(CredentialStore, SetGetDeleteSurviveAReopenAndNeverShowTheSecret) {
    sdktest::TempDir dir;
    const std::string secret = "hunter2-Sekret!";
    engine::LogCapture log;
    {
        CredentialStore store(In(dir));
        ASSERT_TRUE(store.Set("QuarnelLoginUser", "sniper_99"));
        ASSERT_TRUE(store.Set("QuarnelLoginPass", secret));
        ASSERT_TRUE(store.Set("QuarnelLoginPass", secret + "x"));  // overwrite in place
    }
    CredentialStore again(In(dir));
    EXPECT_EQ(again.Get("QuarnelLoginUser"), "sniper_99");
    EXPECT_EQ(again.Get("QuarnelLoginPass"), secret + "x");
    EXPECT_EQ(again.Get("Missing"), std::nullopt);
    ASSERT_TRUE(again.Delete("QuarnelLoginPass"));
    EXPECT_EQ(again.Get("QuarnelLoginPass"), std::nullopt);
    EXPECT_EQ(again.Get("QuarnelLoginUser"), "sniper_99");
    // Deleting a name that is not there counts as success.
    EXPECT_TRUE(again.Delete("Missing"));

    // The secret was deleted above, so it is stored again; otherwise the search of the file would
    // prove nothing.
    ASSERT_TRUE(again.Set("QuarnelLoginPass", secret));
    std::string onDisk = sdktest::ReadAll(dir / "data" / "credentials.dat");
    EXPECT_EQ(onDisk.find(secret), std::string::npos);
    EXPECT_EQ(onDisk.find("sniper_99"), std::string::npos);
    EXPECT_EQ(onDisk.find("QuarnelLoginPass"), std::string::npos);  // names are inside the box too
    EXPECT_EQ(Mode(dir / "keys" / "credentials.key"), 0600u);
    EXPECT_EQ(Mode(dir / "data" / "credentials.dat"), 0600u);
    EXPECT_FALSE(log.Contains(secret));
}

TEST(CredentialStore, WrongKeyOrDamagedFileReadsNothingAndIsKeptAsideOnTheNextWrite) {
    sdktest::TempDir dir;
    {
        CredentialStore store(In(dir));
        ASSERT_TRUE(store.Set("QuarnelLoginPass", "first"));
    }
    // Another key: the old entries cannot be opened, and are not overwritten silently.
    std::filesystem::remove(dir / "keys" / "credentials.key");
    engine::LogCapture log;
    CredentialStore store(In(dir));
    EXPECT_EQ(store.Get("QuarnelLoginPass"), std::nullopt);
    EXPECT_FALSE(store.LastError().empty());
    // The write goes through under a new key, and the file that could not be opened is kept under
    // another name.
    ASSERT_TRUE(store.Set("QuarnelLoginPass", "second"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "credentials.dat.unreadable"));
    EXPECT_EQ(store.Get("QuarnelLoginPass"), "second");

    // A flipped byte fails authentication instead of yielding garbage.
    auto path = dir / "data" / "credentials.dat";
    std::string blob = sdktest::ReadAll(path);
    // Flips a single bit near the end of the file.
    blob[blob.size() - 3] ^= 0x40;
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << blob; }
    // This store was already open, so Get must read the file again and not answer from memory.
    EXPECT_EQ(store.Get("QuarnelLoginPass"), std::nullopt);
    EXPECT_FALSE(log.Contains("second"));
}

TEST(CredentialStore, KeyFileReadableByOthersIsRestrictedAndBadNamesAreRefused) {
    sdktest::TempDir dir;
    CredentialStore store(In(dir));
    ASSERT_TRUE(store.Set("a", "1"));
    // Opens the key to other users; the next Get must still work and also restore the mode.
    chmod((dir / "keys" / "credentials.key").c_str(), 0644);
    EXPECT_EQ(store.Get("a"), "1");
    EXPECT_EQ(Mode(dir / "keys" / "credentials.key"), 0600u);

    for (std::string bad : {std::string(), std::string(129, 'n'), std::string("line\nbreak")}) {
        std::string err;
        EXPECT_FALSE(store.Set(bad, "v", &err)) << bad;
        EXPECT_FALSE(err.empty());
    }
    // The refused names must leave the existing entry untouched.
    EXPECT_EQ(store.Get("a"), "1");
}

}  // namespace

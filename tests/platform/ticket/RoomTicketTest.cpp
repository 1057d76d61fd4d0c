#include "platform/ticket/RoomTicket.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace ticket;

TEST(RoomTicket, SignedTicketVerifiesWithItsFields) {
    Key key = RandomKey();
    std::string token = Sign({"P123", "Kelo", 2000}, key);
    VerifyError err{};
    auto t = Verify(token, key, 1000, &err);
    ASSERT_TRUE(t);
    EXPECT_EQ(err, VerifyError::None);
    EXPECT_EQ(t->playerId, "P123");
    EXPECT_EQ(t->displayName, "Kelo");
    EXPECT_EQ(t->expiresAt, 2000);
}

TEST(RoomTicket, RejectsForgedExpiredAndMalformed) {
    Key key = RandomKey();
    std::string good = Sign({"P1", "A", 2000}, key);
    std::string otherKey = Sign({"P1", "A", 2000}, RandomKey());
    // Swap the payload for another player's while keeping the signature.
    std::string swapped = Sign({"P2", "B", 2000}, key);
    swapped = swapped.substr(0, swapped.rfind('.')) + good.substr(good.rfind('.'));
    struct Case {
        std::string token;
        std::int64_t now;
        VerifyError want;
    } cases[] = {
        {otherKey, 1000, VerifyError::BadSignature},
        {swapped, 1000, VerifyError::BadSignature},
        {good, 2000, VerifyError::Expired},
        {"", 1000, VerifyError::Malformed},
        {"v1.abc", 1000, VerifyError::Malformed},
        {"v2." + good.substr(3), 1000, VerifyError::Malformed},
    };
    for (auto& c : cases) {
        VerifyError err{};
        EXPECT_FALSE(Verify(c.token, key, c.now, &err)) << c.token;
        EXPECT_EQ(err, c.want) << c.token;
    }
}

TEST(RoomTicket, KeyHexRoundTripAndRejectsBadText) {
    Key key = RandomKey();
    auto back = KeyFromHex(KeyToHex(key));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, key);
    EXPECT_FALSE(KeyFromHex("zz"));
    EXPECT_FALSE(KeyFromHex(std::string(64, 'g')));
}

TEST(RoomTicket, KeyFileIsMadeOnceWithOwnerOnlyModeAndReadBack) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ticket-key-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    bool created = false;
    auto made = LoadOrCreateKeyFile(dir / "k.key", &error, &created);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(created);
    EXPECT_EQ(fs::status(dir / "k.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    auto again = LoadOrCreateKeyFile(dir / "k.key", &error, &created);
    ASSERT_TRUE(again);
    EXPECT_FALSE(created);
    EXPECT_EQ(*again, *made);

    std::ofstream(dir / "bad.key") << "not a key\n";
    EXPECT_FALSE(LoadOrCreateKeyFile(dir / "bad.key", &error));
    EXPECT_NE(error.find("64 hex digits"), std::string::npos);
    fs::remove_all(dir);
}

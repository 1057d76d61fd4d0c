/*
 * Checks room tickets and the keys that sign them. A token is "v1.", a base64 payload, a dot and a
 * base64 signature, and the tests cut, mix or rebuild these parts to see which error Verify
 * reports. Verify takes the current time as an argument, so expiry is tested with plain numbers
 * and no clock. The last two tests cover a key's hex form and its file.
 */
#include "platform/ticket/RoomTicket.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace ticket;

TEST(RoomTicket, SignedTicketVerifiesWithItsFields) {
    Key key = RandomKey();
    std::string token = Sign({"P123", "Kelo", "eu", 2000}, key);
    VerifyError err{};
    auto t = Verify(token, key, 1000, &err);
    ASSERT_TRUE(t);
    EXPECT_EQ(err, VerifyError::None);
    EXPECT_EQ(t->playerId, "P123");
    EXPECT_EQ(t->displayName, "Kelo");
    EXPECT_EQ(t->region, "eu");
    EXPECT_EQ(t->expiresAt, 2000);
}

TEST(RoomTicket, RejectsForgedExpiredAndMalformed) {
    Key key = RandomKey();
    std::string good = Sign({"P1", "A", "eu", 2000}, key);
    std::string otherKey = Sign({"P1", "A", "eu", 2000}, RandomKey());
    // Swap the payload for another player's while keeping the signature.
    std::string swapped = Sign({"P2", "B", "eu", 2000}, key);
    // rfind finds the dot before the signature, so this joins "v1." and the payload of P2 to the
    // dot and signature of P1.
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
    // The expiry row uses a time equal to expiresAt: 2000 against 2000 is already expired, so 1999
    // is the last valid second. The last row changes only the three-character prefix, and the
    // version is refused as malformed, not as badly signed.
    for (auto& c : cases) {
        VerifyError err{};
        EXPECT_FALSE(Verify(c.token, key, c.now, &err)) << c.token;
        EXPECT_EQ(err, c.want) << c.token;
    }
}

// Outside bytes: every cut of a good token, and empty parts, are refused as malformed or badly signed.
TEST(RoomTicket, EmptyAndTruncatedTokensAreRefused) {
    Key key = RandomKey();
    std::string good = Sign({"P1", "A", "eu", 2000}, key);
    std::string head = good.substr(0, good.rfind('.'));
    // The last entry pairs an empty payload with a signature of normal length, so the empty
    // payload alone must be enough for Malformed.
    for (std::string token : {head + ".", std::string("v1.."), std::string("v1."), std::string("v1"), "v1.." + good.substr(good.rfind('.') + 1)}) {
        VerifyError err{};
        EXPECT_FALSE(Verify(token, key, 1000, &err)) << token;
        EXPECT_EQ(err, VerifyError::Malformed) << token;
    }
    // Runs from the empty text to one character short of the whole token. Only failure is
    // required, as the kind of error depends on where the cut falls.
    for (std::size_t n = 0; n < good.size(); ++n) {
        VerifyError err{};
        EXPECT_FALSE(Verify(std::string_view(good).substr(0, n), key, 1000, &err)) << n;
        EXPECT_NE(err, VerifyError::None) << n;
    }
}

// A token signed before tickets named their region is not accepted anywhere.
TEST(RoomTicket, TokenWithoutRegionIsMalformed) {
    // Builds the token by hand with a correct signature and an expiry still ahead, so the missing
    // region is the only reason to refuse it.
    Key key = RandomKey();
    std::string payload = R"({"pid":"P1","name":"A","exp":2000})";
    // The encoded length counts the terminating zero, so the string ends in an extra NUL. Going
    // through c_str() below drops it; otherwise it would become part of the signed text.
    std::string b64(sodium_base64_encoded_len(payload.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string head = "v1." + std::string(b64.c_str());
    unsigned char mac[crypto_auth_BYTES];
    // The signature covers the "v1." prefix as well as the payload.
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(head.data()), head.size(), key.data());
    std::string sig(sodium_base64_encoded_len(sizeof mac, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(sig.data(), sig.size(), mac, sizeof mac, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    VerifyError err{};
    EXPECT_FALSE(Verify(head + "." + sig.c_str(), key, 1000, &err));
    EXPECT_EQ(err, VerifyError::Malformed);
}

TEST(RoomTicket, KeyHexRoundTripAndRejectsBadText) {
    Key key = RandomKey();
    auto back = KeyFromHex(KeyToHex(key));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, key);
    EXPECT_FALSE(KeyFromHex("zz"));
    // The right length but no hex digits, while "zz" above fails on both counts.
    EXPECT_FALSE(KeyFromHex(std::string(64, 'g')));
}

TEST(RoomTicket, KeyFileIsMadeOnceWithOwnerOnlyModeAndReadBack) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time apart, and the folder is cleared first in
    // case an earlier process had the same id.
    fs::path dir = fs::temp_directory_path() / ("ticket-key-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    bool created = false;
    auto made = LoadOrCreateKeyFile(dir / "k.key", &error, &created);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(created);
    // The mask leaves only the permission bits, which must be exactly 0600.
    EXPECT_EQ(fs::status(dir / "k.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    auto again = LoadOrCreateKeyFile(dir / "k.key", &error, &created);
    ASSERT_TRUE(again);
    // The flag was true after the first call, so the second call must have set it to false itself.
    EXPECT_FALSE(created);
    EXPECT_EQ(*again, *made);

    std::ofstream(dir / "bad.key") << "not a key\n";
    // A file that exists but holds no key gives an error, not a new key.
    EXPECT_FALSE(LoadOrCreateKeyFile(dir / "bad.key", &error));
    EXPECT_NE(error.find("64 hex digits"), std::string::npos);
    fs::remove_all(dir);
}

// Server errors: the texts players see for the game's own codes and the backend's, and errors made from names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "online/ServerError.h"
#include "platform/engine/Log.h"

namespace {

// Feeds ServerError::Create its three kinds of input, a game code, a backend number and a text,
// and reads the result back through the accessors. In these cases at most one of serverErrorCode
// and playfabErrorCode is set, and neither for an unknown text. The shown text follows from that
// code, with the name, the number or the raw text as fallback.
TEST(ServerErrorTest, OwnCodesShowTheirTextsAndNames) {
    const std::vector<std::pair<const char*, const char*>> table = {
        {"ConnectionError", "Connection error"},
        {"PlayerAlreadyHaveClan", "Player is already in a Clan"},
        {"NotDeleted", "Delete error"},
        {"PlayerNoClan", "Player have no clan"},
        {"NotUpdated", "Update error"},
        {"ParseDataError", "Parse data error"},
        {"PlayerNotFounded", "Player not founded"},
        {"GuestsUninvitableToClan", "Guests are uninvitable"},
        {"AlreadyInvitedToClan", "Player is already invited"},
        {"PlayerMaxInvitations", "This player cannot receive any more invitations"},
        {"ClanFull", "Clan is full"},
        {"NoClanFound", "Clan not exist"},
        {"ClanRequestsFull", "Clan requests are full"},
        {"ClanAlreadyRequested", "Already requested"},
        {"ClanAlreadyMember", "You are already member of this clan"},
        {"AlreadyClan", "Clan with this name already exist"},
        {"NotGetted", "Unable to get data"},
        {"AlreadyMyFriend", "The player is already your friend"},
        {"AlreadyFriendRequest", "You already sent friend request to this player"},
        {"NotSentNotification", "An error occurred while send notification"},
        {"NotSentFriendRequestToMe", "The player is not sent to you a friend request"},
        {"PlayerIsNotFriend", "The player is not your friend"},
        {"MaxFriendsReached", "You have reached the maximum number of friends"},
        {"PlayerMaxFriendsReached", "The player is have reached the maximum number of friends"},
    };
    // The row's index is the enum value, so the rows must stand in the enum's order: row 0 is
    // ConnectionError and row 10 is ClanFull. A code inserted in the middle of the enum needs its
    // row at the same place.
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto code = static_cast<ServerErrorCode>(i);
        auto e = ServerError::Create(code);
        EXPECT_EQ(e.errorString(), table[i].first);
        EXPECT_EQ(e.ToString(), table[i].second) << i;
        EXPECT_EQ(e.GetErrorString(), table[i].second);
        EXPECT_FALSE(e.playfabErrorCode());
        // The name parses back to the same code.
        auto named = ServerError::Create(std::string(table[i].first));
        ASSERT_TRUE(named.serverErrorCode()) << table[i].first;
        EXPECT_EQ(*named.serverErrorCode(), code);
        EXPECT_EQ(named.ToString(), table[i].second);
    }
    // A value outside the table shows its fallback text.
    EXPECT_EQ(ServerError::Create(static_cast<ServerErrorCode>(24)).ToString(), "24");
}

TEST(ServerErrorTest, BackendCodesShowFixedTextsOrTheirNames) {
    const std::vector<std::pair<int, const char*>> table = {
        {2, "Connection error"},      {1001, "Player not found"}, {1009, "Username is already exist"},
        {1, "Unknown error"},         {500, "Unknown error"},     {1039, "Unknown error"},
        {1058, "NameNotAvailable"},   {1005, "InvalidUsernameOrPassword"}, {4242, "4242"},
    };
    // Three outcomes are mixed here: a fixed text (1009), the code's own name when it has no fixed
    // text (1058), and the bare number when it has no name either (4242).
    for (const auto& [code, text] : table) {
        auto e = ServerError::Create(code);
        ASSERT_TRUE(e.playfabErrorCode());
        EXPECT_EQ(*e.playfabErrorCode(), code);
        EXPECT_FALSE(e.serverErrorCode());
        EXPECT_EQ(e.ToString(), text) << code;
        EXPECT_EQ(std::get<std::int32_t>(e.GetErrorObject()), code);
    }
}

TEST(ServerErrorTest, TextsParseWholeAndCaseSensitively) {
    struct Case {
        std::string text;
        std::optional<ServerErrorCode> own;
        std::optional<int> backendCode;
        std::string shown;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"PlayerNotFounded", ServerErrorCode::PlayerNotFounded, std::nullopt, "Player not founded", false},
        {"playerNotFounded", std::nullopt, std::nullopt, "playerNotFounded", true},
        {"UsernameNotAvailable", std::nullopt, 1009, "Username is already exist", false},
        {"NameNotAvailable", std::nullopt, 1058, "NameNotAvailable", false},
        {"6", std::nullopt, std::nullopt, "6", true},
        {"PlayerNotFoundedX", std::nullopt, std::nullopt, "PlayerNotFoundedX", true},
        {"", std::nullopt, std::nullopt, "", true},
    };
    for (const auto& c : cases) {
        // Captured anew for each row, so a warning from an earlier text cannot satisfy a later
        // one. The row "6" shows that digits are not read as an enum value, although
        // PlayerNotFounded has the value 6.
        engine::LogCapture log;
        auto e = ServerError::Create(c.text);
        EXPECT_EQ(e.errorString(), c.text);
        EXPECT_EQ(e.serverErrorCode(), c.own) << c.text;
        EXPECT_EQ(e.playfabErrorCode(), c.backendCode) << c.text;
        EXPECT_EQ(e.ToString(), c.shown);
        EXPECT_EQ(log.Contains("UnknownType : " + c.text), c.warned) << c.text;
        if (c.own) {
            EXPECT_EQ(std::get<ServerErrorCode>(e.GetErrorObject()), *c.own);
        }
        // With neither code set there is no object to hand out, so the getter throws. Callers
        // holding an error made from free text should test the codes first or use ToString, which
        // still works.
        if (!c.own && !c.backendCode) {
            EXPECT_THROW(e.GetErrorObject(), std::logic_error);
        }
    }
}

}  // namespace

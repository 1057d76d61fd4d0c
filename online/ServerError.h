#pragma once
// The error value of every server operation: a backend code or one of the game's own, with the text shown.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

enum class ServerErrorCode : std::int32_t {
    ConnectionError = 0,
    PlayerAlreadyHaveClan = 1,
    NotDeleted = 2,
    PlayerNoClan = 3,
    NotUpdated = 4,
    ParseDataError = 5,
    PlayerNotFounded = 6,
    GuestsUninvitableToClan = 7,
    AlreadyInvitedToClan = 8,
    PlayerMaxInvitations = 9,
    ClanFull = 10,
    NoClanFound = 11,
    ClanRequestsFull = 12,
    ClanAlreadyRequested = 13,
    ClanAlreadyMember = 14,
    AlreadyClan = 15,
    NotGetted = 16,
    AlreadyMyFriend = 17,
    AlreadyFriendRequest = 18,
    NotSentNotification = 19,
    NotSentFriendRequestToMe = 20,
    PlayerIsNotFriend = 21,
    MaxFriendsReached = 22,
    PlayerMaxFriendsReached = 23,
};

// The member's name ("PlayerNotFounded"); the value in decimal outside 0..23.
std::string ServerErrorCodeName(ServerErrorCode code);

class ServerError {
public:
    // A backend code (its published name, or the code in decimal, as fallback text).
    static ServerError Create(std::int32_t playfabCode);
    static ServerError Create(ServerErrorCode code);
    // From a code name: an own member's exact name, else a backend code's name, else no code (warned).
    static ServerError Create(const std::string& text);
    static ServerError Create(const char* text) { return Create(std::string(text ? text : "")); }

    // The text the player sees.
    std::string GetErrorString() const;
    std::string ToString() const { return GetErrorString(); }
    // The own code when present, else the backend code; throws std::logic_error("GetErrorObject") for neither.
    std::variant<ServerErrorCode, std::int32_t> GetErrorObject() const;

    const std::string& errorString() const { return errorString_; }
    const std::optional<std::int32_t>& playfabErrorCode() const { return playfabErrorCode_; }
    const std::optional<ServerErrorCode>& serverErrorCode() const { return serverErrorCode_; }

    // True when the error carries this backend code.
    bool IsBackendCode(std::int32_t code) const { return playfabErrorCode_ && *playfabErrorCode_ == code; }
    bool Is(ServerErrorCode code) const { return serverErrorCode_ && *serverErrorCode_ == code; }

    ServerError() = default;

private:
    std::string errorString_;
    std::optional<std::int32_t> playfabErrorCode_;
    std::optional<ServerErrorCode> serverErrorCode_;
};

/*
 * Builds error values from a backend code, an own code or a name, and turns them back into text or
 * a code. Each Create fills the error string and sets at most one of the two codes. The readers
 * therefore test the own code first, then the backend code, and GetErrorString falls back on the
 * stored string when neither gives a text.
 */
#include "online/ServerError.h"

#include <array>
#include <stdexcept>

#include "platform/backend/Errors.h"
#include "platform/engine/Log.h"

namespace {

struct OwnEntry {
    const char* name;
    const char* text;
};

// An entry's position is its enum value: index 6 is PlayerNotFounded. A new code needs the same
// place here and in ServerErrorCode, and a larger array size. The first column is also the key
// that Create matches names against, so rewording it changes which replies are recognised; the
// second is only shown.
constexpr std::array<OwnEntry, 24> kOwn = {{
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
}};

const OwnEntry* Own(ServerErrorCode code) {
    auto i = static_cast<std::int32_t>(code);
    // An enum variable can hold a value without a member, so the range is checked before indexing.
    // Code 24 gives null here, and its name becomes "24".
    if (i < 0 || i >= static_cast<std::int32_t>(kOwn.size())) return nullptr;
    return &kOwn[static_cast<std::size_t>(i)];
}

}  // namespace

std::string ServerErrorCodeName(ServerErrorCode code) {
    if (const OwnEntry* e = Own(code)) return e->name;
    return std::to_string(static_cast<std::int32_t>(code));
}

ServerError ServerError::Create(std::int32_t playfabCode) {
    ServerError e;
    e.playfabErrorCode_ = playfabCode;
    e.errorString_ = backend::ErrorName(playfabCode);
    return e;
}

ServerError ServerError::Create(ServerErrorCode code) {
    ServerError e;
    e.serverErrorCode_ = code;
    e.errorString_ = ServerErrorCodeName(code);
    return e;
}

ServerError ServerError::Create(const std::string& text) {
    ServerError e;
    e.errorString_ = text;
    for (std::size_t i = 0; i < kOwn.size(); ++i) {
        // The match is exact, including case, and own names win over backend names. "ClanFull"
        // matches at index 10, which is cast straight to the enum value.
        if (text == kOwn[i].name) {
            e.serverErrorCode_ = static_cast<ServerErrorCode>(i);
            return e;
        }
    }
    if (auto code = backend::ErrorCodeFromName(text)) {
        e.playfabErrorCode_ = *code;
        return e;
    }
    // Such an error carries no code: GetErrorString still returns the text, but GetErrorObject
    // throws.
    engine::LogWarning("UnknownType : " + text);
    return e;
}

std::string ServerError::GetErrorString() const {
    if (serverErrorCode_) {
        if (const OwnEntry* own = Own(*serverErrorCode_)) return own->text;
        return errorString_;
    }
    if (playfabErrorCode_) {
        // Only the codes listed here get a wording of their own. Another one, such as 1058, shows
        // the string stored at creation: the backend's name for the code, or the name it was
        // created from.
        switch (*playfabErrorCode_) {
        case 2: return "Connection error";
        case 1001: return "Player not found";
        case 1009: return "Username is already exist";
        case 1:
        case 500:
        case 1039: return "Unknown error";
        default: return errorString_;
        }
    }
    return errorString_;
}

std::variant<ServerErrorCode, std::int32_t> ServerError::GetErrorObject() const {
    // The variant's active alternative tells the caller which kind of code it received.
    if (serverErrorCode_) return *serverErrorCode_;
    if (playfabErrorCode_) return *playfabErrorCode_;
    throw std::logic_error("GetErrorObject");
}
